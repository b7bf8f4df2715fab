// Reads a data folder's settings store the way an outside tool would: SQLite directly,
// read-only, so the check changes nothing the next start of the game sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace crashloop {

struct StoreReading {
    // "ok" when PRAGMA integrity_check says so (also for a folder with no store yet),
    // otherwise what it said or why the file could not be read.
    std::string integrity;
    // The level counter and the coin balance; 0 when absent, as the game reads them.
    int64_t savelevel = 0;
    int64_t levelreward = 0;
    // Files the game moved aside as damaged (settings.db.damaged-*).
    std::vector<std::filesystem::path> set_aside;

    bool sound() const { return integrity == "ok" && set_aside.empty(); }
};

StoreReading read_store(const std::filesystem::path& dir);

// The figure every crash loop checks: coins paid for won levels. A win pays 100 coins when
// Continue is pressed, in the same frame (so the same commit) as the level counter moves on;
// autoplay buys nothing, so from an empty store the balance is always 100 per level.
constexpr int64_t kCoinsPerLevel = 100;

}  // namespace crashloop
