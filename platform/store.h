// The settings store: one flat namespace of string keys holding an int, a float or a
// string, kept in SQLite. Reads and writes work on memory and are visible at once;
// commit() writes every change since the last commit in one transaction (the engine calls
// it at the end of each frame in which something changed, and at quit).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Store {
  public:
    static constexpr const char* kFileName = "settings.db";

    static constexpr const char* kLockName = "settings.db.lock";

    // Opens (or creates) the store in `dir` and holds an advisory lock on `dir`/kLockName
    // for its lifetime (the OS drops it when the process ends, also on a crash).
    // Only a file SQLite reports as damaged (not a database, corrupt, failed integrity
    // check) is moved aside with a time stamp, and an empty store is used. A store that is
    // busy is waited for; one that cannot be written (full disk, read-only file or folder,
    // still busy) is left untouched: its values are read where possible, an error line
    // says progress cannot be saved, and the run keeps its changes in memory only.
    // Returns nullptr with `error` set when the folder cannot be used at all or another
    // process holds its lock.
    static std::unique_ptr<Store> open(const std::filesystem::path& dir, std::string& error);
    // A store that lives in memory only (tests that do not look at persistence).
    static std::unique_ptr<Store> open_in_memory();
    // $XDG_DATA_HOME/mowmaze, else ~/.local/share/mowmaze.
    static std::filesystem::path default_dir();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A read of a missing key, or of a key written with another type, gives the default.
    int32_t get_int(std::string_view key, int32_t fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    bool has_key(std::string_view key) const;
    enum class Kind { Int, Float, String };
    // The type a key was last written with; nothing when it is absent.
    std::optional<Kind> kind_of(std::string_view key) const;

    void set_int(std::string_view key, int32_t value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    // Adds to an int key (a missing or non-int key counts as `fallback`), stopping at the
    // ends of the int range instead of wrapping; returns the new value.
    int32_t add_int(std::string_view key, int32_t delta, int32_t fallback = 0);

    bool dirty() const { return !dirty_.empty(); }
    // Makes every write so far durable. Returns false (and keeps the changes for the next
    // try) when the database refuses.
    bool commit();
    // How many commits wrote something so far (a backend that copies the file elsewhere
    // after each write watches it).
    uint64_t commits() const { return commits_; }

    const std::filesystem::path& path() const { return path_; }
    // Why changes cannot be saved in this run (the store is read-only, the disk is full...);
    // empty when they can.
    const std::string& unsaved_reason() const { return unsaved_; }
    // Why the last commit failed; empty once one succeeded.
    const std::string& commit_error() const { return commit_error_; }
    // An int key as the file on disk holds it (what a crash now would leave), read through a
    // connection of its own; nothing when the file or the key cannot be read.
    std::optional<int32_t> int_on_disk(std::string_view key) const;

  private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    enum class Mode { Write, Read };
    Store(sqlite3* db, std::filesystem::path path);
    // Reads every value; in Read mode nothing is written. Sets `damaged` when SQLite says
    // the file is not a sound database.
    bool load(Mode mode, std::string& error, bool& damaged);
    void set(std::string_view key, Value v);
    template <class T>
    const T* find(std::string_view key) const;

    // Steps the statement of `sql` prepared at its first use and kept (a level build commits
    // a few values, and parsing the SQL again cost more than writing them).
    bool step_kept(sqlite3_stmt*& st, const char* sql);

    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* end_ = nullptr;
    std::filesystem::path path_;
    Map values_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    bool commit_failing_ = false;
    std::string commit_error_;
    std::string unsaved_;
    int lock_fd_ = -1;
    // Whether the folder's lock file is still the one this store locked (not deleted or put
    // back by someone else, which would let a second copy of the game in).
    bool lock_still_held() const;
    uint64_t commits_ = 0;
};

}  // namespace platform
