// The two SDK implementations that run off the device: every request of the editor SDK and
// the line and client event it gives, the iOS SDK's answers, and the iOS native callbacks
// delivered by message to the object that carries them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bus/EventManager.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/IosNativeCallBack.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "tests/support/event_log.h"

namespace {

using bus::ClientEventType;
using sdk::VeskSDKInterface;

using test::EventLog;

// One request to the SDK, with what the editor version must do in return. The event field is an
// empty string and never null, because the test reads its first character to choose which check to
// run.
struct Request {
    const char* name;
    std::function<void(VeskSDKInterface&)> call;
    const char* line;
    const char* event;  // "" for none
};

// Runs one row of the table against a live engine. It makes no StartRun call, and the lines
// expected below are those of the editor SDK, so that kind must be the one in force when a test
// starts.
class EditorSdk : public ::testing::TestWithParam<Request> {
  protected:
    platform::Engine engine;
    platform::LogCapture log;
};

// Passes when the call writes exactly one Info line and, if the row names an event, dispatches
// that event and no other. For ShowBanner, seen must be {"ShowBanner"} and lines_before {0}: no
// line existed yet when the event arrived, which proves the order.
TEST_P(EditorSdk, EachRequestWritesItsLineAfterItsEvent) {
    const Request& r = GetParam();
    // The event log is given the log capture so that it can note, at each event, how many lines
    // were already written.
    EventLog events(&log);
    r.call(VeskSDKInterface::Instance());
    // Must be an ASSERT, since the next lines index element 0 and an empty log has to stop the
    // test here.
    ASSERT_EQ(log.lines().size(), 1u) << r.name;
    EXPECT_EQ(log.lines()[0].text, r.line) << r.name;
    EXPECT_EQ(log.lines()[0].level, platform::LogLevel::Info);
    if (*r.event) {
        EXPECT_EQ(events.seen, std::vector<std::string>{r.event}) << r.name;
        EXPECT_EQ(events.lines_before, std::vector<size_t>{0}) << r.name;  // event first
    } else {
        EXPECT_TRUE(events.seen.empty()) << r.name;
    }
}

using S = VeskSDKInterface;
// The strings are compared whole, so double spaces and the mix of ":" and full-width "：" are part
// of what is expected. Two argument values show up inside longer lines: Pay with 100 must give
// "Price100", and ShowBanner with "0" must end in ":0". The request name becomes the test name, so
// it must be unique and hold only letters, digits or underscores. HideBanner has an event while
// hideBigNative has none. The row for requestChannelValue checks the returned 0 inside its own
// lambda.
INSTANTIATE_TEST_SUITE_P(
    Requests, EditorSdk,
    ::testing::Values(
        Request{"Login", [](S& s) { s.Login(); }, "登录/Login", ""},
        Request{"SwitchAccount", [](S& s) { s.SwitchAccount(); }, "切换账号/SwitchAccount", ""},
        Request{"Logout", [](S& s) { s.Logout(); }, "登出/Logout", ""},
        Request{"ShowBanner", [](S& s) { s.ShowBanner("0"); }, "显示横幅/ShowBanner:0",
                "ShowBanner"},
        Request{"HideBanner", [](S& s) { s.HideBanner(); }, "关闭横幅/HideBanner", "HideBanner"},
        Request{"ShowSplash", [](S& s) { s.ShowSplash(); }, "显示闪屏/ShowSplash", ""},
        Request{"ShowInters", [](S& s) { s.ShowInters(); }, "播放插屏广告/Play InterstitialAd  ads",
                "ShowInter"},
        Request{"ShowReward", [](S& s) { s.ShowReward(); }, "播放激励视频广告/Play RewardVideo ads",
                "ShowVideo"},
        Request{"showBigNative", [](S& s) { s.showBigNative(); }, "播放大图广告/showBigNative",
                "ShowBigNative"},
        Request{"hideBigNative", [](S& s) { s.hideBigNative(); }, "关闭大图广告/hideBigNative", ""},
        Request{"checkBigNative", [](S& s) { s.checkBigNative(); }, "点击大图广告/checkBigNative",
                ""},
        Request{"Pay", [](S& s) { s.Pay(100, "20052151", "歌曲", "测试"); },
                "支付/Pay==价格/Price100  产品Id/ProductId:20052151  产品名称/ProductName:歌曲  "
                "产品描述/ProductDesc：测试",
                ""},
        Request{"SetPropDeliveredComplete", [](S& s) { s.SetPropDeliveredComplete("o-9"); },
                "分发道具完成：o-9", ""},
        Request{"Gift", [](S& s) { s.Gift("AB12"); }, "兑换礼品/Gift：AB12", ""},
        Request{"Exit", [](S& s) { s.Exit(); }, "退出/Exit", ""},
        Request{"queryGameData", [](S& s) { s.queryGameData("1.0.1"); },
                "查询游戏数据/queryGameData：1.0.1", ""},
        Request{"setGameArchive", [](S& s) { s.setGameArchive("1", "data"); }, "游戏存档/Game save",
                ""},
        Request{"getGameArchive", [](S& s) { s.getGameArchive("1"); }, "游戏读档/Game loading", ""},
        Request{"ClearGameArchive", [](S& s) { s.ClearGameArchive("1"); },
                "清理存档/Clear Game Archive", ""},
        Request{"Openforum", [](S& s) { s.Openforum(); }, "打开论坛/Openforum", ""},
        Request{"OpenMoreGame", [](S& s) { s.OpenMoreGame(); }, "打开更多游戏/OpenMoreGame", ""},
        Request{"UmCustomEvent", [](S& s) { s.UmCustomEvent("e"); }, "打点调用/UmCustomEvent", ""},
        Request{"UmCustomEvents", [](S& s) { s.UmCustomEvents("k", "v"); },
                "多参数自定义打点/UmCustomEvents", ""},
        Request{"UmRegisterEvent", [](S& s) { s.UmRegisterEvent("e"); }, "注册打点/RegisterEven",
                ""},
        Request{"getBlockedWords", [](S& s) { s.getBlockedWords("sb"); },
                "敏感词检测/get Blocked Words", ""},
        Request{"requestChannelValue", [](S& s) { EXPECT_EQ(s.requestChannelValue(), 0); },
                "渠道号/request Channel Value", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopSdk, TheEditorSaysYesToEveryQueryAndNeverAnswers) {
    platform::Engine engine;
    platform::LogCapture log;
    // Counted by both callbacks, so a single check at the end covers the log-in and the payment.
    int answers = 0;
    S& s = VeskSDKInterface::Instance();
    s.OnLoginSuccess = [&] { ++answers; };
    s.OnPayResult = [&](int32_t, const std::string&, const std::string&) { ++answers; };
    EXPECT_TRUE(s.getIntersFlag());
    EXPECT_TRUE(s.getVideoFlag());
    EXPECT_TRUE(s.getBigNativeFlag());
    EXPECT_TRUE(s.isSupportExit());
    // Checked before Login, which writes a line of its own; up to here only the four queries have
    // run, and they must be silent.
    EXPECT_TRUE(log.lines().empty());
    s.Login();
    // No frame has been stepped since Login, so the state has to change inside the call itself,
    // without OnLoginSuccess being raised.
    EXPECT_TRUE(sdk::VeskSDKCallback::LoggedIn());
    // Sent between Login and Logout, so the payment is made in the logged-in state and a missing
    // answer cannot be put down to a missing log-in.
    sdk::SDKManager::Instance().Pay(1, "Coin1", "default", "default");
    s.Logout();
    EXPECT_FALSE(sdk::VeskSDKCallback::LoggedIn());
    // Thirty frames of 1/60 s give half a second for an answer that might be delivered late.
    for (int i = 0; i < 30; ++i)
        engine.step(1.0f / 60);
    EXPECT_EQ(answers, 0);
}

// Here the kind is chosen first and the engine is built after it. Login, ShowBanner, Pay and Gift
// must leave no log line, no event and no change of state, while ShowReward is served and does
// write a line.
TEST(DesktopSdk, TheIosSdkAnswersItsQueriesAndDropsWhatItDoesNotServe) {
    VeskSDKInterface::StartRun(sdk::SdkKind::IOS);
    platform::Engine engine;
    platform::LogCapture log;
    EventLog events;
    S& s = VeskSDKInterface::Instance();
    EXPECT_TRUE(s.getIntersFlag());
    EXPECT_TRUE(s.getVideoFlag());
    // The one query here whose answer differs from the editor's, which is true.
    EXPECT_FALSE(s.getBigNativeFlag());
    EXPECT_TRUE(s.isSupportExit());
    EXPECT_EQ(s.requestChannelValue(), 0);
    s.Login();
    s.ShowBanner("0");
    s.Pay(1, "Coin1", "default", "default");
    s.Gift("x");
    // Unlike in the editor, calling Login is not enough on iOS. The state changes when the native
    // side reports 200, as the IosCallbacks tests show.
    EXPECT_FALSE(sdk::VeskSDKCallback::LoggedIn());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(events.seen.empty());
    // Has to follow the two emptiness checks, because this request writes to the log.
    s.ShowReward();
    EXPECT_TRUE(log.contains("IOS激励视频调用"));
    // The test never creates this object, so finding it shows that using the iOS SDK brought it
    // into the scene. It must also outlive a scene change.
    platform::GameObject* seam = engine.find("IOSSDKManager");
    ASSERT_TRUE(seam);
    EXPECT_TRUE(seam->survives_load());
}

// Plays the native side of iOS: messages go through the engine to a named object, and each SDK
// callback that follows is written into raised as text, so one comparison checks both which were
// called and in what order.
class IosCallbacks : public ::testing::Test {
  protected:
    IosCallbacks() {
        VeskSDKInterface::StartRun(sdk::SdkKind::IOS);
        platform::headless::install(engine);
        // Messages are addressed by object name, so this name must be the same as the one in
        // native().
        engine.create_object("IosNativeCallBack").add_component<sdk::IosNativeCallBack>();
        S& s = VeskSDKInterface::Instance();
        s.OnLoginSuccess = [this] { raised.push_back("LoginSuccess"); };
        s.OnLoginFail = [this] { raised.push_back("LoginFail"); };
        s.OnLoginOut = [this] { raised.push_back("LoginOut"); };
        s.OnRewardVideo = [this](const std::string& c) { raised.push_back("RewardVideo " + c); };
        engine.step(1.0f / 60);
    }
    // Posts one message and steps a frame, so that its effects can be checked as soon as this
    // returns.
    void native(const char* method, const char* msg) {
        engine.post_message({"IosNativeCallBack", method, msg});
        engine.step(1.0f / 60);
    }
    platform::Engine engine;
    platform::LogCapture log;
    std::vector<std::string> raised;
};

// Any text other than "200" tried here, the empty one included, counts as a failed log-in. Success
// stores 100 under "Logo" and log-out stores 0.
TEST_F(IosCallbacks, LogInWritesTheStateAndRaisesSuccessOnlyFor200) {
    native("LogoInCallBack", "201");
    native("LogoInCallBack", "");
    EXPECT_EQ(raised, (std::vector<std::string>{"LoginFail", "LoginFail"}));
    EXPECT_EQ(log.count("回调登录失败"), 2);
    // A failure must leave the key absent, which is more than leaving it at 0.
    EXPECT_FALSE(engine.store().has_key("Logo"));
    native("LogoInCallBack", "200");
    EXPECT_EQ(engine.store().get_int("Logo", 0), 100);
    EXPECT_TRUE(sdk::VeskSDKCallback::LoggedIn());
    // The text is arbitrary because log-out has to work whatever the message says.
    native("LogoOutCallBack", "anything");
    // The fallback is -1 so that a result of 0 can only come from a stored value; with 0 as the
    // fallback, a missing key would pass too.
    EXPECT_EQ(engine.store().get_int("Logo", -1), 0);
    EXPECT_EQ(raised,
              (std::vector<std::string>{"LoginFail", "LoginFail", "LoginSuccess", "LoginOut"}));
    EXPECT_TRUE(log.contains("回调登出"));
}

// Both messages pass their text on unchanged: "1" reaches OnRewardVideo as it is, and the user id
// can be read back through SDKManager.
TEST_F(IosCallbacks, VideoResultAndUserIdReachTheGame) {
    native("ShowVideoCallBack", "1");
    EXPECT_EQ(raised, (std::vector<std::string>{"RewardVideo 1"}));
    EXPECT_TRUE(log.contains("播放激励视频回调"));
    native("GetUID", "ios-42");
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "ios-42");
    EXPECT_TRUE(log.contains("uid为ios-42"));
    // The fixture does not mark the object itself, so the mark has to come from adding the
    // component.
    EXPECT_TRUE(engine.find("IosNativeCallBack")->survives_load());
}

}  // namespace
