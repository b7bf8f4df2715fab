// The two crash loops. Each plays the real game on a data folder again and again, ends it
// abruptly at a random moment, and checks the store it left after every cycle: SQLite's
// integrity check passes, nothing was moved aside, the level counter never goes back and
// is never behind what the game had acknowledged, and the coins are 100 per level won.
// A folder whose every level is won is replaced by a fresh one (a new round).
// Figures go to standard output; a failing cycle is described, and its folder kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace crashloop {

struct LoopOptions {
    int cycles = 100;
    uint64_t seed = 0;
    std::filesystem::path game;      // the kill loop's mowmaze; the power-cut loop's own binary
    std::filesystem::path work_dir;  // holds the rounds' data folders
    int levels = 250;                // shipped levels: a round ends when all are won
    int max_kill_ms = 250;           // the kill loop's kill moment is uniform in [0, this]
};

struct Figures {
    std::string loop;
    int cycles = 0;
    int ended = 0;     // killed, or power cut
    int finished = 0;  // the run ended by itself first (its levels won, the store closed)
    int rounds = 0;
    int levels_won = 0;  // over all rounds, as the stores show
    int lost = 0;        // cycles after which the store was behind
    int damaged = 0;     // cycles after which the store was damaged or moved aside
    int coin_mismatches = 0;
    int failed_runs = 0;  // the game failed by itself, or could not use its store
    double seconds = 0;
    std::map<std::string, int> cut_points;  // power cuts by where they fell ("sync settings.db")
    std::vector<std::string> problems;      // the first few, described

    bool clean() const { return lost + damaged + coin_mismatches + failed_runs == 0; }
    std::string summary() const;
};

// Tallies the checks of one loop's cycles.
class Ledger {
  public:
    explicit Ledger(Figures& f) : f_(f) {}
    // After a cycle: the store of `dir` must be sound (and the game's `output` must not say
    // it found it damaged or could not save), not behind the last cycle and not behind
    // `acknowledged`, the level counter the game had told us was durable.
    void check(const std::filesystem::path& dir, int64_t acknowledged, const std::string& output,
               const std::string& what);
    // A run that failed by itself: its exit code, or it could not start.
    void failed_run(const std::string& what, const std::string& output);
    // The level counter as the last check found it.
    int64_t level() const { return level_; }
    // A fresh data folder from here on, made under `work_dir` and named after `stem` and the
    // round; finish() after the last cycle.
    std::filesystem::path start_round(const std::filesystem::path& work_dir,
                                      const std::string& stem) {
        finish();
        ++f_.rounds;
        std::filesystem::path dir = work_dir / (stem + "-round-" + std::to_string(f_.rounds));
        std::filesystem::create_directories(dir);
        return dir;
    }
    void finish() {
        f_.levels_won += static_cast<int>(level_);
        level_ = 0;
        set_aside_ = 0;
        coin_offset_ = 0;
    }

  private:
    void problem(const std::string& s);
    Figures& f_;
    int64_t level_ = 0;
    size_t set_aside_ = 0;     // damaged files found so far in this round's folder
    int64_t coin_offset_ = 0;  // coins less 100 per level: 0 from an empty store, and constant
};

Figures run_kill_loop(const LoopOptions& options);
Figures run_power_cut_loop(const LoopOptions& options);

// The power-cut loop's child: plays `levels` levels in this process on `dir` through the
// power-cut VFS, reporting each acknowledged commit on standard output, then closes the
// game as a player would. Returns the exit code.
int power_cut_run(const std::filesystem::path& dir, int levels, int64_t cut_at, uint32_t seed);

}  // namespace crashloop
