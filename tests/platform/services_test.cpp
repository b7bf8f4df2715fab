// Resources by extension-less path and the application services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/application.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(Resources, LoadsByPathWithoutExtension) {
    test::TempDir temp("mowmaze-assets");
    const fs::path& root = temp.path();
    fs::create_directories(root / "Korvi");
    std::ofstream(root / "Korvi" / "KorviMaskWordData.txt") << "word1\nword2\n";
    std::ofstream(root / "secret.txt") << "outside";
    // The folder is given with a trailing ".." that leads back to the root, so an unnormalized
    // base must still find files by paths starting with "Korvi/".
    platform::Resources res(root / "Korvi" / "..");

    EXPECT_EQ(res.load_text("Korvi/KorviMaskWordData"), "word1\nword2\n");
    EXPECT_EQ(res.load_text("Korvi/Missing"), std::nullopt);
    EXPECT_EQ(res.load_text("Nowhere/KorviMaskWordData"), std::nullopt);
    EXPECT_EQ(res.load_text(""), std::nullopt);
    platform::Resources inner(root / "Korvi");
    // secret.txt really exists one level up, so an empty result here means the path was refused,
    // not that the file was missing.
    EXPECT_EQ(inner.load_text("../secret"), std::nullopt);  // stays inside its folder
    // Joining an absolute path onto a base with std::filesystem discards the base, so this form
    // needs refusing as well as "..".
    EXPECT_EQ(inner.load_text((root / "secret").string()), std::nullopt);
}

TEST(Application, UrlsOpenWithoutAShellAndBadOnesAreRefused) {
    platform::LogCapture log;
    platform::Engine engine;
    platform::headless::install(engine);
    platform::Application& app = engine.app();
    auto a_second_later = [&] {
        for (int i = 0; i < 4; ++i)
            engine.step(0.3f);
    };
    EXPECT_TRUE(app.open_url("https://example.com/privacy?a=1&b=$(reboot)"));
    a_second_later();
    EXPECT_TRUE(app.open_url("market://details?id=com.mowmaze.game"));
    a_second_later();
    EXPECT_FALSE(app.open_url("--help"));
    EXPECT_FALSE(app.open_url(""));
    // Only web and store pages: not a file, a script, a program's own scheme.
    for (const char* other : {"file:///etc/passwd", "javascript:alert(1)", "FILE:///x",
                              "intent://x#Intent;end", "data:text/html,x", "ftp://x/y"})
        EXPECT_FALSE(app.open_url(other)) << other;
    EXPECT_TRUE(app.open_url("HTTPS://example.com/caps"));
    // Fifty presses within a second open one page.
    for (int i = 0; i < 50; ++i)
        app.open_url("https://example.com/again");
    EXPECT_EQ(app.opened_urls(),
              (std::vector<std::string>{"https://example.com/privacy?a=1&b=$(reboot)",
                                        "market://details?id=com.mowmaze.game",
                                        "HTTPS://example.com/caps"}));
    a_second_later();
    EXPECT_TRUE(app.open_url("https://example.com/again"));
    EXPECT_EQ(log.errors(), 8);

    EXPECT_EQ(app.package_identifier(), "com.mowmaze.game");
    EXPECT_EQ(app.platform(), platform::RuntimePlatform::Editor);

    const int64_t frames = engine.clock().frame_count();
    app.quit();
    engine.run_fixed(platform::headless::kStep, {});
    EXPECT_EQ(engine.clock().frame_count(), frames);  // quit before the next frame
}

// A long run's log (a script waiting hours on a screen that logs every frame) is kept to a
// bounded window of the latest lines, with a count of those let go.
TEST(LogCapture, KeepsTheLatestLinesOfALongRunAndCountsTheRest) {
    platform::LogCapture log;
    for (int i = 0; i < 250000; ++i)
        platform::log_info("frame " + std::to_string(i));
    const auto lines = log.lines();
    EXPECT_LE(lines.size(), 2 * platform::LogCapture::kKept);
    EXPECT_GE(lines.size(), platform::LogCapture::kKept);
    EXPECT_EQ(log.dropped() + lines.size(), 250000u);
    EXPECT_EQ(lines.back().text, "frame 249999");
    EXPECT_EQ(lines.front().text, "frame " + std::to_string(log.dropped()));
}
