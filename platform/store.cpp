// SQLite persistence of the settings store. WAL with synchronous=FULL, so a commit that
// returned survives a crash or power cut; every statement binds its values.
#include "platform/store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/check.h"
#include "platform/log.h"

namespace platform {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string time_stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the database and its WAL files out of the way; returns the new name.
std::filesystem::path move_aside(const std::filesystem::path& file) {
    std::filesystem::path target = file;
    target += ".damaged-" + time_stamp();
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = file;
        target += ".damaged-" + time_stamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path side_target = target;
        side_target += suffix;
        if (std::filesystem::exists(side)) std::filesystem::rename(side, side_target, ec);
    }
    return target;
}

sqlite3* open_db(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

}  // namespace

std::filesystem::path Store::default_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "mowmaze";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "mowmaze";
    return std::filesystem::current_path() / "mowmaze-data";
}

Store::Store(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

Store::~Store() {
    if (dirty()) commit();
    sqlite3_close(db_);
}

std::unique_ptr<Store> Store::open_in_memory() {
    std::string error;
    sqlite3* db = open_db(":memory:", error);
    MM_CHECK(db, "an in-memory database always opens");
    std::unique_ptr<Store> s(new Store(db, ":memory:"));
    MM_CHECK(s->load(error), "schema of a fresh in-memory database");
    return s;
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot use data folder " + dir.string() + ": " +
                (ec ? ec.message() : std::string("not a folder"));
        return nullptr;
    }
    std::filesystem::path file = dir / kFileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        sqlite3* db = open_db(file, why);
        if (db) {
            std::unique_ptr<Store> s(new Store(db, file));
            if (s->load(why)) return s;
            s.reset();
        }
        if (attempt == 0 && std::filesystem::exists(file)) {
            // A file we cannot read is kept for inspection, never silently emptied.
            std::filesystem::path aside = move_aside(file);
            log_error("settings store " + file.string() + " is damaged (" + why +
                      "); moved it to " + aside.string() + " and started with empty settings");
            continue;
        }
        error = "cannot open settings store " + file.string() + ": " + why;
        return nullptr;
    }
    error = "cannot open settings store " + file.string();
    return nullptr;
}

bool Store::load(std::string& error) {
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        return false;
    };
    // journal_mode answers with a row, so it goes through exec like the rest.
    if (path_ != ":memory:" && !exec(db_, "PRAGMA journal_mode=WAL")) return fail();
    if (!exec(db_, "PRAGMA synchronous=FULL")) return fail();
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return fail();
    bool ok =
        sqlite3_step(check) == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
        error = "integrity check failed";
        return false;
    }
    if (!exec(db_,
              "CREATE TABLE IF NOT EXISTS settings ("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"))
        return fail();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &st, nullptr) !=
        SQLITE_OK)
        return fail();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        sqlite3_column_bytes(st, 0));
        switch (sqlite3_column_int(st, 1)) {
            case kInt:
                values_[key] = static_cast<int32_t>(sqlite3_column_int(st, 2));
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                           sqlite3_column_bytes(st, 2));
                break;
            }
            default:
                log_error("settings store: key " + key + " has an unknown type; ignored");
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail();
    return true;
}

template <class T>
const T* Store::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int32_t Store::get_int(std::string_view key, int32_t fallback) const {
    const int32_t* v = find<int32_t>(key);
    return v ? *v : fallback;
}

float Store::get_float(std::string_view key, float fallback) const {
    const float* v = find<float>(key);
    return v ? *v : fallback;
}

std::string Store::get_string(std::string_view key, std::string_view fallback) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(fallback);
}

bool Store::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<Store::Kind> Store::kind_of(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return static_cast<Kind>(it->second.index());  // the variant's order is Kind's order
}

void Store::set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void Store::set_int(std::string_view key, int32_t value) {
    set(key, value);
}
void Store::set_float(std::string_view key, float value) {
    set(key, value);
}
void Store::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Store::commit() {
    if (dirty_.empty()) return true;
    auto failed = [&](sqlite3_stmt* st) {
        sqlite3_finalize(st);
        if (!commit_failing_)
            log_error(std::string("settings store: commit failed: ") + sqlite3_errmsg(db_));
        commit_failing_ = true;
        exec(db_, "ROLLBACK");
        return false;
    };
    if (!exec(db_, "BEGIN IMMEDIATE")) return failed(nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                           "value = excluded.value",
                           -1, &st, nullptr) != SQLITE_OK)
        return failed(nullptr);
    for (const std::string& key : dirty_) {
        const Value& v = values_.find(key)->second;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<int32_t>(&v))
            sqlite3_bind_int(st, 3, *i);
        else if (auto* f = std::get_if<float>(&v))
            sqlite3_bind_double(st, 3, *f);
        else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(st) != SQLITE_DONE) return failed(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (!exec(db_, "COMMIT")) return failed(nullptr);
    dirty_.clear();
    if (commit_failing_) log_info("settings store: commits work again");
    commit_failing_ = false;
    return true;
}

}  // namespace platform
