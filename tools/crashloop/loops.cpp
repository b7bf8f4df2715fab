/*
 * Compares the store after each cycle with the baseline the previous one left in level_,
 * set_aside_ and coin_offset_, then moves that baseline on. Findings go into the Figures shared
 * with the loop, as counters and short descriptions, and summary turns the counters into text.
 */
#include "tools/crashloop/loops.h"

#include <algorithm>
#include <cstdio>

#include "tools/crashloop/store_check.h"

namespace crashloop {

std::string Figures::summary() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "%s: %d cycles (%d cut short, %d ran to their end), %d rounds, %d levels won; "
                  "%d lost commits, %d damaged stores, %d coin mismatches, %d failed runs; "
                  "%.1f s",
                  loop.c_str(), cycles, ended, finished, rounds, levels_won, lost, damaged,
                  coin_mismatches, failed_runs, seconds);
    std::string s = buf;
    if (!cut_points.empty()) {
        s += "\n  cut at:";
        for (const auto& [where, n] : cut_points)
            s += " " + std::to_string(n) + " " + where + ",";
        s.pop_back();
    }
    return s;
}

void Ledger::problem(const std::string& s) {
    // Descriptions stop at 20, while the counters keep rising.
    if (f_.problems.size() < 20) f_.problems.push_back(s);
}

void Ledger::check(const std::filesystem::path& dir, int64_t acknowledged,
                   const std::string& output, const std::string& what) {
    StoreReading r = read_store(dir);
    std::string damage;
    if (r.integrity != "ok")
        damage = r.integrity;
    else if (r.set_aside.size() > set_aside_)
        damage = "moved aside as " + r.set_aside.back().string();
    else if (output.find("is damaged") != std::string::npos)  // the store's own words
        damage = "the game found it damaged";
    // With one file aside, the first check sees 1 > 0 and reports it; the next sees 1 > 1 and does
    // not.
    set_aside_ = r.set_aside.size();
    if (!damage.empty()) {
        // One count per damage: later cycles are judged from the store as it now is.
        ++f_.damaged;
        problem(what + ": store damaged: " + damage);
        // The level may drop here: if 40 became 0, keeping 40 would count the following cycles as
        // lost too.
        level_ = r.savelevel;
        coin_offset_ = r.levelreward - kCoinsPerLevel * r.savelevel;
        return;
    }
    // This does not return, so the level and coins are still checked.
    if (output.find("cannot be saved") != std::string::npos ||
        output.find("commit failed") != std::string::npos)
        failed_run(what + ": the game could not use its store", output);
    // Either bound can fail alone: with 12 from the last cycle and 14 acknowledged, a store at 13
    // is behind.
    if (r.savelevel < level_ || r.savelevel < acknowledged) {
        ++f_.lost;
        problem(what + ": level counter " + std::to_string(r.savelevel) +
                " is behind (last cycle " + std::to_string(level_) + ", acknowledged " +
                std::to_string(acknowledged) + ")");
    }
    // Counted when the balance moves apart from the levels, not again on every later cycle.
    if (int64_t offset = r.levelreward - kCoinsPerLevel * r.savelevel; offset != coin_offset_) {
        ++f_.coin_mismatches;
        problem(what + ": " + std::to_string(r.levelreward) + " coins for " +
                std::to_string(r.savelevel) + " levels won");
        // At 100 coins a level, 700 coins for 6 levels gives offset 100; 800 for 7 gives 100 again
        // and is not counted twice.
        coin_offset_ = offset;
    }
    // The highest level stays the bar: after 12, a store at 10 and then 11 counts as lost both
    // times.
    level_ = std::max(level_, r.savelevel);
}

void Ledger::failed_run(const std::string& what, const std::string& output) {
    ++f_.failed_runs;
    // Keeps the last 1500 bytes, where a failing run's final messages are: 2000 bytes are cut from
    // offset 500.
    problem(what + ": " + output.substr(output.size() > 1500 ? output.size() - 1500 : 0));
}

}  // namespace crashloop
