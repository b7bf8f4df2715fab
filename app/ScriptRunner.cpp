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
#include "platform/input.h"
#include "platform/inspect.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

namespace app {

using platform::Engine;
using platform::GameObject;

namespace {

struct Word {
    std::string text;
    size_t start, end;
};

std::vector<Word> split(const std::string& line) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size()) break;
        size_t j = i;
        if (line[i] == '"') {
            // A quoted word may hold spaces ("Main Camera"); the quotes are not part of it.
            size_t close = line.find('"', i + 1);
            if (close != std::string::npos) {
                out.push_back({line.substr(i + 1, close - i - 1), i, close + 1});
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
    if (from < line.size()) ++from;
    return from < line.size() ? line.substr(from) : std::string();
}

// Words k.. joined as they stand in the line (names may hold spaces).
std::string span(const std::string& line, const std::vector<Word>& w, size_t first, size_t last) {
    return line.substr(w[first].start, w[last].end - w[first].start);
}

bool parse_float(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool parse_int(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool is_bool(const std::string& s) {
    return s == "true" || s == "false";
}

std::optional<platform::Key> script_key(const std::string& name) {
    if (name == "space") return platform::Key::Space;
    if (name == "escape") return platform::Key::Escape;
    if (name == "home") return platform::Key::Home;
    if (name == "backspace") return platform::Key::Backspace;
    if (name == "enter") return platform::Key::Return;
    return std::nullopt;
}

const char* kDirs[] = {"left", "right", "up", "down"};

// The longest wait and run a script may ask for, so that every command ends.
constexpr double kMaxSeconds = 3600;
constexpr int64_t kMaxFrames = 3600 * 60;
// How many frames a push or stick without seconds waits at most for the mower to rest.
constexpr int kRestFrames = 300;
platform::Key dir_key(const std::string& d) {
    if (d == "left") return platform::Key::Left;
    if (d == "right") return platform::Key::Right;
    if (d == "up") return platform::Key::Up;
    return platform::Key::Down;
}

}  // namespace

ParsedScript parse_script(const std::string& text) {
    ParsedScript out;
    int line_no = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Word> w = split(line);
        if (w.empty() || w[0].text[0] == '#') continue;

        auto bad = [&](const std::string& why) {
            out.error = "line " + std::to_string(line_no) + ": " + why;
            out.commands.clear();
            return out;
        };
        ScriptCommand c{line_no, line, {}, {}, {}};
        for (const Word& x : w)
            c.args.push_back(x.text);
        const std::string& cmd = w[0].text;
        size_t n = w.size();
        // Word k as a number in lo..hi, kept for the run: the runner never parses again.
        auto number = [&](size_t k, double lo, double hi) {
            double v;
            if (k >= n || !parse_float(w[k].text, v) || v < lo || v > hi) return false;
            c.numbers.push_back(v);
            return true;
        };
        auto whole = [&](size_t k, int64_t lo, int64_t hi) {
            int64_t v;
            if (k >= n || !parse_int(w[k].text, v) || v < lo || v > hi) return false;
            c.numbers.push_back(static_cast<double>(v));
            return true;
        };
        if (cmd == "wait") {
            if (n != 2 || !number(1, 0, kMaxSeconds))
                return bad("wait needs seconds (0 to " + std::to_string(int(kMaxSeconds)) + ")");
        } else if (cmd == "frames") {
            if (n != 2 || !whole(1, 0, kMaxFrames)) return bad("frames needs a count");
        } else if (cmd == "press") {
            if (n < 2) return bad("press needs an object name");
            c.rest = span(line, w, 1, n - 1);
        } else if (cmd == "push") {
            if (n < 2 || n > 3 ||
                std::find(std::begin(kDirs), std::end(kDirs), w[1].text) == std::end(kDirs))
                return bad("push needs left, right, up or down");
            if (n == 3 && !number(2, 0, kMaxSeconds)) return bad("push: bad seconds");
        } else if (cmd == "stick") {
            if (n < 3 || n > 4 || !number(1, -1, 1) || !number(2, -1, 1))
                return bad("stick needs H and V from -1 to 1, then optional seconds");
            if (std::hypot(c.numbers[0], c.numbers[1]) > 1 + 1e-9)
                return bad("stick: the deflection is longer than 1");
            if (n == 4 && !number(3, 0, kMaxSeconds)) return bad("stick: bad seconds");
        } else if (cmd == "slide") {
            if (n != 3 || !number(2, 0, 1))
                return bad("slide needs a slider name and a value from 0 to 1");
        } else if (cmd == "call") {
            if (n < 3) return bad("call needs an object and a method");
            c.rest = n > 3 ? after(line, w, 2) : std::string();
        } else if (cmd == "type") {
            if (n < 3) return bad("type needs an input field and a text");
            c.rest = after(line, w, 1);
        } else if (cmd == "restart") {
            if (n != 1) return bad("restart takes nothing");
        } else if (cmd == "clock") {
            if (n >= 2 && w[1].text == "set") {
                c.rest = n > 2 ? after(line, w, 1) : std::string();
                if (!platform::WallClock::parse(c.rest))
                    return bad("clock set needs a local time MM/dd/yyyy HH:mm:ss");
            } else if (n >= 2 && w[1].text == "advance") {
                if (n != 3 || !number(2, 0, 1e9)) return bad("clock advance needs seconds");
            } else if (!(n == 2 && w[1].text == "system")) {
                return bad("clock needs set TIME, advance SECONDS or system");
            }
        } else if (cmd == "key") {
            if (n != 2 || !script_key(w[1].text))
                return bad("key needs space, escape, home, backspace or enter");
        } else if (cmd == "message") {
            if (n < 3) return bad("message needs an object, a method and a text");
            c.rest = after(line, w, 2);
        } else if (cmd == "set") {
            if (n < 4) return bad("set needs a type, a key and a value");
            const std::string& type = w[1].text;
            c.rest = after(line, w, 2);
            if (type == "int") {
                if (n != 4 || !whole(3, INT32_MIN, INT32_MAX))
                    return bad("set int: not an integer");
            } else if (type == "float") {
                if (n != 4 || !number(3, -FLT_MAX, FLT_MAX))
                    return bad("set float: not a number a float can hold");
            } else if (type != "string") {
                return bad("set needs int, float or string");
            }
        } else if (cmd == "expect") {
            if (n < 2) return bad("expect needs what to check");
            const std::string& what = w[1].text;
            if (what == "store") {
                if (n < 4) return bad("expect store needs a key and a value");
                c.rest = after(line, w, 2);
            } else if (what == "active" || what == "interactable") {
                if (n < 4 || !is_bool(w[n - 1].text))
                    return bad("expect " + what + " needs a name and true or false");
                c.rest = span(line, w, 2, n - 2);
            } else if (what == "text") {
                if (n < 3) return bad("expect text needs a name");
                c.rest = n > 3 ? after(line, w, 2) : std::string();
            } else if (what == "log") {
                if (n < 3) return bad("expect log needs a text");
                c.rest = after(line, w, 1);
            } else if (what == "no") {
                if (n < 4 || w[2].text != "log") return bad("expect no log needs a text");
                c.rest = after(line, w, 2);
            } else if (what == "count") {
                if (n < 4 || !whole(n - 1, 0, INT32_MAX))
                    return bad("expect count needs a name and a number");
                c.rest = span(line, w, 2, n - 2);
            } else if (what == "value") {
                if (n < 4 || w[2].text.find('.') == std::string::npos)
                    return bad("expect value needs OBJECT.FIELD and a value");
                c.rest = after(line, w, 2);
            } else if (what == "clock") {
                c.rest = n > 2 ? after(line, w, 1) : std::string();
                if (!platform::WallClock::parse(c.rest))
                    return bad("expect clock needs a local time MM/dd/yyyy HH:mm:ss");
            } else if (what == "sound") {
                if (n != 3) return bad("expect sound needs a clip name");
            } else if (what == "vibration" || what == "capture") {
                if (n != 2) return bad("expect " + what + " takes nothing more");
            } else {
                return bad("unknown expectation \"" + what + "\"");
            }
        } else if (cmd == "timescale") {
            if (n != 2 || !number(1, 0, 100) || (c.numbers[0] > 0 && c.numbers[0] < 0.01))
                return bad("timescale needs 0, or a number from 0.01 to 100");
        } else if (cmd == "dump") {
            if (n != 1) return bad("dump takes nothing");
        } else if (cmd == "screenshot") {
            if (n < 2) return bad("screenshot needs a path");
            c.rest = after(line, w, 0);
        } else {
            return bad("unknown command \"" + cmd + "\"");
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

ScriptRunner::ScriptRunner(const Options& options, std::unique_ptr<GameSession> game)
    : options_(options), game_(std::move(game)) {}

void ScriptRunner::frames(int64_t n) {
    // Once the game quits (its quit button, the window closed) no frame runs any more.
    for (int64_t i = 0; i < n && !engine().app().quit_requested(); ++i)
        if (!game_->frame()) engine().app().quit();
}

void ScriptRunner::run_for(double seconds) {
    const platform::Clock& clock = engine().clock();
    double end = clock.time() + seconds;
    // Enough frames for the wait at the time scale it starts with, however short a real
    // frame is in a window; at scale 0, 60 a second. A scale changed on the way (a pause)
    // cannot make it endless.
    double scale = clock.time_scale();
    double budget = scale > 0 ? seconds / scale * 1000 : seconds * 60;
    for (int64_t n = static_cast<int64_t>(std::ceil(budget)) + 2; clock.time() < end && n > 0; --n)
        frames(1);
}

void ScriptRunner::expect(const ScriptCommand& c, bool ok, const std::string& found) {
    ++expectations_;
    if (ok) return;
    ++failures_;
    std::printf("FAIL line %d: %s \xe2\x80\x94 %s\n", c.line, c.text.c_str(), found.c_str());
    std::fflush(stdout);
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    frames(1);  // the first scene starts
    for (const ScriptCommand& c : commands) {
        execute(c);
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
    if (ui.hit(at) == &target) return std::nullopt;
    if (!target.interactable()) return "the " + what + " is not interactable";
    const GameObject* top = ui.top_object(at);
    return "the " + what + " is covered by " + (top ? "\"" + top->name() + "\"" : "something");
}

// Numbers and vectors ("x,y,z") match within a thousandth in each part; anything else as
// text.
bool same_value(const std::string& got, const std::string& want) {
    auto numbers = [](const std::string& text, std::vector<double>& out) {
        size_t from = 0;
        while (true) {
            size_t comma = text.find(',', from);
            double v;
            if (!parse_float(text.substr(from, comma - from), v)) return false;
            out.push_back(v);
            if (comma == std::string::npos) return true;
            from = comma + 1;
        }
    };
    std::vector<double> g, w;
    if (!numbers(got, g) || !numbers(want, w) || g.size() != w.size()) return got == want;
    for (size_t i = 0; i < g.size(); ++i)
        if (std::fabs(g[i] - w[i]) > 1e-3) return false;
    return true;
}

level::movePlayer* mower() {
    auto* lp = level::LevelPaths::instance.get();
    return lp && lp->playerInHeir ? lp->playerInHeir->get_component<level::movePlayer>() : nullptr;
}

}  // namespace

void ScriptRunner::hold_stick(const ScriptCommand& c, platform::Vector2 deflection,
                              std::optional<double> seconds) {
    auto* stick = engine().find_object_of_type<platform::Joystick>();
    if (!stick) return expect(c, false, "no active joystick");
    platform::Vector2 at = platform::screen_center(stick->game_object());
    if (auto why = unreachable(engine(), *stick, at, "joystick")) return expect(c, false, *why);
    // The offset in canvas units (y up) becomes screen pixels (y down).
    const auto* canvas = stick->game_object().get_component_in_parent<platform::Canvas>();
    float scale = canvas ? canvas->scale() : 1;
    platform::Vector2 to{at.x + deflection.x * stick->radius * scale,
                         at.y - deflection.y * stick->radius * scale};
    constexpr int kFinger = 1;
    platform::Input& in = platform::Input::of(engine());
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
    in.pointer({platform::PointerEvent::Type::Up, kFinger, to});
    frames(1);
    expect(c, true, "");
}

std::optional<std::string> ScriptRunner::next_log_line(const std::string& fragment) {
    auto lines = log_.lines();
    for (size_t i = log_seen_; i < lines.size(); ++i)
        if (lines[i].text.find(fragment) != std::string::npos) {
            log_seen_ = i + 1;
            return lines[i].text;
        }
    return std::nullopt;
}

void ScriptRunner::restart(const ScriptCommand& c) {
    // A clock the script set keeps its time: the device's clock does not stop when the
    // game does.
    std::optional<platform::LocalTime> clock;
    if (engine().wall_clock().is_fixed()) clock = engine().wall_clock().now();
    game_.reset();  // committed and shut down, as when the player closes the game
    std::string error;
    int code = 0;
    game_ = GameSession::start(options_, error, code);
    if (!game_) {
        std::printf("line %d: restart: %s\n", c.line, error.c_str());
        ++failures_;
        return;
    }
    if (clock) engine().wall_clock().set(*clock);
    sounds_seen_.clear();
    vibrations_seen_ = captures_seen_ = 0;
    frames(1);
}

void ScriptRunner::execute(const ScriptCommand& c) {
    const std::string& cmd = c.args[0];
    platform::Input& in = platform::Input::of(engine());
    platform::Store& store = engine().store();
    if (cmd == "wait") {
        run_for(c.numbers[0]);
    } else if (cmd == "frames") {
        frames(static_cast<int64_t>(c.numbers[0]));
    } else if (cmd == "press") {
        GameObject* o = engine().find(c.rest);
        platform::Button* b = o ? o->get_component<platform::Button>() : nullptr;
        if (!o) return expect(c, false, "no active object named \"" + c.rest + "\"");
        if (!b) return expect(c, false, "\"" + c.rest + "\" has no button");
        platform::Vector2 at = platform::screen_center(*o);
        if (auto why = unreachable(engine(), *b, at, "button")) return expect(c, false, *why);
        in.tap(at);
        frames(1);
        expect(c, true, "");
    } else if (cmd == "push") {
        platform::Key k = dir_key(c.args[1]);
        in.press(k);
        if (c.args.size() == 3) {
            run_for(c.numbers[0]);
        } else {
            // Until the mower rests again (a push that slides nowhere rests at once), at most
            // 5 s of game time or 300 frames (game time may stand still).
            double end = engine().clock().time() + 5.0;
            frames(1);
            for (int guard = 0; mower() && !mower()->stationary && engine().clock().time() < end &&
                                guard < kRestFrames;
                 ++guard) {
                in.release(k);  // the slide has begun: the joystick can be let go
                frames(1);
            }
        }
        in.release(k);
    } else if (cmd == "stick") {
        std::optional<double> s;
        if (c.numbers.size() == 3) s = c.numbers[2];
        hold_stick(c, {float(c.numbers[0]), float(c.numbers[1])}, s);
    } else if (cmd == "slide") {
        GameObject* o = engine().find(c.args[1]);
        platform::Slider* sl = o ? o->get_component<platform::Slider>() : nullptr;
        if (!sl) return expect(c, false, o ? "it has no slider" : "no active object of that name");
        // Where a finger puts the handle for this value, across the slider's width.
        platform::Rect r = platform::ui_rect(*o);
        const auto* canvas = o->get_component_in_parent<platform::Canvas>();
        float scale = canvas ? canvas->scale() : 1;
        float x = r.min.x + r.size().x * static_cast<float>(c.numbers[0]);
        platform::Vector2 at{x * scale, engine().display().height() - r.center().y * scale};
        if (auto why = unreachable(engine(), *sl, at, "slider", "spot for that value"))
            return expect(c, false, *why);
        in.tap(at, 1);
        frames(1);
        expect(c, true, "");
    } else if (cmd == "call") {
        GameObject* o = engine().find(c.args[1]);
        if (!o) return expect(c, false, "no active object named \"" + c.args[1] + "\"");
        bool called = false;
        std::string offers;
        for (platform::Component* comp : o->get_components<platform::Component>()) {
            const platform::BindTable* t = comp->bindings();
            if (!t) continue;
            if (const platform::BindTable::Entry* e = t->find(c.args[2])) {
                double v;
                if (e->kind == platform::BindTable::Kind::CallWithFloat && !parse_float(c.rest, v))
                    return expect(c, false, c.args[2] + " takes a number, not \"" + c.rest + "\"");
                comp->call(c.args[2], c.rest);
                called = true;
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
    } else if (cmd == "type") {
        // A player's way: click the field to focus it, then type.
        std::string name = c.args[1];
        GameObject* o = engine().find(name);
        platform::InputField* field = o ? o->get_component<platform::InputField>() : nullptr;
        if (!field)
            return expect(c, false, o ? "it has no input field" : "no active object of that name");
        platform::Vector2 at = platform::screen_center(*o);
        if (auto why = unreachable(engine(), *field, at, "input field"))
            return expect(c, false, *why);
        in.tap(at);
        frames(1);
        in.text(c.rest);
        frames(1);
        expect(c, true, "");
    } else if (cmd == "restart") {
        restart(c);
    } else if (cmd == "clock") {
        platform::WallClock& clock = engine().wall_clock();
        if (c.args[1] == "set")
            clock.set(*platform::WallClock::parse(c.rest));
        else if (c.args[1] == "advance")
            expect(c, clock.is_fixed() && clock.advance(c.numbers[0]),
                   clock.is_fixed() ? "the clock cannot go that far"
                                    : "the clock runs on the system's time: set it first");
        else
            clock.use_system();
    } else if (cmd == "key") {
        platform::Key k = *script_key(c.args[1]);
        in.press(k);
        frames(1);
        in.release(k);
    } else if (cmd == "message") {
        engine().post_message({c.args[1], c.args[2], c.rest});
        frames(1);  // delivered at the start of the frame
    } else if (cmd == "set") {
        const std::string& key = c.args[2];
        if (c.args[1] == "int")
            store.set_int(key, static_cast<int32_t>(c.numbers[0]));
        else if (c.args[1] == "float")
            store.set_float(key, static_cast<float>(c.numbers[0]));
        else
            store.set_string(key, c.rest);
    } else if (cmd == "expect") {
        const std::string& what = c.args[1];
        if (what == "store") {
            const std::string& key = c.args[2];
            const std::string& value = c.rest;
            auto kind = store.kind_of(key);
            if (value == "absent") return expect(c, !kind, kind ? "the key is present" : "");
            if (!kind) return expect(c, false, "the key is absent");
            switch (*kind) {
                case platform::Store::Kind::Int: {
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
                    return expect(
                        c,
                        parse_float(value, want) &&
                            std::fabs(want - got) <= 1e-5 * std::max(1.0, std::fabs(want)),
                        buf);
                }
                case platform::Store::Kind::String: {
                    std::string got = store.get_string(key);
                    return expect(c, got == value, "found string \"" + got + "\"");
                }
            }
        } else if (what == "active") {
            bool want = c.args.back() == "true";
            bool got = engine().find(c.rest) != nullptr;
            expect(c, want == got, got ? "it is active" : "no active object of that name");
        } else if (what == "text") {
            const std::string& want = c.rest;
            GameObject* o = engine().find(c.args[2]);
            platform::Text* t = o ? o->get_component<platform::Text>() : nullptr;
            if (!t)
                return expect(c, false,
                              o ? "it has no text label" : "no active object of that name");
            expect(c, t->text == want, "it reads \"" + t->text + "\"");
        } else if (what == "interactable") {
            bool want = c.args.back() == "true";
            GameObject* o = engine().find(c.rest);
            platform::Button* b = o ? o->get_component<platform::Button>() : nullptr;
            if (!b)
                return expect(c, false, o ? "it has no button" : "no active object of that name");
            bool got = b->interactable();
            expect(c, want == got, got ? "it is interactable" : "it is not interactable");
        } else if (what == "log") {
            std::optional<std::string> seen = next_log_line(c.rest);
            expect(c, seen.has_value(), "no such line after the last line found");
        } else if (what == "no") {
            std::optional<std::string> seen = next_log_line(c.rest);
            expect(c, !seen, "it was logged: \"" + seen.value_or("") + "\"");
        } else if (what == "count") {
            int64_t want = static_cast<int64_t>(c.numbers[0]);
            size_t got = engine().find_all(c.rest).size();
            expect(c, static_cast<int64_t>(got) == want,
                   "found " + std::to_string(got) + " active objects of that name");
        } else if (what == "value") {
            const std::string& target = c.args[2];
            size_t dot = target.rfind('.');
            std::string name = target.substr(0, dot), field = target.substr(dot + 1);
            GameObject* o = engine().find(name);
            if (!o) return expect(c, false, "no active object named \"" + name + "\"");
            std::string error;
            std::optional<std::string> got = platform::read_value(*o, field, error);
            if (!got) return expect(c, false, error);
            expect(c, same_value(*got, c.rest), "it is " + *got);
        } else if (what == "clock") {
            std::string now = platform::WallClock::format(engine().wall_clock().now());
            expect(c, now == c.rest, "it is " + now);
        } else if (what == "sound") {
            const std::string& clip = c.args[2];
            int now = platform::Audio::of(engine()).play_count(clip);
            int before = std::exchange(sounds_seen_[clip], now);
            expect(c, now > before, "no sound \"" + clip + "\" started since the previous check");
        } else if (what == "vibration") {
            size_t now = engine().device().vibrations().size();
            size_t before = std::exchange(vibrations_seen_, now);
            expect(c, now > before, "no vibration since the previous check");
        } else if (what == "capture") {
            size_t now = engine().device().captures().size();
            size_t before = std::exchange(captures_seen_, now);
            expect(c, now > before, "no screen capture since the previous check");
        }
    } else if (cmd == "timescale") {
        engine().clock().set_time_scale(static_cast<float>(c.numbers[0]));
    } else if (cmd == "dump") {
        dump();
    } else if (cmd == "screenshot") {
        std::string error;
        auto shot = game_->backend().capture(1, error);
        if (!shot || !shot->write_png(c.rest, error))
            std::printf("line %d: screenshot %s: %s\n", c.line, c.rest.c_str(), error.c_str());
    }
}

void ScriptRunner::dump() {
    std::function<void(const GameObject&, const std::string&)> walk =
        [&](const GameObject& o, const std::string& parent) {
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
    for (const auto& root : engine().active_scene().roots)
        if (!root->destroyed()) walk(*root, "");
    std::fflush(stdout);
}

}  // namespace app
