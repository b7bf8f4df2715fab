// Every shipped level is won by playing it: the real binary, headless, from a fresh store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store.h"
#include "tests/support/run_command.h"

TEST(AllLevels, AutoplayWinsAll250FromAFreshStore) {
    char tmpl[] = "/tmp/mowmaze-all-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    std::string cmd = std::string(MOWMAZE_BINARY) +
                      " --headless --autoplay --levels 250 --seed 7 --data-dir " + dir.string() +
                      " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_NE(out.find("level 1 won: 1 slides"), std::string::npos);
    EXPECT_NE(out.find("250/250 levels won"), std::string::npos);

    std::string error;
    auto store = platform::Store::open(dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get_int("savelevel"), 250);
    EXPECT_EQ(store->get_int("levelreward"), 25000);
    store.reset();
    std::filesystem::remove_all(dir);
}
