// The store never throws an intact file away: only a file SQLite calls damaged is moved
// aside; a busy, read-only or full store is left as it was and the run goes on in memory;
// a second process on the same data folder is refused; stored numbers are range-checked.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "platform/log.h"
#include "platform/store.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::Store;

namespace {

// Root writes through any file mode, so a read-only file or folder only stops a process
// that is not root: then the check runs as user "nobody".
constexpr uid_t kNobody = 65534;
bool as_root() {
    return geteuid() == 0;
}

std::string read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The names in `dir` that start with "settings.db.damaged".
int moved_aside(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.damaged", 0) == 0) ++n;
    return n;
}

void sql(const fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg), SQLITE_OK)
        << (msg ? msg : "") << " in " << text;
    sqlite3_free(msg);
    sqlite3_close(db);
}

// A store in `dir` holding savelevel 7 and 300 coins, closed cleanly.
void seed_store(const fs::path& dir) {
    std::string error;
    auto s = Store::open(dir, error);
    ASSERT_TRUE(s) << error;
    s->set_int("savelevel", 7);
    s->set_int("levelreward", 300);
    ASSERT_TRUE(s->commit());
}

// Runs `check` in a child process (as "nobody" when the test runs as root, after `prepare`
// in the child) and returns what it reported: empty when every check held.
std::string in_child(const std::function<void()>& prepare,
                     const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prepare();
        std::string out;
        if (as_root() && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            out = "cannot become nobody";
        else
            out = check();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += " [child ended with status " + std::to_string(status) + "]";
    return out;
}

}  // namespace

class StoreKeepTest : public ::testing::Test {
  protected:
    StoreKeepTest() {
        fs::permissions(dir, fs::perms::all);  // "nobody" must reach it
    }
    ~StoreKeepTest() override {
        // Put the folder back so it can be removed whatever a test left.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::all, ec);
    }
    fs::path file() const { return dir / Store::kFileName; }
    test::TempDir temp{"mowmaze-keep"};
    const fs::path& dir = temp.path();
    platform::LogCapture log;
};

// A store that cannot be written is read, left byte for byte as it was, never moved aside,
// and the run is told once that its progress cannot be saved.
TEST_F(StoreKeepTest, AStoreThatCannotBeWrittenIsKeptAndReadAndTheRunGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> prepare;  // run in the child before checks
    };
    const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms ro_dir =
        ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {
        {"read-only file", [&](const fs::path& d) { fs::permissions(d / Store::kFileName, ro); }},
        {"read-only folder", [&](const fs::path& d) { fs::permissions(d, ro_dir); }},
        {"read-only file and folder",
         [&](const fs::path& d) {
             fs::permissions(d / Store::kFileName, ro);
             fs::permissions(d, ro_dir);
         }},
        {"full disk",
         [](const fs::path&) {
             // Writes past 8 KiB fail as on a full disk (EFBIG instead of a signal).
             signal(SIGXFSZ, SIG_IGN);
             rlimit r{8192, 8192};
             setrlimit(RLIMIT_FSIZE, &r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "case");
        fs::path d = dir / "case";
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all);
        seed_store(d);
        fs::permissions(d / Store::kFileName, fs::perms::all);
        std::string before = read_bytes(d / Store::kFileName);
        ASSERT_FALSE(before.empty());

        std::string report = in_child([&] { c.prepare(d); },
                                      [&]() -> std::string {
                                          platform::LogCapture child_log;
                                          std::string error;
                                          std::string out;
                                          {
                                              auto s = Store::open(d, error);
                                              if (!s) return "open refused: " + error;
                                              if (s->get_int("savelevel") != 7)
                                                  out += " savelevel not read;";
                                              if (s->get_int("levelreward") != 300)
                                                  out += " coins not read;";
                                              s->set_int("savelevel", 8);
                                              if (s->get_int("savelevel") != 8)
                                                  out += " write not kept in memory;";
                                              if (s->commit()) out += " commit claimed success;";
                                          }
                                          if (child_log.count("progress cannot be saved") != 1)
                                              out += " no single 'progress cannot be saved' line;";
                                          if (child_log.contains("moved it"))
                                              out += " claims the file was moved;";
                                          if (child_log.contains("commit failed"))
                                              out += " commit-failed line instead;";
                                          return out;
                                      });
        EXPECT_EQ(report, "");
        EXPECT_EQ(moved_aside(d), 0);
        EXPECT_TRUE(fs::exists(d / Store::kFileName));
        EXPECT_EQ(read_bytes(d / Store::kFileName), before) << "the store file was changed";
        fs::permissions(d, fs::perms::all);
        fs::permissions(d / Store::kFileName, fs::perms::all);
        std::string error;
        auto again = Store::open(d, error);  // writable again: the progress is all there
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->get_int("savelevel"), 7);
    }
}

TEST_F(StoreKeepTest, OnlyAFileSqliteCallsDamagedIsMovedAside) {
    seed_store(dir);
    {  // Zero the middle of the table's page: the header is intact, the b-tree is not.
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 8);
        std::string zeros(4000, '\0');
        f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    std::string error;
    auto s = Store::open(dir, error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->has_key("savelevel"));
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_EQ(moved_aside(dir), 1);
    s->set_int("savelevel", 1);
    EXPECT_TRUE(s->commit());
}

TEST_F(StoreKeepTest, ABusyStoreIsWaitedForNotMovedAside) {
    seed_store(dir);
    // Another program holds the whole file for longer than a frame's commit waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "UPDATE settings SET value = 9 WHERE key = 'savelevel'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    std::string error;
    auto s = Store::open(dir, error);
    release.join();
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->get_int("savelevel"), 9);  // what the other program committed
    EXPECT_EQ(moved_aside(dir), 0);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(StoreKeepTest, ASecondProcessOnTheFolderIsRefusedUntilTheFirstEnds) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::string error;
        auto s = Store::open(dir, error);
        char ok = s ? 1 : 0;
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        pause();  // holds the store until killed
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(ok, 1);

    std::string error;
    EXPECT_EQ(Store::open(dir, error), nullptr);
    EXPECT_NE(error.find("data folder " + dir.string() + " is in use"), std::string::npos) << error;
    EXPECT_EQ(moved_aside(dir), 0);

    kill(first, SIGKILL);  // a crash: the OS drops the lock
    waitpid(first, nullptr, 0);
    error.clear();
    auto s = Store::open(dir, error);
    EXPECT_TRUE(s) << error;
}

// --- The game binary ------------------------------------------------------------------------

class StoreBinaryTest : public StoreKeepTest {
  protected:
    std::string game(const std::string& data, int frames = 30) const {
        return std::string(MOWMAZE_BUILD_DIR "/mowmaze --headless --frames ") +
               std::to_string(frames) + " --data-dir " + data;
    }
};

TEST_F(StoreBinaryTest, ASecondCopyOnOneDataFolderRefusesToStart) {
    std::string error;
    auto first = Store::open(dir, error);  // this process is the first copy
    ASSERT_TRUE(first) << error;
    first->set_int("savelevel", 5);
    ASSERT_TRUE(first->commit());
    auto r = test::run_command(game(dir.string()));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("data folder " + dir.string() + " is in use"), std::string::npos)
        << r.output;
    EXPECT_EQ(first->get_int("savelevel"), 5);
    first.reset();
    r = test::run_command(game(dir.string()));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(StoreBinaryTest, AReadOnlyOrFullStoreIsToldAtStartAndKept) {
    // setpriv runs the game as "nobody" when this test runs as root (see as_root).
    std::string who = as_root() ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    struct Case {
        const char* name;
        std::string before_run;  // shell commands on the data folder {D}
    };
    const Case cases[] = {
        {"read-only file", "chmod a-w {D}/settings.db && " + who},
        {"read-only folder", "chmod a-w {D} && " + who},
        {"full disk", "trap '' XFSZ; ulimit -f 16; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path d = dir / "case";
        fs::remove_all(d);
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all);
        seed_store(d);
        fs::permissions(d / Store::kFileName, fs::perms::all);
        std::string before = read_bytes(d / Store::kFileName);
        std::string command = c.before_run + game(d.string(), 200);
        // One pass from left to right: the folder's own name may hold anything.
        for (size_t at = 0; (at = command.find("{D}", at)) != std::string::npos;
             at += d.string().size())
            command.replace(at, 3, d.string());
        auto r = test::run_command(command);
        fs::permissions(d, fs::perms::all);
        fs::permissions(d / Store::kFileName, fs::perms::all);
        // The run plays on and exits normally; the player is told first thing.
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("progress cannot be saved: settings store " +
                                (d / Store::kFileName).string()),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("commit failed"), std::string::npos) << r.output;
        EXPECT_EQ(moved_aside(d), 0);
        EXPECT_EQ(read_bytes(d / Store::kFileName), before);
    }
}

// --- Stored numbers -------------------------------------------------------------------------

TEST_F(StoreKeepTest, StoredValuesOutOfRangeOrOfTheWrongTypeReadAsTheDefault) {
    seed_store(dir);
    struct Case {
        const char* key;
        const char* kind_and_value;  // SQL for the row's kind and value
        bool kept;                   // whether the value is read
    };
    const Case cases[] = {
        {"i_max", "0, 2147483647", true},
        {"i_min", "0, -2147483648", true},
        {"i_big", "0, 1000000000000", false},
        {"i_over", "0, 2147483648", false},
        {"i_under", "0, -2147483649", false},
        {"i_text", "0, 'seven'", false},
        {"i_real", "0, 2.5", false},
        {"i_null", "0, NULL", false},
        {"f_real", "1, 0.5", true},
        {"f_int", "1, 1", true},
        {"f_huge", "1, 1e300", false},
        {"f_text", "1, 'loud'", false},
        {"s_text", "2, 'hello'", true},
        {"s_int", "2, 5", false},
        {"kind_huge", "4294967296, 5", false},
        {"kind_text", "'int', 5", false},
    };
    std::string rows;
    for (const Case& c : cases)
        rows +=
            "INSERT INTO settings VALUES('" + std::string(c.key) + "', " + c.kind_and_value + ");";
    sql(file(), rows);
    log.clear();
    std::string error;
    auto s = Store::open(dir, error);
    ASSERT_TRUE(s) << error;
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s->has_key(c.key), c.kept);
        if (!c.kept) {
            ++refused;
            EXPECT_EQ(s->get_int(c.key, -7), -7);
            EXPECT_EQ(log.count("key \"" + std::string(c.key) + "\""), 1);
        }
    }
    EXPECT_EQ(log.errors(), refused);
    EXPECT_EQ(s->get_int("i_max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s->get_int("i_min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s->get_float("f_real"), 0.5f);
    EXPECT_EQ(s->get_float("f_int"), 1.0f);
    EXPECT_EQ(s->get_string("s_text"), "hello");
    EXPECT_EQ(s->get_int("savelevel"), 7);  // the good rows around them are all read
}
