/*
 * Parses a test script in full and then plays it against a running game. One table ties the words
 * of each command to its documentation, its line check and the method that runs it. parse_script
 * lets the check store parsed numbers and remaining text in a ScriptCommand, and the run methods
 * rely on that without checking again. ScriptRunner::run executes the commands in order, advances
 * the game through frames(), and gathers pass or fail through expect(). The log mark and the last
 * seen sound, vibration and capture counts carry over from one command to the next.
 */
#include "app/ScriptRunner.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "level/LevelPaths.h"
#include "level/movePlayer.h"
#include "platform/audio.h"
#include "platform/bindings.h"
#include "platform/engine.h"
#include "platform/frame_timing.h"
#include "platform/input.h"
#include "platform/inspect.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

namespace app {

using platform::Engine;
using platform::GameObject;

namespace {

// A word with its place in the line: start and end take in the quotes that text leaves out, and
// end is one past the last character. Keeping the offsets lets after() and span() cut the original
// line with its spacing untouched.
struct Word {
    std::string text;
    size_t start, end;
};

// Cuts at white space, except that a quote opening a word runs to the next quote. A quote inside a
// word is an ordinary character, and so is an opening one with no partner. An empty pair of quotes
// gives a word with empty text.
std::vector<Word> split(const std::string& line) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters: std::isspace is undefined for a negative char, which a byte of
        // non-ASCII text can be.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Trailing spaces end here, so they add no empty word.
        if (i >= line.size()) break;
        size_t j = i;
        if (line[i] == '"') {
            // A quoted word may hold spaces ("Main Camera"); the quotes are not part of it.
            size_t close = line.find('"', i + 1);
            if (close != std::string::npos) {
                out.push_back({line.substr(i + 1, close - i - 1), i, close + 1});
                // The next word may begin right after the closing quote: a quoted a followed
                // directly by b gives two words, a and b.
                i = close + 1;
                continue;
            }
        }
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
            ++j;
        out.push_back({line.substr(i, j - i), i, j});
        i = j;
    }
    return out;
}

// The text after word `k`: one separating space is dropped, the rest kept as it is.
std::string after(const std::string& line, const std::vector<Word>& w, size_t k) {
    size_t from = w[k].end;
    // When word k is the last, end equals the line's length and the result is empty. If two spaces
    // follow the word, the text keeps the second.
    if (from < line.size()) ++from;
    return from < line.size() ? line.substr(from) : std::string();
}

// Words k.. joined as they stand in the line (names may hold spaces).
std::string span(const std::string& line, const std::vector<Word>& w, size_t first, size_t last) {
    // Both ends are included: words 1 to 2 of "press Play Button" give "Play Button". The callers
    // make sure that first does not pass last, since the unsigned length would wrap.
    return line.substr(w[first].start, w[last].end - w[first].start);
}

// The whole text must be one finite number: "1.5s", "inf" and an empty text fail, and so does a
// leading plus sign or space, which from_chars does not accept. Use out only when the result is
// true.
bool parse_float(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The same whole-text rule for integers: "3.0" and "12a" fail, and a value beyond 64 bits gives an
// error code instead of wrapping.
bool parse_int(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool is_bool(const std::string& s) {
    return s == "true" || s == "false";
}

// Serves both the check of "key" and its run, so a name accepted at parsing has a key when the
// command runs.
std::optional<platform::Key> script_key(const std::string& name) {
    if (name == "space") return platform::Key::Space;
    if (name == "escape") return platform::Key::Escape;
    if (name == "home") return platform::Key::Home;
    if (name == "backspace") return platform::Key::Backspace;
    if (name == "enter") return platform::Key::Return;
    if (name == "f3") return platform::Key::F3;
    if (name == "tab") return platform::Key::Tab;
    return std::nullopt;
}

// The directions "push" accepts. dir_key must know each of them, since it takes a word it does not
// recognise for down.
const char* kDirs[] = {"left", "right", "up", "down"};

// The longest wait and run a script may ask for, so that every command ends.
constexpr double kMaxSeconds = 3600;
// One hour at 60 frames a second, 216000 frames.
constexpr int64_t kMaxFrames = 3600 * 60;
// How many frames a push or stick without seconds waits at most for the mower to rest.
constexpr int kRestFrames = 300;
platform::Key dir_key(const std::string& d) {
    if (d == "left") return platform::Key::Left;
    if (d == "right") return platform::Key::Right;
    if (d == "up") return platform::Key::Up;
    return platform::Key::Down;
}

// A line being checked: its words, and the command made from it.
struct LineCheck {
    // The references point at the caller's locals, so a LineCheck is good only while parse_script
    // works on that line.
    const std::string& line;
    const std::vector<Word>& w;
    ScriptCommand& c;
    size_t n() const { return w.size(); }
    const std::string& word(size_t k) const { return w[k].text; }
    // Word k as a number in lo..hi, kept for the run: the runner never parses again.
    bool number(size_t k, double lo, double hi) {
        double v;
        // The index test comes first, as word k may not exist, and v is read only after a parse
        // that filled it. A failure leaves c.numbers as it was.
        if (k >= n() || !parse_float(w[k].text, v) || v < lo || v > hi) return false;
        // Numbers pile up in the order the checks ask for them: "stick 0.5 0 2" leaves 0.5, 0 and
        // 2. The run methods read them by that position, not by word.
        c.numbers.push_back(v);
        return true;
    }
    bool whole(size_t k, int64_t lo, int64_t hi) {
        int64_t v;
        if (k >= n() || !parse_int(w[k].text, v) || v < lo || v > hi) return false;
        // A double holds whole numbers up to 2^53 exactly, and the ranges the checks pass stay
        // within 32 bits, so casting back at the run loses nothing.
        c.numbers.push_back(static_cast<double>(v));
        return true;
    }
    std::string after(size_t k) const { return app::after(line, w, k); }
    std::string span(size_t first, size_t last) const { return app::span(line, w, first, last); }
};

// What is wrong with a line, or nothing.
using Problem = std::optional<std::string>;

// Shared by the check of "clock system" and by unknown(), so both mistakes get the same answer.
const std::string kClockForms = "clock needs set TIME, advance SECONDS or system";

}  // namespace

// The script language, one entry per command: how it is written, what it does (the rows of
// the command table of docs/scripts.md, which a test holds to these), how a line of it is
// checked before anything runs, and how it runs. A line is the entry whose words begin it,
// the longest first.
struct ScriptRunner::Verb {
    std::string_view words;  // the fixed words that name it: "wait", "expect store"
    std::string_view usage;
    std::string_view effect;
    // Called at parse time. It may fill c.rest and c.numbers, and an empty Problem accepts the
    // line.
    Problem (*check)(LineCheck&);
    // Called with a command that its own check accepted, and relies on that for the sizes of args
    // and numbers.
    void (ScriptRunner::*run)(const ScriptCommand&);
};

const std::vector<ScriptRunner::Verb>& ScriptRunner::verbs() {
    using R = ScriptRunner;
    // Built once on first use and never changed, so a ScriptCommand can hold an entry's index. The
    // checks capture nothing, which lets them convert to plain function pointers.
    static const std::vector<Verb> table = {
        {"wait", "wait S",
         "run the game for S seconds of game time (with the time scale at 0: S×60 frames)",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2 || !l.number(1, 0, kMaxSeconds))
                 return "wait needs seconds (0 to " + std::to_string(int(kMaxSeconds)) + ")";
             return {};
         },
         &R::run_wait},
        {"frames", "frames N", "run N frames (60 per second)",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2 || !l.whole(1, 0, kMaxFrames)) return "frames needs a count";
             return {};
         },
         &R::run_frames},
        {"press", "press NAME",
         "click the button on the active object NAME through the real pointer dispatch, then "
         "run one frame. A hidden, covered, non-interactable or off-screen button (its centre "
         "outside the screen) is not clicked: the line reports it and counts as a failed "
         "expectation",
         [](LineCheck& l) -> Problem {
             if (l.n() < 2) return "press needs an object name";
             // The name runs to the end of the line, so a button name with spaces needs no quotes
             // here.
             l.c.rest = l.span(1, l.n() - 1);
             return {};
         },
         &R::run_press},
        {"push", "push DIR [S]",
         "hold the joystick fully `left`, `right`, `up` or `down` for S seconds; without S, "
         "until the mower is at rest again (at most 5 s)",
         [](LineCheck& l) -> Problem {
             // The count is tested first because word(1) must exist. Seconds are optional, and
             // run_push tells the two forms apart by the number of words.
             if (l.n() < 2 || l.n() > 3 ||
                 std::find(std::begin(kDirs), std::end(kDirs), l.word(1)) == std::end(kDirs))
                 return "push needs left, right, up or down";
             if (l.n() == 3 && !l.number(2, 0, kMaxSeconds)) return "push: bad seconds";
             return {};
         },
         &R::run_push},
        {"stick", "stick H V [S]",
         "press on the joystick and drag it to deflection (H, V), each -1..1 (right and up "
         "positive, length at most 1), through the real pointer dispatch; hold it S seconds, or "
         "without S until the mower is at rest again; then let go and run one frame. Tests the "
         "dead zone and diagonals. Counts as an expectation: a covered joystick fails",
         [](LineCheck& l) -> Problem {
             // The left to right order of the tests also fixes the order stored: numbers[0] is H
             // and numbers[1] is V.
             if (l.n() < 3 || l.n() > 4 || !l.number(1, -1, 1) || !l.number(2, -1, 1))
                 return "stick needs H and V from -1 to 1, then optional seconds";
             // The small allowance keeps rounding from refusing a full diagonal such as 0.6 0.8,
             // whose length is 1. The pair 0.8 0.8 is refused, though each part is in range,
             // because its length is 1.13.
             if (std::hypot(l.c.numbers[0], l.c.numbers[1]) > 1 + 1e-9)
                 return "stick: the deflection is longer than 1";
             if (l.n() == 4 && !l.number(3, 0, kMaxSeconds)) return "stick: bad seconds";
             return {};
         },
         &R::run_stick},
        {"slide", "slide NAME VALUE",
         "press the slider on NAME where a finger would put VALUE (0..1 across its width), "
         "through the real pointer dispatch, so its handlers run; then one frame. A hidden, "
         "covered or non-interactable slider fails like `press`",
         [](LineCheck& l) -> Problem {
             // Exactly three words are taken, so a slider name with spaces has to be quoted. The
             // value becomes numbers[0].
             if (l.n() != 3 || !l.number(2, 0, 1))
                 return "slide needs a slider name and a value from 0 to 1";
             return {};
         },
         &R::run_slide},
        {"type", "type NAME TEXT...",
         "click the input field on NAME (it takes the focus), then type TEXT (the rest of the "
         "line, as is) and run a frame. Its edit ends with `key enter` or a click elsewhere. A "
         "hidden, covered or non-interactable field fails like `press`",
         [](LineCheck& l) -> Problem {
             if (l.n() < 3) return "type needs an input field and a text";
             // Cut from the line rather than joined from the words, so repeated spaces and quotes
             // in the typed text survive.
             l.c.rest = l.after(1);
             return {};
         },
         &R::run_type},
        {"call", "call OBJECT METHOD [ARG...]",
         "a test door: run the method bound by that name on a component of OBJECT at once, with "
         "the rest of the line as its text argument, then one frame. Fails, listing what the "
         "object binds, when none of its components binds METHOD. Use it to reach what no "
         "control reaches yet; a player can only do what `press`, `push`, `stick`, `slide` and "
         "`key` do",
         [](LineCheck& l) -> Problem {
             if (l.n() < 3) return "call needs an object and a method";
             // A missing argument becomes an empty text, which run_call refuses for a method that
             // takes a number.
             l.c.rest = l.n() > 3 ? l.after(2) : std::string();
             return {};
         },
         &R::run_call},
        {"clock set", "clock set MM/dd/yyyy HH:mm:ss",
         "fix the game's local date and time (it then moves only by `clock advance`; a "
         "`restart` keeps it)",
         [](LineCheck& l) -> Problem {
             l.c.rest = l.n() > 2 ? l.after(1) : std::string();
             // A trial parse whose result is dropped; run_clock_set parses the same text again and
             // counts on success.
             if (!platform::WallClock::parse(l.c.rest))
                 return "clock set needs a local time MM/dd/yyyy HH:mm:ss";
             return {};
         },
         &R::run_clock_set},
        {"clock advance", "clock advance S",
         "move the fixed clock S seconds on (fractions allowed); fails when the clock was not "
         "set",
         [](LineCheck& l) -> Problem {
             // The range starts at 0, so this command cannot turn the clock back.
             if (l.n() != 3 || !l.number(2, 0, 1e9)) return "clock advance needs seconds";
             return {};
         },
         &R::run_clock_advance},
        {"clock system", "clock system", "back to the system's local time",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2) return kClockForms;
             return {};
         },
         &R::run_clock_system},
        {"restart", "restart",
         "end the game as a player closing it would (the store is committed, the backend shut "
         "down) and start it again on the same data folder and options, then run one frame",
         [](LineCheck& l) -> Problem {
             if (l.n() != 1) return "restart takes nothing";
             return {};
         },
         &R::restart},
        {"key", "key KEY",
         "`space`, `escape`, `home`, `backspace`, `enter`, `tab` (the keyboard focus) or `f3` "
         "(the frame readout) goes down for one frame",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2 || !script_key(l.word(1)))
                 return "key needs space, escape, home, backspace, enter, tab or f3";
             return {};
         },
         &R::run_key},
        {"message", "message OBJECT METHOD TEXT...",
         "deliver a host-to-scene message (the text is the rest of the line, as is), then run "
         "one frame",
         [](LineCheck& l) -> Problem {
             if (l.n() < 3) return "message needs an object, a method and a text";
             l.c.rest = l.after(2);
             return {};
         },
         &R::run_message},
        {"set", "set int|float|string KEY VALUE", "write to the settings store",
         [](LineCheck& l) -> Problem {
             if (l.n() < 4) return "set needs a type, a key and a value";
             const std::string& type = l.word(1);
             // For a string this is the value itself, spaces and quotes included; for int and
             // float the run reads numbers[0] instead.
             l.c.rest = l.after(2);
             if (type == "int") {
                 if (l.n() != 4 || !l.whole(3, INT32_MIN, INT32_MAX))
                     return "set int: not an integer";
             } else if (type == "float") {
                 // The bounds keep the later cast from double to float defined: 1e39 is a valid
                 // double but lies beyond FLT_MAX.
                 if (l.n() != 4 || !l.number(3, -FLT_MAX, FLT_MAX))
                     return "set float: not a number a float can hold";
             } else if (type != "string") {
                 return "set needs int, float or string";
             }
             return {};
         },
         &R::run_set},
        {"expect store", "expect store KEY VALUE",
         "the store holds VALUE under KEY, compared as the stored type; `absent` for a missing "
         "key",
         [](LineCheck& l) -> Problem {
             if (l.n() < 4) return "expect store needs a key and a value";
             // The value stays text because the stored type is known only when the command runs.
             l.c.rest = l.after(2);
             return {};
         },
         &R::expect_store},
        {"expect active", "expect active NAME true|false",
         "the object named NAME is active in the hierarchy (false: inactive or missing)",
         [](LineCheck& l) -> Problem {
             // With the last word taken by true or false, the name is what stands between: "expect
             // active Win Panel true" has five words, and span(2, 3) gives "Win Panel".
             if (l.n() < 4 || !is_bool(l.word(l.n() - 1)))
                 return "expect active needs a name and true or false";
             l.c.rest = l.span(2, l.n() - 2);
             return {};
         },
         &R::expect_active},
        {"expect text", "expect text NAME TEXT...", "the text label on NAME reads exactly TEXT",
         [](LineCheck& l) -> Problem {
             if (l.n() < 3) return "expect text needs a name";
             // Without a text, the label is expected to be empty.
             l.c.rest = l.n() > 3 ? l.after(2) : std::string();
             return {};
         },
         &R::expect_text},
        {"expect interactable", "expect interactable NAME true|false",
         "the button on NAME is interactable",
         [](LineCheck& l) -> Problem {
             if (l.n() < 4 || !is_bool(l.word(l.n() - 1)))
                 return "expect interactable needs a name and true or false";
             l.c.rest = l.span(2, l.n() - 2);
             return {};
         },
         &R::expect_interactable},
        {"expect log", "expect log TEXT...",
         "a log line after the mark contains TEXT; the mark moves just past the first such line",
         [](LineCheck& l) -> Problem {
             if (l.n() < 3) return "expect log needs a text";
             l.c.rest = l.after(1);
             return {};
         },
         &R::expect_log},
        {"expect no", "expect no log TEXT...",
         "no log line after the mark contains TEXT: something did not happen. When one does, it "
         "is reported and the mark moves just past it",
         [](LineCheck& l) -> Problem {
             // The table names this entry by two words, so the third, "log", is tested here.
             if (l.n() < 4 || l.word(2) != "log") return "expect no log needs a text";
             l.c.rest = l.after(2);
             return {};
         },
         &R::expect_no_log},
        {"expect value", "expect value OBJECT.FIELD VALUE...",
         "the value FIELD of the active object OBJECT reads VALUE (the rest of the line): "
         "`position`, `local_position` (as `x,y,z`), `active`, a camera's `field_of_view`, and "
         "the fields its components expose (listed in [scene-objects.md](scene-objects.md)), "
         "such as `LevelPaths.count` or `MaterialController.colorIndex`. Numbers and vectors "
         "match within 0.001 in each part. Quote a name with spaces: `expect value \"Main "
         "Camera.field_of_view\" 55`. An unknown field fails, listing what the object offers",
         [](LineCheck& l) -> Problem {
             // Only the presence of a dot is tested here; the object and the field are looked up
             // when the command runs.
             if (l.n() < 4 || l.word(2).find('.') == std::string::npos)
                 return "expect value needs OBJECT.FIELD and a value";
             l.c.rest = l.after(2);
             return {};
         },
         &R::expect_value},
        {"expect clock", "expect clock MM/dd/yyyy HH:mm:ss",
         "the game's local date and time reads that, to the second",
         [](LineCheck& l) -> Problem {
             l.c.rest = l.n() > 2 ? l.after(1) : std::string();
             if (!platform::WallClock::parse(l.c.rest))
                 return "expect clock needs a local time MM/dd/yyyy HH:mm:ss";
             return {};
         },
         &R::expect_clock},
        {"expect count", "expect count NAME N", "exactly N active objects are named NAME",
         [](LineCheck& l) -> Problem {
             // The count is the last word, so the name may hold spaces. Zero is allowed and asks
             // that no active object has the name.
             if (l.n() < 4 || !l.whole(l.n() - 1, 0, INT32_MAX))
                 return "expect count needs a name and a number";
             l.c.rest = l.span(2, l.n() - 2);
             return {};
         },
         &R::expect_count},
        {"expect sound", "expect sound CLIP",
         "the sound clip CLIP (`pop`, `swoosh`, `click`, `win`, `music`) was started since the "
         "previous `expect sound CLIP` (or the start)",
         [](LineCheck& l) -> Problem {
             if (l.n() != 3) return "expect sound needs a clip name";
             return {};
         },
         &R::expect_sound},
        {"expect vibration", "expect vibration",
         "the device was asked to vibrate since the previous `expect vibration`",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2) return "expect vibration takes nothing more";
             return {};
         },
         &R::expect_vibration},
        {"expect capture", "expect capture",
         "a screen capture was made since the previous `expect capture`",
         [](LineCheck& l) -> Problem {
             if (l.n() != 2) return "expect capture takes nothing more";
             return {};
         },
         &R::expect_capture},
        {"timescale", "timescale X", "set the game's time scale",
         [](LineCheck& l) -> Problem {
             // Refusing scales between 0 and 0.01 bounds the frame budget in run_for, which
             // divides by the scale: at 0.01 the longest wait, 3600 s, is allowed about 360
             // million frames.
             if (l.n() != 2 || !l.number(1, 0, 100) ||
                 (l.c.numbers[0] > 0 && l.c.numbers[0] < 0.01))
                 return "timescale needs 0, or a number from 0.01 to 100";
             return {};
         },
         &R::run_timescale},
        {"dump", "dump",
         "print the scene tree, one JSON object per line: `path`, `active`, and `text`, "
         "`interactable` or `value` for UI objects",
         [](LineCheck& l) -> Problem {
             if (l.n() != 1) return "dump takes nothing";
             return {};
         },
         &R::dump},
        {"screenshot", "screenshot PATH",
         "write the frame as PNG; headless, it says that no renderer is available",
         [](LineCheck& l) -> Problem {
             if (l.n() < 2) return "screenshot needs a path";
             l.c.rest = l.after(0);
             return {};
         },
         &R::run_screenshot},
        {"mark", "mark TEXT...",
         "write `# TEXT` (the rest of the line, as is) into the frame log of `--frame-log`, so "
         "the phases of a measured run read apart; without a frame log (headless) it does "
         "nothing",
         [](LineCheck& l) -> Problem {
             if (l.n() < 2) return "mark needs a text";
             l.c.rest = l.after(0);
             return {};
         },
         &R::run_mark},
    };
    return table;
}

std::vector<std::string> script_command_rows() {
    std::vector<std::string> rows;
    for (const auto& v : ScriptRunner::verbs()) {
        std::string usage;
        // A bare bar would end the cell of a Markdown table, so "true|false" is written with a
        // backslash before the bar. Only the usage needs this, as the effect texts hold no bar.
        for (char ch : v.usage)
            usage += ch == '|' ? std::string("\\|") : std::string(1, ch);
        rows.push_back("| `" + usage + "` | " + std::string(v.effect) + " |");
    }
    return rows;
}

namespace {

// The entry a line's words begin with, the longest such; nothing when none does.
std::optional<size_t> verb_of(const std::vector<Word>& w) {
    std::optional<size_t> best;
    size_t best_words = 0;
    const auto& table = ScriptRunner::verbs();
    for (size_t i = 0; i < table.size(); ++i) {
        std::string_view rest = table[i].words;
        size_t k = 0;
        bool match = true;
        // Compares the entry's fixed words with the line's words one by one. A differing word, or
        // a line with too few words, ends the match, and k counts the words compared.
        while (!rest.empty() && match) {
            size_t space = rest.find(' ');
            std::string_view word = rest.substr(0, space);
            match = k < w.size() && w[k].text == word;
            // After the last fixed word there is no space left to find, so rest becomes empty and
            // the loop ends.
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            ++k;
        }
        // Strictly greater, so of two matching entries with equally many words the earlier one
        // stays.
        if (match && k > best_words) best = i, best_words = k;
    }
    return best;
}

// Why a line names no command: a family of commands ("clock", "expect") says which of its
// forms it takes.
std::string unknown(const std::vector<Word>& w) {
    // w[0] exists because parse_script skips lines without words before it comes here.
    const std::string& cmd = w[0].text;
    if (cmd == "clock") return kClockForms;
    if (cmd == "expect")
        return w.size() < 2 ? "expect needs what to check"
                            : "unknown expectation \"" + w[1].text + "\"";
    return "unknown command \"" + cmd + "\"";
}

}  // namespace

// Checks the whole script before a command runs. The first bad line clears the commands gathered
// so far and returns an error with its line number, counted from 1 with blank and comment lines
// included. The caller therefore gets either the full list or an error, never part of a script.
ParsedScript parse_script(const std::string& text) {
    ParsedScript out;
    int line_no = 0;
    size_t pos = 0;
    // pos may equal the size: a text ending in a line break gives one last empty line, which is
    // skipped. After the last line pos becomes size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++line_no;
        // With CRLF line ends, the carriage return would otherwise end up in texts taken as the
        // rest of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Word> w = split(line);
        // An empty quoted first word is fine here: text[0] of an empty string is the null
        // character.
        if (w.empty() || w[0].text[0] == '#') continue;

        ScriptCommand c{line_no, line, {}, {}, {}, 0};
        for (const Word& x : w)
            c.args.push_back(x.text);
        std::optional<size_t> verb = verb_of(w);
        Problem problem = verb ? std::nullopt : Problem(unknown(w));
        if (verb) {
            c.verb = *verb;
            // The check writes into c through a reference, so c may be moved into the list only
            // after it returns.
            LineCheck l{line, w, c};
            problem = ScriptRunner::verbs()[*verb].check(l);
        }
        if (problem) {
            out.error = "line " + std::to_string(line_no) + ": " + *problem;
            out.commands.clear();
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

// Takes over a game already started. The options are kept so that restart can start another one
// the same way.
ScriptRunner::ScriptRunner(const Options& options, std::unique_ptr<GameSession> game)
    : options_(options), game_(std::move(game)) {}

// The other methods advance the game only through here. A frame that returns false is turned into
// a quit request, so run() treats a closed window and the quit button alike.
void ScriptRunner::frames(int64_t n) {
    // Once the game quits (its quit button, the window closed) no frame runs any more.
    for (int64_t i = 0; i < n && !engine().app().quit_requested(); ++i)
        if (!game_->frame()) engine().app().quit();
}

// Stops after the first frame that brings game time to the target, so a wait can overrun by part
// of a frame.
void ScriptRunner::run_for(double seconds) {
    const platform::Clock& clock = engine().clock();
    double end = clock.time() + seconds;
    // Enough frames for the wait at the time scale it starts with, however short a real
    // frame is in a window; at scale 0, 60 a second. A scale changed on the way (a pause)
    // cannot make it endless.
    double scale = clock.time_scale();
    // For example, "wait 2" at scale 0.5 takes 4 s of real time and gets a budget of 4000 frames,
    // to which the loop adds two.
    double budget = scale > 0 ? seconds / scale * 1000 : seconds * 60;
    for (int64_t n = static_cast<int64_t>(std::ceil(budget)) + 2; clock.time() < end && n > 0; --n)
        frames(1);
}

// Counts the check and, when it failed, prints the line with what was found. Commands that work a
// control, such as "press", report here too, so an unreachable button fails the script. The flush
// puts the failure out before the next command runs.
void ScriptRunner::expect(const ScriptCommand& c, bool ok, const std::string& found) {
    ++expectations_;
    if (ok) return;
    ++failures_;
    std::printf("FAIL line %d: %s \xe2\x80\x94 %s\n", c.line, c.text.c_str(), found.c_str());
    std::fflush(stdout);
}

// Runs the commands up to the end, a quit, or a restart that failed. A quit alone is no failure:
// the result is 0 when nothing failed and a game is still held, otherwise 1. The summary gives the
// length of the whole script, including commands a quit left unrun.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    frames(1);  // the first scene starts
    for (const ScriptCommand& c : commands) {
        execute(c);
        // This test has to come before engine(), which needs a game.
        if (!game_) break;  // a restart that could not start the game again
        if (engine().app().quit_requested()) {
            // As a player quitting: the run ends here, the store committed.
            std::printf("line %d: the game quit\n", c.line);
            break;
        }
    }
    std::printf("script: %zu commands, %d expectations, %d failed\n", commands.size(),
                expectations_, failures_);
    return failures_ == 0 && game_ ? 0 : 1;
}

namespace {

// Why a pointer at `at` would not reach `target` (off the screen, covered, hidden or not
// interactable), or nothing when it would. `spot` names the point aimed at on the target.
std::optional<std::string> unreachable(Engine& e, platform::PointerTarget& target,
                                       platform::Vector2 at, const std::string& what,
                                       const std::string& spot = "centre") {
    // The hit test answers for any point, on the screen or not (a panel still sliding in lies
    // beyond the edge, where no overlay covers it); a finger touches only the screen.
    const platform::Display& d = e.display();
    if (!d.contains(at)) {
        char where[96];
        std::snprintf(where, sizeof where, " (%.0f, %.0f) is off the %dx%d screen", at.x, at.y,
                      d.width(), d.height());
        return "the " + what + "'s " + spot + where;
    }
    const platform::UiSystem& ui = platform::UiSystem::of(e);
    // Being the target hit is what passes; the questions below only choose the wording of the
    // refusal.
    if (ui.hit(at) == &target) return std::nullopt;
    // Asked before looking for a cover, so a disabled target is named as such even when something
    // lies over it.
    if (!target.interactable()) return "the " + what + " is not interactable";
    const GameObject* top = ui.top_object(at);
    return "the " + what + " is covered by " + (top ? "\"" + top->name() + "\"" : "something");
}

// Numbers and vectors ("x,y,z") match within a thousandth in each part; anything else as
// text.
bool same_value(const std::string& got, const std::string& want) {
    // Splits at commas and demands a number in each part; one bad part makes the whole text count
    // as no number.
    auto numbers = [](const std::string& text, std::vector<double>& out) {
        size_t from = 0;
        while (true) {
            size_t comma = text.find(',', from);
            double v;
            // Without a further comma the length is huge, and substr stops at the end of the text.
            if (!parse_float(text.substr(from, comma - from), v)) return false;
            out.push_back(v);
            if (comma == std::string::npos) return true;
            from = comma + 1;
        }
    };
    std::vector<double> g, w;
    // A different number of parts also ends in the text comparison, which then fails. "true"
    // against "true" passes here, while "1" against "1.0004" passes through the loop below.
    if (!numbers(got, g) || !numbers(want, w) || g.size() != w.size()) return got == want;
    for (size_t i = 0; i < g.size(); ++i)
        if (std::fabs(g[i] - w[i]) > 1e-3) return false;
    return true;
}

// Null when there is no level, no player in it, or no movePlayer on the player; the waiting loops
// take that as nothing to wait for. It is looked up on each call because a frame may change what
// stands there.
level::movePlayer* mower() {
    auto* lp = level::LevelPaths::instance.get();
    return lp && lp->playerInHeir ? lp->playerInHeir->get_component<level::movePlayer>() : nullptr;
}

}  // namespace

// Presses the joystick at its centre, drags to the deflection, holds and lets go. The early
// returns all come before the press, so a failed line leaves no finger down.
void ScriptRunner::hold_stick(const ScriptCommand& c, platform::Vector2 deflection,
                              std::optional<double> seconds) {
    auto* stick = engine().find_object_of_type<platform::Joystick>();
    if (!stick) return expect(c, false, "no active joystick");
    platform::Vector2 at = platform::screen_center(stick->game_object());
    if (auto why = unreachable(engine(), *stick, at, "joystick")) return expect(c, false, *why);
    // The offset in canvas units (y up) becomes screen pixels (y down).
    const auto* canvas = stick->game_object().get_component_in_parent<platform::Canvas>();
    float scale = canvas ? canvas->scale() : 1;
    // With a radius of 100 and a canvas scale of 2, the deflection (0.6, 0.8) aims 120 pixels
    // right of the centre and 160 above it, which is a smaller y.
    platform::Vector2 to{at.x + deflection.x * stick->radius * scale,
                         at.y - deflection.y * stick->radius * scale};
    constexpr int kFinger = 1;
    platform::Input& in = platform::Input::of(engine());
    // The press, the move and the release carry the same finger number, so that they make up one
    // drag.
    in.pointer({platform::PointerEvent::Type::Down, kFinger, at});
    in.pointer({platform::PointerEvent::Type::Move, kFinger, to});
    if (seconds) {
        run_for(*seconds);
    } else {
        // Until the mower rests again (a push that slides nowhere rests at once).
        frames(1);
        for (int guard = 0; mower() && !mower()->stationary && guard < kRestFrames; ++guard)
            frames(1);
    }
    // Sent after both kinds of hold; the frame that follows lets the game handle the release
    // before the next command.
    in.pointer({platform::PointerEvent::Type::Up, kFinger, to});
    frames(1);
    expect(c, true, "");
}

// Finds the first line at or after the mark that contains the fragment and moves the mark past it.
// Without a match the mark stays, so a later search covers the same lines again. expect_log and
// expect_no_log share the mark, which makes their order in a script matter.
std::optional<std::string> ScriptRunner::next_log_line(const std::string& fragment) {
    // `log_seen_` counts every line since the start, those the bounded log let go too.
    const std::vector<platform::LogCapture::Line> lines = log_.lines();
    const size_t first = log_.dropped();
    for (size_t i = std::max(log_seen_, first); i < first + lines.size(); ++i)
        if (lines[i - first].text.find(fragment) != std::string::npos) {
            log_seen_ = i + 1;
            return lines[i - first].text;
        }
    return std::nullopt;
}

// Replaces the session and the engine with it, so references taken from the old engine must not be
// used past the reset.
void ScriptRunner::restart(const ScriptCommand& c) {
    // A clock the script set keeps its time: the device's clock does not stop when the
    // game does.
    std::optional<platform::LocalTime> clock;
    // Read before the reset, while the old engine still exists.
    if (engine().wall_clock().is_fixed()) clock = engine().wall_clock().now();
    // Assigning the new session directly would start it before the old one had committed its
    // store.
    game_.reset();  // committed and shut down, as when the player closes the game
    std::string error;
    int code = 0;
    game_ = GameSession::start(options_, error, code);
    // game_ stays null here, which makes run() stop the script and return 1.
    if (!game_) {
        std::printf("line %d: restart: %s\n", c.line, error.c_str());
        ++failures_;
        return;
    }
    if (clock) engine().wall_clock().set(*clock);
    // These counts belong to the engine just replaced. If they were kept, the first sound after
    // the restart would look already seen, as a count of 1 is not above an old 3. The log mark
    // stays, because log_ belongs to the runner and outlives the game.
    sounds_seen_.clear();
    vibrations_seen_ = captures_seen_ = 0;
    frames(1);
}

// c.verb was set by parse_script and indexes the same table.
void ScriptRunner::execute(const ScriptCommand& c) {
    (this->*verbs()[c.verb].run)(c);
}

// Asked of the engine on each call, since restart replaces the engine.
platform::Input& ScriptRunner::input() {
    return platform::Input::of(engine());
}

void ScriptRunner::run_wait(const ScriptCommand& c) {
    run_for(c.numbers[0]);
}

void ScriptRunner::run_frames(const ScriptCommand& c) {
    frames(static_cast<int64_t>(c.numbers[0]));
}

// Finds the button, makes sure a tap at its centre would reach it, and only then taps. The frame
// lets the game handle the tap before the next command.
void ScriptRunner::run_press(const ScriptCommand& c) {
    GameObject* o = engine().find(c.rest);
    platform::Button* b = o ? o->get_component<platform::Button>() : nullptr;
    if (!o) return expect(c, false, "no active object named \"" + c.rest + "\"");
    if (!b) return expect(c, false, "\"" + c.rest + "\" has no button");
    platform::Vector2 at = platform::screen_center(*o);
    if (auto why = unreachable(engine(), *b, at, "button")) return expect(c, false, *why);
    input().tap(at);
    frames(1);
    expect(c, true, "");
}

// Holds an arrow key instead of dragging the joystick, so no hit test is made and no expectation
// is counted. hold_stick is the counterpart that uses the pointer.
void ScriptRunner::run_push(const ScriptCommand& c) {
    platform::Input& in = input();
    platform::Key k = dir_key(c.args[1]);
    in.press(k);
    // Three words mean that seconds were given, and then the key stays down for the whole time.
    if (c.args.size() == 3) {
        run_for(c.numbers[0]);
    } else {
        // Until the mower rests again (a push that slides nowhere rests at once), at most
        // 5 s of game time or 300 frames (game time may stand still).
        double end = engine().clock().time() + 5.0;
        frames(1);
        // mower() is asked again before stationary is read, since it may turn null after a frame.
        for (int guard = 0; mower() && !mower()->stationary && engine().clock().time() < end &&
                            guard < kRestFrames;
             ++guard) {
            in.release(k);  // the slide has begun: the joystick can be let go
            frames(1);
        }
    }
    // Needed after a push with seconds, and also when the mower rests after the first frame and
    // the loop never runs; the key would otherwise stay down for the next commands.
    in.release(k);
}

void ScriptRunner::run_stick(const ScriptCommand& c) {
    std::optional<double> s;
    // Two numbers are H and V alone; a third is the seconds. Without it hold_stick waits for the
    // mower to rest.
    if (c.numbers.size() == 3) s = c.numbers[2];
    hold_stick(c, {float(c.numbers[0]), float(c.numbers[1])}, s);
}

void ScriptRunner::run_slide(const ScriptCommand& c) {
    GameObject* o = engine().find(c.args[1]);
    platform::Slider* sl = o ? o->get_component<platform::Slider>() : nullptr;
    if (!sl) return expect(c, false, o ? "it has no slider" : "no active object of that name");
    // Where a finger puts the handle for this value, across the slider's width.
    platform::Rect r = platform::ui_rect(*o);
    const auto* canvas = o->get_component_in_parent<platform::Canvas>();
    float scale = canvas ? canvas->scale() : 1;
    // For a slider from x 100 to 300 in canvas units, the value 0.25 gives x 150, which at a scale
    // of 2 is pixel 300. Below, y is turned over because the screen counts down from the top.
    float x = r.min.x + r.size().x * static_cast<float>(c.numbers[0]);
    platform::Vector2 at{x * scale, engine().display().height() - r.center().y * scale};
    if (auto why = unreachable(engine(), *sl, at, "slider", "spot for that value"))
        return expect(c, false, *why);
    input().tap(at, 1);
    frames(1);
    expect(c, true, "");
}

// Goes through the components in order and calls the first one that binds the method. The names
// bound by those passed over are gathered, so that a failure can list them.
void ScriptRunner::run_call(const ScriptCommand& c) {
    GameObject* o = engine().find(c.args[1]);
    if (!o) return expect(c, false, "no active object named \"" + c.args[1] + "\"");
    bool called = false;
    std::string offers;
    for (platform::Component* comp : o->get_components<platform::Component>()) {
        const platform::BindTable* t = comp->bindings();
        // A component without a bind table offers nothing to call by name.
        if (!t) continue;
        if (const platform::BindTable::Entry* e = t->find(c.args[2])) {
            double v;
            // Checked before the call, so a text that is no number fails the line and the method
            // does not run.
            if (e->kind == platform::BindTable::Kind::CallWithFloat && !parse_float(c.rest, v))
                return expect(c, false, c.args[2] + " takes a number, not \"" + c.rest + "\"");
            comp->call(c.args[2], c.rest);
            called = true;
            // Leaving at once keeps a second component that binds the same name from being called
            // too.
            break;
        }
        for (const auto& e : t->entries())
            offers += " " + e.name;
    }
    if (!called)
        return expect(c, false,
                      "no component of it binds \"" + c.args[2] + "\"" +
                          (offers.empty() ? "" : "; it binds:" + offers));
    frames(1);
    expect(c, true, "");
}

void ScriptRunner::run_type(const ScriptCommand& c) {
    // A player's way: click the field to focus it, then type.
    GameObject* o = engine().find(c.args[1]);
    platform::InputField* field = o ? o->get_component<platform::InputField>() : nullptr;
    if (!field)
        return expect(c, false, o ? "it has no input field" : "no active object of that name");
    platform::Vector2 at = platform::screen_center(*o);
    if (auto why = unreachable(engine(), *field, at, "input field")) return expect(c, false, *why);
    input().tap(at);
    // The tap needs a frame of its own: the field takes the focus in it, and only then is there a
    // field for the text to go to.
    frames(1);
    input().text(c.rest);
    frames(1);
    expect(c, true, "");
}

void ScriptRunner::run_clock_set(const ScriptCommand& c) {
    // The result is used without a test because the line's check has parsed the same text.
    engine().wall_clock().set(*platform::WallClock::parse(c.rest));
}

void ScriptRunner::run_clock_advance(const ScriptCommand& c) {
    platform::WallClock& clock = engine().wall_clock();
    // The short circuit tries advance only on a fixed clock. On the system's time the line fails,
    // and the message says to set the clock first.
    expect(c, clock.is_fixed() && clock.advance(c.numbers[0]),
           clock.is_fixed() ? "the clock cannot go that far"
                            : "the clock runs on the system's time: set it first");
}

void ScriptRunner::run_clock_system(const ScriptCommand&) {
    engine().wall_clock().use_system();
}

void ScriptRunner::run_key(const ScriptCommand& c) {
    // Holds a value, since the check asked script_key about the same word.
    platform::Key k = *script_key(c.args[1]);
    input().press(k);
    frames(1);
    input().release(k);
}

void ScriptRunner::run_message(const ScriptCommand& c) {
    engine().post_message({c.args[1], c.args[2], c.rest});
    frames(1);  // delivered at the start of the frame
}

void ScriptRunner::run_set(const ScriptCommand& c) {
    platform::Store& store = engine().store();
    const std::string& key = c.args[2];
    // The type word picks both the setter and the source: numbers[0] for int and float, the raw
    // rest of the line for a string.
    if (c.args[1] == "int")
        store.set_int(key, static_cast<int32_t>(c.numbers[0]));
    else if (c.args[1] == "float")
        store.set_float(key, static_cast<float>(c.numbers[0]));
    else
        store.set_string(key, c.rest);
}

// Compares by the type the store holds, not by how the value looks. A stored float 1 matches
// "1.0", while a stored string "1" does not.
void ScriptRunner::expect_store(const ScriptCommand& c) {
    platform::Store& store = engine().store();
    const std::string& key = c.args[2];
    const std::string& value = c.rest;
    auto kind = store.kind_of(key);
    // Handled before the types, so this word asks for a missing key whatever is stored under it.
    if (value == "absent") return expect(c, !kind, kind ? "the key is present" : "");
    if (!kind) return expect(c, false, "the key is absent");
    switch (*kind) {
        case platform::Store::Kind::Int: {
            // 64 bits wide, so a number outside the int range still parses and then simply does
            // not match.
            int64_t want;
            int32_t got = store.get_int(key);
            return expect(c, parse_int(value, want) && want == got,
                          "found int " + std::to_string(got));
        }
        case platform::Store::Kind::Float: {
            double want;
            float got = store.get_float(key);
            char buf[64];
            std::snprintf(buf, sizeof buf, "found float %g", got);
            // The tolerance grows with the expected value, because a float keeps only so many
            // digits: up to 1 it is 0.00001, and for 5000 it is 0.05.
            return expect(c,
                          parse_float(value, want) &&
                              std::fabs(want - got) <= 1e-5 * std::max(1.0, std::fabs(want)),
                          buf);
        }
        case platform::Store::Kind::String: {
            std::string got = store.get_string(key);
            return expect(c, got == value, "found string \"" + got + "\"");
        }
    }
}

void ScriptRunner::expect_active(const ScriptCommand& c) {
    bool want = c.args.back() == "true";
    // find gives only active objects, so null covers inactive and missing alike. Expecting false
    // therefore passes for a misspelt name too.
    bool got = engine().find(c.rest) != nullptr;
    expect(c, want == got, got ? "it is active" : "no active object of that name");
}

void ScriptRunner::expect_text(const ScriptCommand& c) {
    GameObject* o = engine().find(c.args[2]);
    platform::Text* t = o ? o->get_component<platform::Text>() : nullptr;
    if (!t) return expect(c, false, o ? "it has no text label" : "no active object of that name");
    // The whole label has to equal the text, case and spaces included.
    expect(c, t->text == c.rest, "it reads \"" + t->text + "\"");
}

void ScriptRunner::expect_interactable(const ScriptCommand& c) {
    bool want = c.args.back() == "true";
    GameObject* o = engine().find(c.rest);
    platform::Button* b = o ? o->get_component<platform::Button>() : nullptr;
    // Unlike "expect active", a missing object or button fails even when false is expected.
    if (!b) return expect(c, false, o ? "it has no button" : "no active object of that name");
    bool got = b->interactable();
    expect(c, want == got, got ? "it is interactable" : "it is not interactable");
}

void ScriptRunner::expect_log(const ScriptCommand& c) {
    std::optional<std::string> seen = next_log_line(c.rest);
    expect(c, seen.has_value(), "no such line after the last line found");
}

void ScriptRunner::expect_no_log(const ScriptCommand& c) {
    std::optional<std::string> seen = next_log_line(c.rest);
    expect(c, !seen, "it was logged: \"" + seen.value_or("") + "\"");
}

void ScriptRunner::expect_count(const ScriptCommand& c) {
    int64_t want = static_cast<int64_t>(c.numbers[0]);
    size_t got = engine().find_all(c.rest).size();
    // The count was checked to be no more than INT32_MAX, and the cast lets both sides compare as
    // signed numbers.
    expect(c, static_cast<int64_t>(got) == want,
           "found " + std::to_string(got) + " active objects of that name");
}

void ScriptRunner::expect_value(const ScriptCommand& c) {
    const std::string& target = c.args[2];
    // The last dot splits, so an object name may hold dots but a field may not:
    // "Panel.Left.active" is the field active of "Panel.Left".
    size_t dot = target.rfind('.');
    std::string name = target.substr(0, dot), field = target.substr(dot + 1);
    GameObject* o = engine().find(name);
    if (!o) return expect(c, false, "no active object named \"" + name + "\"");
    std::string error;
    std::optional<std::string> got = platform::read_value(*o, field, error);
    if (!got) return expect(c, false, error);
    expect(c, same_value(*got, c.rest), "it is " + *got);
}

void ScriptRunner::expect_clock(const ScriptCommand& c) {
    std::string now = platform::WallClock::format(engine().wall_clock().now());
    // Both sides are compared as text, so the script has to write the time exactly as format does.
    expect(c, now == c.rest, "it is " + now);
}

void ScriptRunner::expect_sound(const ScriptCommand& c) {
    const std::string& clip = c.args[2];
    int now = platform::Audio::of(engine()).play_count(clip);
    // The new count is stored whether or not the check passes, and a clip not asked about before
    // starts from 0. After a check at 3 starts, the next one passes only from 4 on.
    int before = std::exchange(sounds_seen_[clip], now);
    expect(c, now > before, "no sound \"" + clip + "\" started since the previous check");
}

void ScriptRunner::expect_vibration(const ScriptCommand& c) {
    uint64_t now = engine().device().vibration_count();
    // Only a rise matters, not its size: two vibrations since the last check satisfy one check,
    // and a second check right after it fails.
    uint64_t before = std::exchange(vibrations_seen_, now);
    expect(c, now > before, "no vibration since the previous check");
}

void ScriptRunner::expect_capture(const ScriptCommand& c) {
    uint64_t now = engine().device().capture_count();
    // Kept apart from the vibration count, so checking one does not use up the other.
    uint64_t before = std::exchange(captures_seen_, now);
    expect(c, now > before, "no screen capture since the previous check");
}

void ScriptRunner::run_timescale(const ScriptCommand& c) {
    engine().clock().set_time_scale(static_cast<float>(c.numbers[0]));
}

// A failed capture or write is only printed. It does not go through expect, so a script with
// screenshots can still pass where there is no renderer.
void ScriptRunner::run_screenshot(const ScriptCommand& c) {
    std::string error;
    auto shot = game_->backend().capture(1, error);
    // Without a capture write_png is not called, and error holds the reason from the step that
    // failed.
    if (!shot || !shot->write_png(c.rest, error))
        std::printf("line %d: screenshot %s: %s\n", c.line, c.rest.c_str(), error.c_str());
}

void ScriptRunner::run_mark(const ScriptCommand& c) {
    engine().frame_timing().mark(c.rest);
}

// Prints each parent before its children, inactive objects included. The keys for text, button and
// slider appear only where the component exists, so a reader of the output has to allow for
// missing ones.
void ScriptRunner::dump(const ScriptCommand&) {
    // A named std::function caught by reference is what lets the lambda call itself for the
    // children.
    std::function<void(const GameObject&, const std::string&)> walk =
        [&](const GameObject& o, const std::string& parent) {
            // The path is made of names only, so siblings with the same name print the same path.
            std::string path = parent.empty() ? o.name() : parent + "/" + o.name();
            nlohmann::json j;
            j["path"] = path;
            j["active"] = o.active_in_hierarchy();
            if (auto* t = o.get_component<platform::Text>()) j["text"] = t->text;
            if (auto* b = o.get_component<platform::Button>())
                j["interactable"] = b->interactable();
            if (auto* s = o.get_component<platform::Slider>()) j["value"] = s->value();
            std::printf("%s\n", j.dump().c_str());
            for (size_t i = 0; i < o.child_count(); ++i)
                walk(o.child(i), path);
        };
    // A destroyed root can still stand in the scene's list, so it is passed over with its
    // children.
    for (const auto& root : engine().active_scene().roots)
        if (!root->destroyed()) walk(*root, "");
    std::fflush(stdout);
}

}  // namespace app
