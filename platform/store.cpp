// SQLite persistence of the settings store. WAL with synchronous=FULL, so a commit that
// returned survives a crash or power cut; every statement binds its values.
#include "platform/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/check.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace platform {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Moves the database and its WAL files out of the way; returns the new name, or nothing
// with `why` set when the rename is refused.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file,
                                                std::string& why) {
    std::optional<std::filesystem::path> target = set_aside(file, why, "damaged");
    if (!target) return std::nullopt;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path side_target = *target;
        side_target += suffix;
        if (std::filesystem::exists(side)) std::filesystem::rename(side, side_target, ec);
    }
    return target;
}

// A file URI of `file` that tells SQLite the file cannot change while it is open, so it
// reads without the shared-memory file a WAL database otherwise needs (a read-only folder).
std::string immutable_uri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// How long open() waits for a store another program has locked, and how long a frame's
// commit does (a frame must not stall for long; a refused commit is tried again later).
constexpr int kOpenWaitMs = 10000;
constexpr int kCommitWaitMs = 2000;

sqlite3* open_db(const std::string& name, int flags, std::string& error, bool& damaged) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        damaged = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kOpenWaitMs);
    return db;
}

// One stored row's value, checked against its kind: an int must be a 64-bit integer that
// fits 32 bits, a float a finite number in float range, a string text. Anything else is
// an error line and nothing, so the key reads as its default.
std::optional<std::variant<int32_t, float, std::string>> read_value(const std::string& key,
                                                                    sqlite3_stmt* st) {
    auto refuse = [&](const std::string& what) {
        log_error("settings store: key \"" + key + "\" " + what + "; it reads as its default");
        return std::nullopt;
    };
    int type = sqlite3_column_type(st, 2);
    int64_t kind = sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
    switch (kind) {
        case kInt: {
            if (type != SQLITE_INTEGER) return refuse("should hold a whole number but does not");
            int64_t v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return refuse("holds " + std::to_string(v) + ", outside the 32-bit range");
            return static_cast<int32_t>(v);
        }
        case kFloat: {
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                return refuse("should hold a number but does not");
            double v = sqlite3_column_double(st, 2);
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                return refuse("holds " + std::to_string(v) + ", outside the float range");
            return static_cast<float>(v);
        }
        case kString: {
            if (type != SQLITE_TEXT) return refuse("should hold text but does not");
            const unsigned char* t = sqlite3_column_text(st, 2);
            return std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, 2));
        }
        default:
            return refuse("has an unknown type");
    }
}

// Takes the data folder's advisory lock. Returns the descriptor, -1 when the folder gives
// no lock file (a read-only folder: this run cannot write there anyway), or -2 with
// `error` set when another process holds the lock.
int lock_folder(const std::filesystem::path& dir, std::string& error) {
    std::filesystem::path lock = dir / Store::kLockName;
    // Not through a link, and not blocking on a FIFO put there.
    constexpr int kSafe = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | kSafe, 0644);
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | kSafe);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e != EWOULDBLOCK) return -1;
        error = "data folder " + dir.string() +
                " is in use by another copy of the game (it holds " + lock.string() +
                "); close that one first";
        return -2;
    }
    return fd;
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
    if (dirty() && !unsaved_.empty())
        log_error("settings store: the changes of this run were not saved (" + unsaved_ + ")");
    for (sqlite3_stmt* st : {begin_, upsert_, end_})
        sqlite3_finalize(st);  // a no-op on a statement never prepared
    sqlite3_close(db_);
    if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the folder's lock
}

std::unique_ptr<Store> Store::open_in_memory() {
    std::string error;
    bool damaged = false;
    sqlite3* db = open_db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, damaged);
    MM_CHECK(db, "an in-memory database always opens");
    std::unique_ptr<Store> s(new Store(db, ":memory:"));
    MM_CHECK(s->load(Mode::Write, error, damaged), "schema of a fresh in-memory database");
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
    int lock_fd = lock_folder(dir, error);
    if (lock_fd == -2) return nullptr;
    const std::filesystem::path file = dir / kFileName;
    auto finish = [&](std::unique_ptr<Store> s) {
        s->lock_fd_ = lock_fd;
        if (!s->unsaved_.empty())
            log_error("progress cannot be saved: " + s->unsaved_ +
                      "; this run keeps its progress in memory only");
        return s;
    };

    // What stands where the store's files go and is no file (a folder, a FIFO that would
    // hang the open, a device) holds no progress: it is moved aside, with a line. A symbolic
    // link is not followed, so the store never lands outside this folder: this run then
    // keeps its progress in memory.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path p = file;
        p += suffix;
        if (standing_at(p) != Standing::Other) continue;
        const std::string kind = standing_name(p);
        std::string aside_why;
        if (std::optional<std::filesystem::path> aside = set_aside(p, aside_why))
            log_error("settings store: " + p.string() + " is " + kind +
                      ", not a file; moved it to " + aside->string());
        else
            log_error("settings store: " + p.string() + " is " + kind +
                      " and cannot be moved aside (" + aside_why + ")");
    }
    std::string why;
    const bool linked = standing_at(file) == Standing::Link;
    for (int attempt = 0; attempt < 2 && !linked; ++attempt) {
        bool damaged = false;
        why.clear();
        if (sqlite3* db = open_db(file.string(),
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                  why, damaged)) {
            std::unique_ptr<Store> s(new Store(db, file));
            if (s->load(Mode::Write, why, damaged)) {
                sqlite3_busy_timeout(db, kCommitWaitMs);
                return finish(std::move(s));
            }
        }
        if (!damaged) break;
        // Only a file SQLite calls damaged is set aside, and it is kept for inspection.
        std::string rename_error;
        std::optional<std::filesystem::path> aside = move_aside(file, rename_error);
        if (!aside) {
            why = "it is damaged (" + why + ") and cannot be moved aside (" + rename_error + ")";
            break;
        }
        log_error("settings store " + file.string() + " is damaged (" + why + "); moved it to " +
                  aside->string() + " and started with empty settings");
    }

    if (linked) why = "it is a symbolic link, which the game does not follow";
    // The file cannot be written: read what it holds, change nothing on disk.
    const std::string reason = "settings store " + file.string() + ": " + why;
    for (bool immutable : {false, true}) {
        if (linked) break;
        std::string read_why;
        bool damaged = false;
        std::string name = immutable ? immutable_uri(file) : file.string();
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | (immutable ? SQLITE_OPEN_URI : 0);
        if (!std::filesystem::exists(file)) break;
        if (sqlite3* db = open_db(name, flags, read_why, damaged)) {
            std::unique_ptr<Store> s(new Store(db, file));
            if (s->load(Mode::Read, read_why, damaged)) {
                s->unsaved_ = reason;
                return finish(std::move(s));
            }
        }
    }
    bool damaged = false;
    sqlite3* db = open_db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why, damaged);
    MM_CHECK(db, "an in-memory database always opens");
    std::unique_ptr<Store> s(new Store(db, file));
    MM_CHECK(s->load(Mode::Write, why, damaged), "schema of a fresh in-memory database");
    s->unsaved_ = reason + " (its values could not be read either)";
    return finish(std::move(s));
}

bool Store::load(Mode mode, std::string& error, bool& damaged) {
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        int rc = sqlite3_errcode(db_);
        damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        return false;
    };
    // A file opened for writing may still be read-only (its mode, the folder's).
    if (mode == Mode::Write && path_ != ":memory:" && sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    if (mode == Mode::Write) {
        // journal_mode answers with a row, so it goes through exec like the rest.
        if (path_ != ":memory:" && !exec(db_, "PRAGMA journal_mode=WAL")) return fail();
        if (!exec(db_, "PRAGMA synchronous=FULL")) return fail();
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return fail();
    int rc = sqlite3_step(check);
    bool ok =
        rc == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail();
    if (!ok) {
        error = "integrity check failed";
        damaged = true;
        return false;
    }
    if (mode == Mode::Write) {
        if (!exec(db_,
                  "CREATE TABLE IF NOT EXISTS settings ("
                  "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"))
            return fail();
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &st, nullptr) !=
        SQLITE_OK) {
        // A read-only file that never got its table holds nothing yet.
        if (mode == Mode::Read &&
            std::string_view(sqlite3_errmsg(db_)).find("no such table") != std::string_view::npos)
            return true;
        return fail();
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        sqlite3_column_bytes(st, 0));
        if (std::optional<Value> v = read_value(key, st)) values_[key] = std::move(*v);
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
int32_t Store::add_int(std::string_view key, int32_t delta, int32_t fallback) {
    int64_t sum = int64_t{get_int(key, fallback)} + delta;
    auto v = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    set(key, v);
    return v;
}
void Store::set_float(std::string_view key, float value) {
    set(key, value);
}
void Store::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Store::step_kept(sqlite3_stmt*& st, const char* sql) {
    if (!st &&
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        return false;
    bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return done;
}

std::optional<int32_t> Store::int_on_disk(std::string_view key) const {
    if (path_ == ":memory:" || standing_at(path_) != Standing::File) return std::nullopt;
    std::string why;
    bool damaged = false;
    sqlite3* db =
        open_db(path_.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, why, damaged);
    if (!db) return std::nullopt;
    std::optional<int32_t> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1 AND kind = ?2", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, kInt);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(st, 0);
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max())
                out = static_cast<int32_t>(v);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

bool Store::lock_still_held() const {
    if (lock_fd_ < 0) return true;  // a folder that gives no lock file: nothing to lose
    struct stat held {
    }, there{};
    const std::filesystem::path lock = path_.parent_path() / kLockName;
    return ::fstat(lock_fd_, &held) == 0 && ::lstat(lock.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

bool Store::commit() {
    if (dirty_.empty()) return true;
    if (!unsaved_.empty()) return false;  // said once at open; the changes stay in memory
    // Two copies of the game must never both write: once the lock file this run holds is
    // gone from the folder, another copy may have taken the folder, and this one stops.
    if (!lock_still_held()) {
        unsaved_ = "the data folder's lock file " + (path_.parent_path() / kLockName).string() +
                   " was removed while the game ran, so another copy may be using the folder";
        log_error("settings store: " + unsaved_ + "; this run saves nothing more");
        return false;
    }
    auto failed = [&](sqlite3_stmt* st) {
        if (st) sqlite3_reset(st);
        commit_error_ = sqlite3_errmsg(db_);
        if (!commit_failing_)
            log_error("settings store: commit failed: " + commit_error_ +
                      "; progress is kept in memory and saved once writing works again");
        commit_failing_ = true;
        exec(db_, "ROLLBACK");
        return false;
    };
    if (!step_kept(begin_, "BEGIN IMMEDIATE")) return failed(nullptr);
    if (!upsert_ &&
        sqlite3_prepare_v3(db_,
                           "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                           "value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
        return failed(nullptr);
    sqlite3_stmt* st = upsert_;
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
    // The bound texts point into values_: let go of them before the values can change.
    sqlite3_clear_bindings(st);
    if (!step_kept(end_, "COMMIT")) return failed(nullptr);
    dirty_.clear();
    ++commits_;
    if (commit_failing_) log_info("settings store: commits work again");
    commit_failing_ = false;
    commit_error_.clear();
    return true;
}

}  // namespace platform
