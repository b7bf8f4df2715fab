// Strict parsing: an unknown option or a bad value is an error, never ignored.
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "platform/backend/headless/headless_backend.h"

namespace app {
namespace {

// Reads the whole of `s` as one number or fails. from_chars stops at the first character it cannot
// use, so "12x" converts to 12 but leaves `p` short of the end and is refused; leading blanks and
// a leading plus are refused too, and a value too large for T comes back in `ec`. The range an
// option allows is left to the caller.
template <class T>
bool parse_number(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // from_chars also reads "inf" and "nan" for floating types. A NaN would pass a test such as `s
    // < 0`, so the callers rely on it being stopped here.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// TOP,BOTTOM or TOP,BOTTOM,LEFT,RIGHT, each 0 to 600.
bool parse_insets(std::string_view v, platform::Insets& out) {
    std::vector<float> edges;
    // Takes one piece per round: "40,20" gives "40" with the comma at 2, then "20" from position
    // 3, where no comma is left and the loop ends. A trailing or doubled comma makes an empty
    // piece, which parse_number refuses.
    for (size_t at = 0;;) {
        size_t comma = v.find(',', at);
        double e;
        if (!parse_number(v.substr(at, comma == v.npos ? v.npos : comma - at), e) ||
            !(e >= 0 && e <= 600))
            return false;
        edges.push_back(static_cast<float>(e));
        if (comma == v.npos) break;
        at = comma + 1;
    }
    if (edges.size() != 2 && edges.size() != 4) return false;
    // The two-value form leaves left and right at 0, so "40,20" becomes 40, 20, 0, 0. The count
    // has to be checked before this, since afterwards there are four entries whatever was given.
    edges.resize(4, 0);
    out = {edges[0], edges[1], edges[2], edges[3]};
    return true;
}

}  // namespace

// The limits and defaults in this text are typed by hand, so a change to a check in parse_options
// or to a default in Options has to be repeated here.
const char* usage() {
    return "usage: mowmaze [--headless] [--frames N | --seconds S] [--data-dir DIR] [--seed N]\n"
           "               [--autoplay [--levels N]] [--script FILE|-] [--screenshot PATH]\n"
           "               [--size WxH] [--scene NAME] [--levels-dir DIR] [--hz N]\n"
           "               [--sdk editor|ios|android-sim] [--ad-log] [--frame-log FILE]\n"
           "               [--safe-area TOP,BOTTOM[,LEFT,RIGHT]]\n"
           "  --headless      no window; a fixed 60 Hz step as fast as the CPU allows\n"
           "  --hz N          with --headless: the fixed step rate, 10 to 1000 (default 60)\n"
           "  --autoplay      the solver plays: presses Play, slides, continues after wins\n"
           "  --levels N      with --autoplay: stop after N won levels\n"
           "  --script FILE   run the commands of FILE (- for standard input), then exit\n"
           "  --screenshot P  write the last frame to P as PNG (needs the window or\n"
           "                  SDL_VIDEODRIVER=offscreen; use with --frames or --seconds)\n"
           "  --frames N      stop after N frames\n"
           "  --seconds S     stop after S seconds of game time\n"
           "  --data-dir DIR  where the settings store lives\n"
           "  --seed N        seed of the game's random generator\n"
           "  --size WxH      the window (or offscreen) size in points, default 540x960\n"
           "  --scene NAME    start in the scene of that name instead of the first one\n"
           "  --levels-dir D  play the level images of folder D instead of the shipped ones\n"
           "  --sdk NAME      the platform SDK to run with: editor (default; logs every request\n"
           "                  and shows placeholder ads), ios (the iOS plugin seam) or "
           "android-sim\n"
           "                  (the Android channel over a simulated host that answers)\n"
           "  --ad-log        write the ad layer's own log lines\n"
           "  --frame-log F   write one line per frame shown to F: its work, present, interval\n"
           "                  and CPU times in ms (also MOWMAZE_FRAME_LOG=F); F3 in the window\n"
           "                  shows the frame rate and the worst frame of the last second\n"
           "  --safe-area T,B[,L,R]  stand in for a phone's status bar, cut-out and home\n"
           "                  indicator: keep the controls that far from the top, bottom, left\n"
           "                  and right edges (canvas units, 1080 across a phone; 0 to 600)\n";
}

// Walks the words from left to right and returns at the first bad one, with the options read so
// far still in the result, so a caller must look at `error` before using them. An option given
// twice keeps its last value. --help only sets a flag and parsing goes on, so an error elsewhere
// on the line still wins over it.
ParsedOptions parse_options(const std::vector<std::string_view>& args) {
    ParsedOptions r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        // Takes the next word as the value, whatever it looks like: `--script --headless` names a
        // script "--headless". Moving `i` here keeps the loop from reading the value as an option;
        // `a` is a separate view, so messages still name the option.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                r.error = std::string(a) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Returns a copy of the result, so that `return bad(...)` records the message and ends the
        // parse in one step.
        auto bad = [&](std::string_view v, const char* what) {
            r.error = std::string(a) + ": \"" + std::string(v) + "\" is not " + what;
            return r;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // Has no value until parse_number succeeds; the `||` below keeps it from being read
            // before that. The other numeric options depend on the same order.
            int64_t n;
            if (!parse_number(v, n) || n < 0) return bad(v, "a frame count");
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s;
            if (!parse_number(v, s) || s < 0) return bad(v, "a number of seconds");
            o.seconds = s;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            // An empty argument, as from `--data-dir ""`, is still a word, so value() accepts it
            // and it has to be refused here.
            if (v.empty()) return bad(v, "a folder");
            o.data_dir = std::filesystem::path(v);
        } else if (a == "--script") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "a script file");
            o.script = std::string(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "a file name");
            o.screenshot = std::filesystem::path(v);
        } else if (a == "--size") {
            if (!value(v)) return r;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // The npos test must come first: npos + 1 wraps to 0, so without it "500" would be
            // read twice and pass as 500x500. For "540x960" the x is at 3, giving 540 and 960.
            if (x == std::string_view::npos || !parse_number(v.substr(0, x), w) ||
                !parse_number(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return bad(v, "a size WxH (64 to 8192 each)");
            o.width = w;
            o.height = h;
            // Tells an explicit 540x960 apart from the same size left as the default.
            o.size_given = true;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "a scene name");
            o.scene = std::string(v);
        } else if (a == "--levels-dir") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "a folder");
            o.levels_dir = std::filesystem::path(v);
        } else if (a == "--sdk") {
            if (!value(v)) return r;
            if (v == "editor")
                o.sdk = sdk::SdkKind::Editor;
            else if (v == "ios")
                o.sdk = sdk::SdkKind::IOS;
            else if (v == "android-sim")
                o.sdk = sdk::SdkKind::Android;
            else
                return bad(v, "an SDK (editor, ios or android-sim)");
        } else if (a == "--ad-log") {
            o.ad_log = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            if (!value(v)) return r;
            int n;
            if (!parse_number(v, n) || n < 1) return bad(v, "a number of levels");
            o.levels = n;
        } else if (a == "--hz") {
            if (!value(v)) return r;
            int n;
            // The bounds come from the headless backend, but the message below and the usage text
            // spell them out as 10 and 1000; all three have to agree.
            if (!parse_number(v, n) || n < platform::headless::kMinHz ||
                n > platform::headless::kMaxHz)
                return bad(v, "a step rate (10 to 1000 per second)");
            o.hz = n;
        } else if (a == "--frame-log") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "a file name");
            o.frame_log = std::filesystem::path(v);
        } else if (a == "--safe-area") {
            if (!value(v)) return r;
            platform::Insets edges;
            if (!parse_insets(v, edges))
                return bad(v, "TOP,BOTTOM or TOP,BOTTOM,LEFT,RIGHT (0 to 600 each)");
            o.safe_area = edges;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint32_t s;
            // The type does the range check: for a uint32_t from_chars refuses both "-1" and
            // "4294967296". 0 is a seed like the others, distinct from no seed given.
            if (!parse_number(v, s)) return bad(v, "a seed (0 to 4294967295)");
            o.seed = s;
        } else {
            // Words without dashes end up here as well, since there are no positional arguments.
            r.error = "unknown option " + std::string(a);
            return r;
        }
    }
    // Combinations are checked after the loop so that the order of the options does not matter.
    // The optionals are tested for presence, not value, so `--frames 0 --seconds 0` still
    // conflicts. Each failing check overwrites the message before it, so the last one is reported.
    if (o.frames && o.seconds) r.error = "--frames and --seconds cannot be used together";
    if (o.levels && !o.autoplay) r.error = "--levels needs --autoplay";
    if (o.script && o.autoplay) r.error = "--script and --autoplay cannot be used together";
    if (o.hz && !o.headless) r.error = "--hz needs --headless (a window steps by real time)";
    if (o.frame_log && o.headless) r.error = "--frame-log needs a window: leave out --headless";
    if (o.screenshot && o.headless) r.error = "--screenshot needs a renderer: leave out --headless";
    return r;
}

}  // namespace app
