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

namespace platform {

class Store {
  public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) the store in `dir`. A damaged database is moved aside with a time
    // stamp and an error line, and an empty store is used. Returns nullptr with `error`
    // set when the folder cannot be used at all.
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

    bool dirty() const { return !dirty_.empty(); }
    // Makes every write so far durable. Returns false (and keeps the changes for the next
    // try) when the database refuses.
    bool commit();

    const std::filesystem::path& path() const { return path_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    Store(sqlite3* db, std::filesystem::path path);
    bool load(std::string& error);
    void set(std::string_view key, Value v);
    template <class T>
    const T* find(std::string_view key) const;

    sqlite3* db_;
    std::filesystem::path path_;
    Map values_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    bool commit_failing_ = false;
};

}  // namespace platform
