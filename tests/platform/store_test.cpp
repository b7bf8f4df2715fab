// The settings store on a real SQLite file: typed values, persistence, frame commits,
// crash safety and damaged files.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::Store;

namespace {

// A second connection to the same database file, as another process would hold it.
class OtherConnection {
  public:
    explicit OtherConnection(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The value stored under `key` as this connection reads it, or nothing.
    std::optional<int> read_int(const char* key) {
        sqlite3_stmt* st = nullptr;
        std::optional<int> out;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &st,
                               nullptr) != SQLITE_OK)
            return out;
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return out;
    }
    std::string integrity() {
        sqlite3_stmt* st = nullptr;
        std::string out = "cannot ask";
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

class StoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<Store> open() {
        std::string error;
        auto s = Store::open(dir, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    test::TempDir temp{"mowmaze-store"};
    const fs::path& dir = temp.path();
    platform::LogCapture log;
};

TEST_F(StoreTest, TypedValuesDefaultsAndPersistence) {
    {
        auto s = open();
        EXPECT_EQ(s->get_int("savelevel"), 0);
        EXPECT_EQ(s->get_int("savelevel", 7), 7);
        EXPECT_EQ(s->get_float("Music"), 0.0f);
        EXPECT_EQ(s->get_string("KorviRewardAdsWaitTimer"), "");
        EXPECT_FALSE(s->has_key("Chatacter0"));

        s->set_int("savelevel", 199);
        s->set_float("Music", 0.25f);
        s->set_string("KorviRewardAdsWaitTimer", "12/22/2026 20:31:05");
        s->set_int("Chatacter0", 1);
        s->set_int("chatacter0", 5);  // keys are case-sensitive
        s->set_string("quote", "it's \"1\"; DROP TABLE settings; --");
        // Visible at once, before any commit.
        EXPECT_EQ(s->get_int("savelevel"), 199);
        EXPECT_TRUE(s->has_key("Chatacter0"));
        EXPECT_TRUE(s->commit());
        s->set_int("savelevel", 200);  // written, not committed: the destructor commits
    }
    auto s = open();
    EXPECT_EQ(s->get_int("savelevel"), 200);
    EXPECT_EQ(s->get_float("Music"), 0.25f);
    EXPECT_EQ(s->get_string("KorviRewardAdsWaitTimer"), "12/22/2026 20:31:05");
    EXPECT_EQ(s->get_int("Chatacter0"), 1);
    EXPECT_EQ(s->get_int("chatacter0"), 5);
    EXPECT_EQ(s->get_string("quote"), "it's \"1\"; DROP TABLE settings; --");
    // A read with another type than the write gives the read's default.
    EXPECT_EQ(s->get_float("savelevel", 1.5f), 1.5f);
    EXPECT_EQ(s->get_string("Music", "none"), "none");
    EXPECT_EQ(s->get_int("quote", -1), -1);
    // A key can change type by being written again.
    s->set_float("savelevel", 3.0f);
    EXPECT_EQ(s->get_int("savelevel"), 0);
    EXPECT_EQ(s->get_float("savelevel"), 3.0f);
}

TEST_F(StoreTest, EngineCommitsAtTheEndOfAFrameThatWrote) {
    platform::Engine engine({open()});
    Store& s = engine.store();
    OtherConnection other(dir / Store::kFileName);
    s.set_int("levelreward", 100);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(other.read_int("levelreward"), std::nullopt);  // in memory only, so far
    engine.step(1.0f / 60);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(other.read_int("levelreward"), 100);  // another connection sees it
    engine.step(1.0f / 60);                         // a frame that wrote nothing
    EXPECT_FALSE(s.dirty());
}

TEST_F(StoreTest, ACommitRefusedByALockKeepsEveryWriteForTheNextTry) {
    platform::Engine engine({open()});
    Store& s = engine.store();
    s.set_int("savelevel", 1);
    engine.step(1.0f / 60);
    ASSERT_FALSE(s.dirty());

    OtherConnection other(dir / Store::kFileName);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // holds the write lock
    s.set_int("savelevel", 2);
    engine.step(1.0f / 60);  // the frame's commit waits out the lock and gives up
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.get_int("savelevel"), 2);  // still what the game reads
    EXPECT_EQ(log.count("settings store: commit failed"), 1);
    s.set_int("levelreward", 100);
    EXPECT_FALSE(s.commit());  // refused again, and told once only
    EXPECT_EQ(log.count("settings store: commit failed"), 1);
    EXPECT_EQ(other.read_int("savelevel"), 1);

    ASSERT_TRUE(other.exec("ROLLBACK"));
    engine.step(1.0f / 60);  // the next frame's commit carries both writes
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(log.contains("settings store: commits work again"));
    EXPECT_EQ(other.read_int("savelevel"), 2);
    EXPECT_EQ(other.read_int("levelreward"), 100);
}

TEST_F(StoreTest, KilledWriterLosesNothingCommitted) {
    // A child runs frames that each write a counter, reports every finished frame (whose
    // commit has returned) on a pipe, and is killed with SIGKILL at once.
    for (int cycle = 0; cycle < 200; ++cycle) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            std::string error;
            auto store = Store::open(dir, error);
            if (!store) _exit(3);
            platform::Engine engine({std::move(store)});
            int base = engine.store().get_int("counter");
            for (int i = 1;; ++i) {
                engine.store().set_int("counter", base + i);
                engine.store().set_string("trail", std::string(static_cast<size_t>(i % 50), 'x'));
                engine.step(1.0f / 60);
                int32_t acked = base + i;
                if (write(fds[1], &acked, sizeof acked) != sizeof acked) _exit(4);
            }
        }
        close(fds[1]);
        int32_t acked = -1, v;
        int reads = 1 + cycle % 4;  // kill after a varying number of frames
        for (int r = 0; r < reads; ++r) {
            // A child that hangs must not hang the test: wait at most ten seconds a frame.
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 10000) != 1 || read(fds[0], &v, sizeof v) != sizeof v) break;
            acked = v;
        }
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_GE(acked, 0) << "child failed or hung, status " << status;
        EXPECT_EQ(OtherConnection(dir / Store::kFileName).integrity(), "ok");

        auto s = open();
        ASSERT_GE(s->get_int("counter"), acked) << "cycle " << cycle;
    }
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndTheStoreStarts) {
    {
        std::ofstream f(dir / Store::kFileName, std::ios::binary);
        f << std::string(8192, '\x5a');  // not a database
    }
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->has_key("savelevel"));
    s->set_int("savelevel", 3);
    EXPECT_TRUE(s->commit());
    EXPECT_TRUE(log.contains("is damaged"));

    int aside = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(fs::file_size(e.path()), 8192u);  // kept as it was
        }
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(StoreTest, UnusableFolderIsAClearError) {
    std::ofstream(dir / "file") << "x";
    std::string error;
    EXPECT_EQ(Store::open(dir / "file" / "sub", error), nullptr);
    EXPECT_NE(error.find("cannot use data folder"), std::string::npos) << error;
}

TEST(StoreDefaults, DataFolderFollowsXdg) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(Store::default_dir(), fs::path("/tmp/xdg-test/mowmaze"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::default_dir().filename(), "mowmaze");
    EXPECT_NE(Store::default_dir().string().find(".local/share"), std::string::npos);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
