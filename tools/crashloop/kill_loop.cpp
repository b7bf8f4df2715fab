// The kill loop: the real mowmaze binary autoplays on a data folder and gets SIGKILL at a
// random moment, from its first instant (the store being opened or made) to well into play.
#include <charconv>
#include <chrono>
#include <random>

#include "tools/crashloop/child_process.h"
#include "tools/crashloop/loops.h"

namespace crashloop {
namespace {

// The highest K of the "level K won" lines the autoplay printed (and flushed) so far.
int64_t last_won(const std::string& output) {
    int64_t best = 0;
    const std::string_view mark = "level ";
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const char* p = output.data() + at + mark.size();
        int64_t k = 0;
        auto [end, ec] = std::from_chars(p, output.data() + output.size(), k);
        if (ec == std::errc() &&
            std::string_view(end, output.data() + output.size() - end).substr(0, 5) == " won:")
            best = std::max(best, k);
    }
    return best;
}

}  // namespace

Figures run_kill_loop(const LoopOptions& o) {
    Figures f;
    f.loop = "kill loop";
    Ledger ledger(f);
    std::mt19937_64 rng(o.seed);
    const auto began = std::chrono::steady_clock::now();
    std::filesystem::path dir = ledger.start_round(o.work_dir, "kill");
    for (int c = 1; c <= o.cycles; ++c) {
        if (ledger.level() >= o.levels) dir = ledger.start_round(o.work_dir, "kill");
        const std::string what = "kill cycle " + std::to_string(c) + " (" + dir.string() + ")";
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        std::optional<ChildProcess> child = ChildProcess::start(
            {o.game.string(), "--headless", "--autoplay", "--levels",
             std::to_string(o.levels - ledger.level()), "--seed",
             std::to_string(static_cast<uint32_t>(rng())), "--data-dir", dir.string()},
            error);
        if (!child) {
            ledger.failed_run(what, error);
            break;
        }
        std::uniform_int_distribution<int> moment(0, o.max_kill_ms * 1000);
        if (child->read_until(start + std::chrono::microseconds(moment(rng)))) {
            if (int code = child->wait(); code == 0)
                ++f.finished;
            else
                ledger.failed_run(what + ": the game exited with " + std::to_string(code),
                                  child->output());
        } else {
            child->kill_now();
            ++f.ended;
        }
        ++f.cycles;
        // Level K is played only after the counter's move to K - 1 was committed, frames
        // before its win is printed.
        ledger.check(dir, std::max<int64_t>(0, last_won(child->output()) - 1), child->output(),
                     what);
    }

    // The start after the last kill opens the store as it was left, moving nothing aside.
    std::string error;
    std::optional<ChildProcess> child = ChildProcess::start(
        {o.game.string(), "--headless", "--frames", "10", "--data-dir", dir.string()}, error);
    if (!child) {
        ledger.failed_run("the start after the last cycle", error);
    } else {
        child->read_until(std::chrono::steady_clock::now() + std::chrono::seconds(60));
        if (int code = child->wait(); code != 0)
            ledger.failed_run("the start after the last cycle exited with " + std::to_string(code),
                              child->output());
        ledger.check(dir, 0, child->output(), "the start after the last cycle");
    }
    ledger.finish();
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return f;
}

}  // namespace crashloop
