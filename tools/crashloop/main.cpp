// mowmaze-crashloop: the crash loops (loops.h) from the command line, and the power-cut
// loop's child run.
#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/crashloop/loops.h"

namespace {

// Turns the command line into a LoopOptions and hands it to the kill loop or the power-cut loop,
// then maps the returned Figures to an exit code. A third mode, power-cut-run, is absent from the
// usage text: the power-cut loop starts this same binary with it, and main then plays one game in
// that process and returns its code. Options are parsed before the mode is checked, and the work
// folder is made only once nothing is left to refuse. Exit codes are 0 for a clean run, 1 for
// problems found and 2 for a command line or setup that cannot be used.
const char* kUsage =
    "usage: mowmaze-crashloop kill [--cycles N] [--seed N] [--max-kill-ms N] [--game PATH]\n"
    "       mowmaze-crashloop power-cut [--cycles N] [--seed N]\n"
    "  kill       the mowmaze binary autoplays and gets SIGKILL at a random moment\n"
    "  power-cut  the game runs in a child of this program and loses power at a random\n"
    "             write or sync of its store (unsynced writes dropped)\n"
    "  --cycles N       cycles to run (default 100)\n"
    "  --seed N         seed of the random moments (default: from the clock; printed)\n"
    "  --max-kill-ms N  the kill moment is uniform in 0..N ms after the start (default 250)\n"
    "  --game PATH      the mowmaze binary (default: the one beside this program)\n"
    "After each cycle the store must pass SQLite's integrity check with nothing moved aside,\n"
    "its level counter must not go back or fall behind what the game acknowledged, and the\n"
    "coins must be 100 per level won. Exit code 0 when every cycle passed.\n";

template <class T>
bool number(std::string_view s, T& out) {
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer is compared too: "12x" parses as 12 but is refused. A value too large for T comes
    // back as an error in ec.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// The shipped levels, counted as the game finds them: assets/levels beside the binaries.
int shipped_levels(const std::filesystem::path& dir) {
    int n = 0;
    std::error_code ec;
    // With ec given, a missing folder yields an empty iteration instead of an exception, so the
    // count stays 0 and main reports it.
    for (const auto& e : std::filesystem::directory_iterator(dir / "assets" / "levels", ec))
        if (e.path().extension() == ".png") ++n;
    return n;
}

int bad(const std::string& what) {
    std::fprintf(stderr, "mowmaze-crashloop: %s\n%s", what.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return bad("which loop?");
    const std::string_view mode = argv[1];
    std::error_code ec;
    // The link names the running binary whatever the current folder or argv[0], so the game and
    // its assets are found beside it.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return bad("cannot find this program's path: " + ec.message());

    crashloop::LoopOptions o;
    o.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    o.game = self.parent_path() / "mowmaze";
    std::filesystem::path data_dir;
    int levels = 0;
    // 0 means no cut, so a child run without --cut-at plays to its end.
    int64_t cut_at = 0;
    uint32_t game_seed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Each option takes a value, so a last argument standing alone is refused here, even an
        // unknown one.
        if (i + 1 >= argc) return bad(std::string(a) + " needs a value");
        const std::string_view v = argv[++i];
        bool ok = true;
        // The child's --seed is 32 bits and goes to the game, the loops' is 64 bits and drives the
        // random moments; the child's case must be tested first, because both have the same name.
        if (a == "--cycles")
            ok = number(v, o.cycles) && o.cycles >= 1;
        else if (a == "--seed" && mode == "power-cut-run")
            ok = number(v, game_seed);
        else if (a == "--seed")
            ok = number(v, o.seed);
        else if (a == "--max-kill-ms")
            ok = number(v, o.max_kill_ms) && o.max_kill_ms >= 1;
        else if (a == "--game")
            o.game = v;
        else if (a == "--data-dir")
            data_dir = v;
        else if (a == "--levels")
            ok = number(v, levels) && levels >= 1;
        else if (a == "--cut-at")
            ok = number(v, cut_at) && cut_at >= 0;
        else
            return bad("unknown option " + std::string(a));
        if (!ok) return bad(std::string(a) + ": \"" + std::string(v) + "\" is not usable");
    }
    if (mode == "power-cut-run") {
        if (data_dir.empty() || levels < 1)
            return bad("power-cut-run needs --data-dir and --levels");
        return crashloop::power_cut_run(data_dir, levels, cut_at, game_seed);
    }
    if (mode != "kill" && mode != "power-cut") return bad("unknown loop " + std::string(mode));

    o.levels = shipped_levels(self.parent_path());
    if (o.levels < 1) return bad("no level images in " + (self.parent_path() / "assets").string());
    // The cutting VFS is linked into this program, not the game binary, so this replaces even a
    // path given with --game.
    if (mode == "power-cut") o.game = self;
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/mowmaze-crashloop-XXXXXX";
    // mkdtemp overwrites the six X's in place, so tmpl holds the real folder name afterwards.
    if (!mkdtemp(tmpl.data())) return bad("cannot make a folder from " + tmpl);
    o.work_dir = tmpl;

    std::printf("%s: %d cycles, seed %llu\n", argv[1], o.cycles,
                static_cast<unsigned long long>(o.seed));
    // Output to a pipe is buffered in blocks; flushing now leaves the seed readable even if the
    // loop is interrupted.
    std::fflush(stdout);
    crashloop::Figures f =
        mode == "kill" ? crashloop::run_kill_loop(o) : crashloop::run_power_cut_loop(o);
    std::printf("%s\n", f.summary().c_str());
    if (f.clean()) {
        // Reusing ec keeps a failed removal from throwing, so a clean run still exits with 0.
        std::filesystem::remove_all(o.work_dir, ec);
        return 0;
    }
    for (const std::string& p : f.problems)
        std::fprintf(stderr, "  %s\n", p.c_str());
    std::fprintf(stderr, "the data folders are kept in %s (seed %llu)\n", o.work_dir.c_str(),
                 static_cast<unsigned long long>(o.seed));
    return 1;
}
