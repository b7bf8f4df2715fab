/*
 * Reads one data folder into a StoreReading without going through the game's own store code. It
 * lists the files set aside as damaged, runs SQLite's integrity check, and only when that says
 * "ok" reads the two counters from the settings table. A failure at any of the SQLite steps that
 * matter ends up as text in integrity, which makes sound() false.
 */
#include "tools/crashloop/store_check.h"

#include <sqlite3.h>

#include "platform/store.h"

namespace crashloop {
namespace {

// One int key of the settings table; false with `why` set when it holds something else.
bool read_int(sqlite3* db, const char* key, int64_t& out, std::string& why) {
    // A key with no row leaves out untouched and counts as success, so the caller's default of 0
    // stands.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT kind, value FROM settings WHERE key = ?1", -1, &st,
                           nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    int rc = sqlite3_step(st);
    bool ok = true;
    if (rc == SQLITE_ROW) {
        // The storage class is checked because sqlite3_column_int64 would quietly convert text,
        // turning "12" into 12.
        if (sqlite3_column_int64(st, 0) != 0 || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            why = std::string("\"") + key + "\" is not a whole number";
            ok = false;
        } else {
            out = sqlite3_column_int64(st, 1);
        }
    } else if (rc != SQLITE_DONE) {
        // The message is taken before finalize, which may replace it.
        why = sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(st);
    return ok;
}

}  // namespace

StoreReading read_store(const std::filesystem::path& dir) {
    StoreReading r;
    std::error_code ec;
    const std::string damaged_prefix = std::string(platform::Store::kFileName) + ".damaged-";
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(damaged_prefix, 0) == 0)
            r.set_aside.push_back(e.path());

    const std::filesystem::path file = dir / platform::Store::kFileName;
    if (!std::filesystem::exists(file, ec)) {
        r.integrity = "ok";  // killed before the store was made: nothing to lose yet
        return r;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        r.integrity = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "no memory");
        // A failed open can still hand back a handle that must be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return r;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        r.integrity = sqlite3_errmsg(db);
    } else {
        // A sound database gives the single row "ok"; otherwise the first row, which describes a
        // problem, is enough. The text is copied into integrity before finalize frees it.
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            r.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            r.integrity = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    if (r.integrity == "ok") {
        // A store killed after it was made but before its table was is an empty store.
        bool has_table = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'settings'", -1, &st,
                               nullptr) == SQLITE_OK) {
            has_table = sqlite3_step(st) == SQLITE_ROW;
            sqlite3_finalize(st);
        }
        std::string why;
        // The || stops at the first bad key, so why describes that one and replaces "ok".
        if (has_table && (!read_int(db, "savelevel", r.savelevel, why) ||
                          !read_int(db, "levelreward", r.levelreward, why)))
            r.integrity = why;
    }
    sqlite3_close(db);
    return r;
}

}  // namespace crashloop
