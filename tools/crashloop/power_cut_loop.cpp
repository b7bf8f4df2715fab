// The power-cut loop: the real game runs in a child process of this program, on the
// headless backend, with its real store (platform::Store through GameSession, exactly as
// mowmaze opens it) writing through the power-cut VFS. At a random write or sync the
// power goes; the next cycle's game opens what was durable.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <map>
#include <random>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "platform/random.h"
#include "platform/store.h"
#include "sim/AndroidHostPanels.h"
#include "sim/DesktopLogin.h"
#include "tools/crashloop/child_process.h"
#include "tools/crashloop/loops.h"
#include "tools/crashloop/power_cut_vfs.h"

namespace crashloop {
namespace {

constexpr std::string_view kAckMark = "crashloop: acknowledged savelevel=";
constexpr std::string_view kOpsMark = "crashloop: ops ";

// Straight to the pipe: nothing may wait in a buffer when the power goes.
void say(const std::string& line) {
    std::string s = line + "\n";
    for (size_t done = 0; done < s.size();) {
        ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The number after the last `mark` in `output`, or `fallback`.
int64_t last_number(const std::string& output, std::string_view mark, int64_t fallback) {
    size_t at = output.rfind(mark);
    if (at == std::string::npos) return fallback;
    int64_t v = fallback;
    const char* p = output.data() + at + mark.size();
    std::from_chars(p, output.data() + output.size(), v);
    return v;
}

}  // namespace

int power_cut_run(const std::filesystem::path& dir, int levels, int64_t cut_at, uint32_t seed) {
    install_power_cut_vfs(cut_at);
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = levels;
    o.data_dir = dir;
    o.seed = seed;
    o.stand_ins = {sim::add_desktop_login, sim::install_android_host};
    platform::random::seed(seed);
    std::string error;
    int code = 0;
    std::unique_ptr<app::GameSession> game = app::GameSession::start(o, error, code);
    if (!game) {
        std::fprintf(stderr, "mowmaze: %s\n", error.c_str());
        return code;
    }
    auto& autoplay = static_cast<app::Autoplay&>(
        game->engine().add_system(std::make_unique<app::Autoplay>(game->engine(), levels, 120, 0)));
    platform::Store& store = game->engine().store();
    // Every frame ends with the store's commit; a store with nothing left to write has had
    // all of its values committed, and a commit that returned is what the game relies on.
    int64_t acknowledged = -1;
    auto acknowledge = [&] {
        if (store.dirty() || store.get_int("savelevel") == acknowledged) return;
        acknowledged = store.get_int("savelevel");
        say(std::string(kAckMark) + std::to_string(acknowledged));
    };
    acknowledge();
    while (!autoplay.done() && game->frame())
        acknowledge();
    const bool failed = autoplay.failed();
    game.reset();  // closed as a player closes the game: last commit, checkpoint, WAL gone
    say(std::string(kOpsMark) + std::to_string(power_cut_ops()));
    return failed ? 1 : 0;
}

Figures run_power_cut_loop(const LoopOptions& o) {
    Figures f;
    f.loop = "power-cut loop";
    Ledger ledger(f);
    std::mt19937_64 rng(o.seed);
    const auto began = std::chrono::steady_clock::now();
    std::filesystem::path dir = ledger.start_round(o.work_dir, "power-cut");
    // Writes and syncs of the longest run of each length that ended by itself. A cut is
    // drawn from all of them and a little past, so some runs close the store (checkpoint,
    // WAL removed) and later ones are cut inside that too; a length not seen yet is run
    // uncut, to measure it.
    std::map<int, int64_t> ops_of_run;
    for (int c = 1; c <= o.cycles; ++c) {
        if (ledger.level() >= o.levels) dir = ledger.start_round(o.work_dir, "power-cut");
        const std::string what = "power-cut cycle " + std::to_string(c) + " (" + dir.string() + ")";
        int levels = std::min<int>(std::uniform_int_distribution<int>(1, 3)(rng),
                                   static_cast<int>(o.levels - ledger.level()));
        int64_t ops = ops_of_run[levels];
        int64_t cut_at =
            ops == 0 ? 0 : std::uniform_int_distribution<int64_t>(1, ops + ops / 8 + 1)(rng);
        std::string error;
        std::optional<ChildProcess> child = ChildProcess::start(
            {o.game.string(), "power-cut-run", "--data-dir", dir.string(), "--levels",
             std::to_string(levels), "--cut-at", std::to_string(cut_at), "--seed",
             std::to_string(static_cast<uint32_t>(rng()))},
            error);
        if (!child) {
            ledger.failed_run(what, error);
            break;
        }
        if (!child->read_until(std::chrono::steady_clock::now() + std::chrono::seconds(120))) {
            child->kill_now();
            ledger.failed_run(what + ": still running after 120 s", child->output());
        } else if (int code = child->wait(); code == kPowerCutExit) {
            ++f.ended;
            const std::string& out = child->output();
            if (size_t at = out.rfind(kPowerCutMark); at != std::string::npos) {
                size_t from = at + std::strlen(kPowerCutMark);
                ++f.cut_points[out.substr(from, out.find('\n', from) - from)];
            }
        } else if (code == 0) {
            ++f.finished;
            ops_of_run[levels] =
                std::max(ops_of_run[levels], last_number(child->output(), kOpsMark, 0));
        } else {
            ledger.failed_run(what + ": the game exited with " + std::to_string(code),
                              child->output());
        }
        ++f.cycles;
        ledger.check(dir, last_number(child->output(), kAckMark, 0), child->output(), what);
    }
    ledger.finish();
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return f;
}

}  // namespace crashloop
