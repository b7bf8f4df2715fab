// The start-up scene and its log-in flow: the real scene through the headless backend with
// each desktop SDK, then FirstIn alone in a small scene pair, answered through the real host
// message path, so that only the flow itself can load the next scene.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <ostream>
#include <string>

#include "ads/FirstIn.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "scenes/UiKit.h"
#include "scenes/scene_list.h"
#include "sdk/IosNativeCallBack.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "sim/DesktopLogin.h"
#include "tests/support/game_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::VeskSDKCallback;

// What the store file holds for `key`, read past the game's own store, as the next launch
// would find it after a power cut.
std::optional<int64_t> committed_int(const std::filesystem::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::optional<int64_t> out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (st && sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

class StartUp : public ::testing::Test {
  protected:
    void launch(sdk::SdkKind kind, int width = 540, int height = 960) {
        sdk::VeskSDKInterface::StartRun(kind);
        engine.display().set_size(width, height);
        scenes::register_all(engine, {sim::add_desktop_login, {}});
        engine.open_scene_now(0);
    }
    void seconds(double s) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end)
            engine.step(1.0f / 60);
    }
    const std::string& scene() { return engine.active_scene().name; }

    test::TempDir dir{"mowmaze-start-up"};
    platform::Engine engine{test::game_config(dir.path())};
    platform::LogCapture log;
    StartUp() { platform::headless::install(engine); }
};

TEST_F(StartUp, TheEditorSdkLogsInAndTheSplashFollows) {
    launch(sdk::SdkKind::Editor);
    EXPECT_EQ(scene(), "StartUp");
    EXPECT_TRUE(engine.find("StartUpLogo"));
    seconds(0.45);
    EXPECT_EQ(scene(), "StartUp");
    EXPECT_FALSE(log.contains("登录/Login"));
    seconds(0.1);
    EXPECT_EQ(log.count("登录/Login"), 1);  // asked once, half a second in
    EXPECT_TRUE(log.contains("Login successful, enter the game..."));
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(VeskSDKCallback::LoggedIn());
    EXPECT_TRUE(engine.find("FirstIn"));  // kept once it asked
}

// The logo picture, drawn in code: a green tile with rounded corners and the splash's maze
// of rounded cells, the mower a disc. Points on both sides of each rounded edge.
TEST_F(StartUp, TheLogoPictureIsTheTileWithItsMaze) {
    using namespace scenes::palette;
    launch(sdk::SdkKind::Editor);
    auto* image = engine.find("StartUpLogo")->get_component<platform::Image>();
    ASSERT_TRUE(image && image->texture);
    const platform::Texture& t = *image->texture;
    ASSERT_EQ(t.width(), 512);
    ASSERT_EQ(t.height(), 512);
    const platform::Color clear{0, 0, 0, 0}, wall{0.16f, 0.45f, 0.27f, 1};
    struct Point {
        int x, y;
        platform::Color expected;
    };
    const Point points[] = {
        {0, 0, clear},       {511, 511, clear},   {20, 20, clear},    {491, 20, clear},
        {45, 28, kGreen},    {471, 471, kOrange}, {256, 0, kGreen},   {0, 256, kGreen},
        {511, 256, kGreen},  {37, 385, kGreen},   {38, 386, kOrange}, {82, 430, kOrange},
        {430, 430, kBlue},   {395, 395, kOrange}, {198, 314, wall},   {198, 198, kPaper},
        {133, 430, kOrange}, {134, 430, kGreen},  {256, 256, kGreen}, {36, 24, clear},
    };
    for (const Point& p : points) {
        platform::Color c = t.pixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 0.01f) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.expected.g, 0.01f) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, p.expected.b, 0.01f) << p.x << "," << p.y;
        EXPECT_NEAR(c.a, p.expected.a, 0.01f) << p.x << "," << p.y;
    }
}

TEST_F(StartUp, TheIosSdkLogsInThroughItsNativeCallbacks) {
    launch(sdk::SdkKind::IOS);
    seconds(0.9);
    EXPECT_EQ(scene(), "StartUp");  // the iOS SDK's Login asks the native side nothing
    seconds(0.2);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(log.contains("回调登录成功"));
    EXPECT_EQ(committed_int(dir.path() / platform::Store::kFileName, "Logo"), 100);
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "desktop-player");
    EXPECT_TRUE(VeskSDKCallback::LoggedIn());
}

struct Screen {
    int width, height;
    float height_lost;
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

class LogoFit : public StartUp, public ::testing::WithParamInterface<Screen> {};

TEST_P(LogoFit, TallScreensTakeHeightOffTheLogo) {
    const Screen& s = GetParam();
    launch(sdk::SdkKind::Editor, s.width, s.height);
    auto* rect = engine.find("StartUpLogo")->get_component<platform::RectTransform>();
    float before = rect->size_delta.y;
    engine.step(1.0f / 60);  // first started
    EXPECT_FLOAT_EQ(before - rect->size_delta.y, s.height_lost);
}

INSTANTIATE_TEST_SUITE_P(Screens, LogoFit,
                         ::testing::Values(Screen{1080, 2340, 300}, Screen{1080, 2160, 200},
                                           Screen{1080, 2158, 200}, Screen{1080, 1920, 0},
                                           Screen{540, 960, 0}));

TEST_F(StartUp, TheAgeTipHidesItselfAfterThreeSeconds) {
    launch(sdk::SdkKind::IOS);  // stays on the start-up scene long enough without a log-in
    engine.find("DesktopLogin")->set_active(false);
    seconds(2.9);
    EXPECT_TRUE(engine.find("AgeTips"));
    seconds(0.2);
    EXPECT_FALSE(engine.find("AgeTips"));
}

// FirstIn alone: no stand-in for the SDK's answer, so every answer comes from the test.
class LoginFlow : public ::testing::Test {
  protected:
    LoginFlow() {
        platform::headless::install(engine);
        engine.add_scene("Start", [] {
            sdk::SDKManager::Instance();  // the receiver is there from the start, as in the game
            platform::GameObject::create("FirstIn").add_component<ads::FirstIn>();
        });
        engine.add_scene("Next", [] { platform::GameObject::create("NextThing"); });
    }
    void open() { engine.open_scene_now(0); }
    void seconds(double s) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end)
            engine.step(1.0f / 60);
    }
    void answer(int code) {
        engine.post_message({"SefiReceive", "recieveMessageFromAndroid",
                             "{\"type\":" + std::to_string(code) + ",\"msg\":\"u1\"}"});
        engine.step(1.0f / 60);
    }
    const std::string& scene() { return engine.active_scene().name; }
    int login_requests() { return log.count("登录/Login"); }

    platform::Engine engine;
    platform::LogCapture log;
};

TEST_F(LoginFlow, ASuccessBeforeTheWaitLoadsAtOnceAndNothingIsAsked) {
    open();
    seconds(0.2);
    answer(2);
    EXPECT_EQ(scene(), "Next");
    EXPECT_TRUE(log.contains("登录成功,进入游戏..."));
    seconds(1);
    EXPECT_EQ(login_requests(), 0);
    EXPECT_FALSE(log.contains("玩家已经登录"));
}

TEST_F(LoginFlow, ASuccessAfterTheRequestLoadsTheNextScene) {
    open();
    seconds(0.6);
    EXPECT_EQ(login_requests(), 1);
    // The editor SDK set the flag while asking but reported nothing: no scene yet.
    EXPECT_TRUE(VeskSDKCallback::LoggedIn());
    seconds(2);
    EXPECT_EQ(scene(), "Start");
    answer(2);
    EXPECT_EQ(scene(), "Next");
    EXPECT_TRUE(engine.find("FirstIn"));  // kept across the load
}

TEST_F(LoginFlow, AFailureIsLoggedTwiceAndLeavesThePlayerWhereTheyAre) {
    open();
    seconds(0.6);
    VeskSDKCallback::SetLoggedIn(false);  // as a real SDK would leave it
    log.clear();
    answer(3);
    answer(1);
    seconds(3);
    EXPECT_EQ(scene(), "Start");
    EXPECT_EQ(log.count("登录失败！"), 1);
    EXPECT_EQ(log.count("Login failed!"), 1);
    EXPECT_EQ(log.count("SDK initialization failed!"), 1);
    EXPECT_EQ(log.errors(), 4);
    EXPECT_EQ(login_requests(), 0);  // no second attempt
}

TEST_F(LoginFlow, AlreadyLoggedInAttachesTheHandlersButAsksNothing) {
    VeskSDKCallback::SetLoggedIn(true);
    open();
    seconds(1);
    EXPECT_EQ(login_requests(), 0);
    EXPECT_EQ(scene(), "Start");
    answer(10);  // the handlers are in place: a switch of account clears the flag
    EXPECT_FALSE(VeskSDKCallback::LoggedIn());
    EXPECT_TRUE(log.contains("Account switching succeeded"));
    VeskSDKCallback::SetLoggedIn(true);
    answer(9);
    EXPECT_FALSE(VeskSDKCallback::LoggedIn());
    EXPECT_TRUE(log.contains("Account logout succeeded"));
    answer(0);
    EXPECT_TRUE(log.contains("SDK Initialization succeeded. Login to the game"));
}

}  // namespace

namespace {

struct StartUpScript {
    const char* sdk;
    const char* script;
    const char* expectations;
};

void PrintTo(const StartUpScript& s, std::ostream* os) {
    *os << s.script;
}

class StartUpRun : public ::testing::TestWithParam<StartUpScript> {};

// The real binary from its first scene, as a player's launch.
TEST_P(StartUpRun, TheScriptedStartUpPasses) {
    const StartUpScript& s = GetParam();
    test::TempDir dir("mowmaze-start-up-run");
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --sdk " + s.sdk + " --data-dir " + dir.str() +
        " --script " MOWMAZE_SOURCE_DIR "/tests/scripts/" + s.script);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(std::string(s.expectations) + " expectations, 0 failed"),
              std::string::npos)
        << r.output;
}

INSTANTIATE_TEST_SUITE_P(Sdks, StartUpRun,
                         ::testing::Values(StartUpScript{"editor", "start_up.script", "14"},
                                           StartUpScript{"ios", "start_up_ios.script", "10"}),
                         [](const auto& info) { return std::string(info.param.sdk); });

}  // namespace
