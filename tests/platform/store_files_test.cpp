// What the settings store meets in its data folder instead of its file: a FIFO (which would
// hang the open), a folder, links that would take it outside the folder. It never hangs,
// never writes through a link, and says what it did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log.h"
#include "platform/store.h"
#include "tests/support/temp_dir.h"

using platform::Store;

namespace {

struct Standing {
    const char* name;
    std::function<void(const std::filesystem::path& dir, const std::filesystem::path& outside)>
        make;
    bool kept_on_disk;  // the progress is saved in the folder (else: in memory only)
    const char* says;
};

}  // namespace

TEST(StoreFiles, WhatStandsWhereTheStoreGoesNeitherHangsNorRedirectsIt) {
    const Standing cases[] = {
        {"a FIFO as the store",
         [](auto& dir, auto&) { ASSERT_EQ(mkfifo((dir / "settings.db").c_str(), 0600), 0); }, true,
         "is a FIFO, not a file; moved it to"},
        {"a FIFO as its log",
         [](auto& dir, auto&) { ASSERT_EQ(mkfifo((dir / "settings.db-wal").c_str(), 0600), 0); },
         true, "is a FIFO, not a file; moved it to"},
        {"a folder as the store",
         [](auto& dir, auto&) { std::filesystem::create_directories(dir / "settings.db" / "x"); },
         true, "is a folder, not a file; moved it to"},
        {"a dangling link",
         [](auto& dir, auto& outside) {
             std::filesystem::create_symlink(outside / "elsewhere.db", dir / "settings.db");
         },
         false, "symbolic link, which the game does not follow"},
        {"a link to a file outside",
         [](auto& dir, auto& outside) {
             std::ofstream(outside / "elsewhere.db") << "someone else's file";
             std::filesystem::create_symlink(outside / "elsewhere.db", dir / "settings.db");
         },
         false, "symbolic link, which the game does not follow"},
    };
    for (const Standing& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("mowmaze-store-files"), outside("mowmaze-outside");
        c.make(dir.path(), outside.path());
        platform::LogCapture log;
        {
            std::string error;
            std::unique_ptr<Store> s = Store::open(dir.path(), error);
            ASSERT_TRUE(s) << error;
            EXPECT_TRUE(log.contains(c.says)) << "no line says what stood there";
            s->set_int("savelevel", 7);
            EXPECT_EQ(s->commit(), c.kept_on_disk);
        }
        std::string error;
        std::unique_ptr<Store> again = Store::open(dir.path(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->get_int("savelevel", 0), c.kept_on_disk ? 7 : 0);
        // Nothing was made or changed outside the folder.
        if (std::filesystem::exists(outside.path() / "elsewhere.db")) {
            std::ifstream in(outside.path() / "elsewhere.db");
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(text, "someone else's file");
        }
        EXPECT_FALSE(std::filesystem::exists(outside.path() / "elsewhere.db-wal"));
    }
}

// The lock file deleted while a game runs lets a second copy in: the first then stops writing
// (with a line) rather than overwrite the second's progress.
TEST(StoreFiles, AGameWhoseLockFileWasRemovedStopsWriting) {
    test::TempDir dir("mowmaze-lock");
    platform::LogCapture log;
    std::string error;
    std::unique_ptr<Store> first = Store::open(dir.path(), error);
    ASSERT_TRUE(first) << error;
    first->set_int("savelevel", 3);
    ASSERT_TRUE(first->commit());
    std::filesystem::remove(dir.path() / Store::kLockName);
    std::unique_ptr<Store> second = Store::open(dir.path(), error);
    ASSERT_TRUE(second) << error << " (the lock is gone: a second copy gets in)";
    second->set_int("savelevel", 9);
    ASSERT_TRUE(second->commit());
    first->set_int("savelevel", 4);
    EXPECT_FALSE(first->commit());
    EXPECT_TRUE(log.contains("was removed while the game ran")) << "no line says why";
    first.reset();
    second.reset();
    std::unique_ptr<Store> after = Store::open(dir.path(), error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(after->get_int("savelevel", 0), 9);
}
