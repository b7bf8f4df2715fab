// The SDK example scenes, driven as a developer drives them by hand: the real buttons
// pressed through pointer dispatch, the SDK's answers delivered through the real host message
// path to "SefiReceive", and what happened read off the screen (CoinSum, the panels shown,
// the on-screen log) and the engine log, where the editor SDK writes one line per request.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scenes/ExampleScenes.h"
#include "scenes/scene_list.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the real scenes with no window and gives the tests the means to act as a player and as the
// SDK host. Helpers that use ASSERT return only from themselves when they fail, so the calling
// test goes on to its next line.
class Examples : public ::testing::Test {
  protected:
    Examples() : data_("mowmaze-examples"), engine(config(data_.path())) {
        platform::headless::install(engine);
        scenes::register_all(engine);
    }
    // Static because it runs in the initialiser list, before the engine exists.
    static platform::EngineConfig config(const std::filesystem::path& dir) {
        std::string error;
        platform::EngineConfig c;
        c.store = platform::Store::open(dir, error);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(c.store) << error;
        // The build directory macro is joined to the text as a string literal, so the assets must
        // have been built there before the tests run.
        c.assets = MOWMAZE_BUILD_DIR "/assets";
        return c;
    }
    void open(const char* scene) {
        std::optional<int> i = engine.scene_index(scene);
        ASSERT_TRUE(i) << "no scene named " << scene;
        // The scene opens at once, and two frames follow so that its objects have been updated
        // before a test looks at them.
        engine.open_scene_now(*i);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f / 60);
    }
    // A tap at the centre of the button, through the pointer dispatch; it must be reachable.
    void press(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        auto* b = o->get_component<platform::Button>();
        ASSERT_TRUE(b) << name << " is no button";
        // The topmost hit at the centre must be this very button. One that is covered by another
        // control fails here and is not reported later as a press without effect.
        ASSERT_EQ(platform::UiSystem::of(engine).hit(platform::screen_center(*o)), b)
            << name << " cannot be pressed";
        platform::Input::of(engine).tap(platform::screen_center(*o));
        frames(1);
    }
    // Taps the field (it takes the focus) and types `text` into it.
    void type(const std::string& name, const std::string& text) {
        platform::GameObject* o = engine.find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        platform::Input::of(engine).tap(platform::screen_center(*o));
        // The tap has to be handled in a frame of its own, so that the field has the focus when
        // the text arrives.
        frames(1);
        platform::Input::of(engine).text(text);
        frames(1);
    }
    // An answer of the SDK, as the platform host delivers it.
    void answer(const std::string& json) {
        // The method name is matched as text by the receiver, so its spelling must stay as it is.
        engine.post_message({"SefiReceive", "recieveMessageFromAndroid", json});
        frames(1);
    }
    // When the object or its Text is missing, this returns a message naming it, so the failing
    // comparison says what was absent and nothing null is followed.
    std::string text(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        auto* t = o ? o->get_component<platform::Text>() : nullptr;
        return t ? t->text : "<no text on " + name + ">";
    }
    // False both for an object that cannot be found and for one hidden by itself or through a
    // parent.
    bool shown(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        return o && o->active_in_hierarchy();
    }
    // The rows of the on-screen log, top to bottom.
    std::vector<std::string> screen_log() {
        // Rows are numbered from 0 without gaps, and the first missing number ends the loop. Rows
        // that hold no text yet are included, so the size is the number of rows on the screen.
        std::vector<std::string> rows;
        for (int i = 0;; ++i) {
            platform::GameObject* o = engine.find("ScreenLogLine" + std::to_string(i));
            if (!o) return rows;
            rows.push_back(o->get_component<platform::Text>()->text);
        }
    }
    // Logs in as a player would: the first purchase asks for the log-in (the editor SDK
    // grants it at once), and the log starts afresh.
    void log_in_with(const std::string& button) {
        press(button);
        // Stops this helper before the log is cleared if the press did not cause exactly one
        // log-in.
        ASSERT_EQ(log.count("登录/Login"), 1);
        log.clear();
    }

    // Declared before the engine because the engine's configuration opens the store in this
    // directory. Members are destroyed in reverse order, so the engine is gone before the
    // directory is.
    test::TempDir data_;

  protected:
    platform::Engine engine;
    platform::LogCapture log;
};

// The msg field is itself JSON held in a string, which is why its quotes are escaped. Code 0,
// "Coin5" and "a" give
// {"type":5,"msg":"{\"payResult\":0,\"productId\":\"Coin5\",\"orderId\":\"a\"}"}. The arguments
// are inserted as they are, so they must contain no quotes or backslashes.
std::string pay_answer(int code, const std::string& product, const std::string& order) {
    return R"({"type":5,"msg":"{\"payResult\":)" + std::to_string(code) + R"(,\"productId\":\")" +
           product + R"(\",\"orderId\":\")" + order + R"(\"}"})";
}

// Nested in the same way as a payment answer. The number goes in without quotes, while the type
// and the message are strings.
std::string redeem_answer(int number, const std::string& type, const std::string& msg) {
    return R"({"type":6,"msg":"{\"propNumber\":)" + std::to_string(number) + R"(,\"propType\":\")" +
           type + R"(\",\"msg\":\")" + msg + R"(\"}"})";
}

// --- Purchases -----------------------------------------------------------------------------

struct PayCase {
    // Pressed twice: once to log in and once to buy.
    const char* button;
    const char* request;  // the editor's line for the purchase sent
    // In the rows below 0 is a paid order, 1 a failed one, and 2 stands for a code the panel
    // ignores.
    int code;
    // The product named in the answer, which need not be the one the button asked for.
    const char* product;
    const char* coins;  // CoinSum afterwards
    // Each must occur somewhere in the log; their order is not checked here.
    std::vector<const char*> lines;
    std::vector<const char*> absent;
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter, so a
// failure names its case and does not show raw bytes.
void PrintTo(const PayCase& c, std::ostream* os) {
    *os << c.button << " answered " << c.code << "/" << c.product;
}

// Examples also serves plain TEST_F tests, so the parameter is added here through
// WithParamInterface and not in the base fixture.
class Pay : public Examples, public ::testing::WithParamInterface<PayCase> {};

// The first press only logs in and the second sends the purchase. The coins are then decided by
// the answer alone, as the row with "Gems" shows: the button asked for Coin5, yet the count stays
// at 0.
TEST_P(Pay, TheAnswerAddsTheProductsCoinsAndConfirmsTheOrder) {
    const PayCase& c = GetParam();
    open(scenes::kExamplePay);
    log_in_with(c.button);
    press(c.button);
    EXPECT_TRUE(log.contains(c.request)) << "the purchase was not sent";
    answer(pay_answer(c.code, c.product, "order-7"));
    EXPECT_EQ(text("CoinSum"), c.coins);
    for (const char* line : c.lines)
        EXPECT_TRUE(log.contains(line)) << "missing: " << line;
    for (const char* line : c.absent)
        EXPECT_FALSE(log.contains(line)) << "written: " << line;
    // Holds for the failed and ignored answers too: a refused payment is an ordinary result and
    // writes no error line.
    EXPECT_EQ(log.errors(), 0);
}

// These stop after the product name, leaving out the description that ends the editor's line, so
// they must be matched with contains and not for equality.
const char* kPay5 = "支付/Pay==价格/Price5  产品Id/ProductId:Coin5  产品名称/ProductName:default";
const char* kPay1 = "支付/Pay==价格/Price1  产品Id/ProductId:Coin1  产品名称/ProductName:default";

// In the three answers with code 0 the order is confirmed under the id sent, order-7. With codes 1
// and 2 there must be no confirmation line.
INSTANTIATE_TEST_SUITE_P(
    Answers, Pay,
    ::testing::Values(
        PayCase{"PayCoin5",
                kPay5,
                0,
                "Coin5",
                "5",
                {"支付成功", "Payment successful", "分发道具完成：order-7"},
                {"支付失败"}},
        PayCase{"PayCoin1",
                kPay1,
                0,
                "Coin1",
                "1",
                {"Payment successful", "分发道具完成：order-7"},
                {}},
        PayCase{"PayCoin5",
                kPay5,
                1,
                "Coin5",
                "0",
                {"支付失败", "Payment failed"},
                {"支付成功", "分发道具完成"}},
        // An unknown product is confirmed but adds nothing; other codes do nothing at all.
        PayCase{"PayCoin5", kPay5, 0, "Gems", "0", {"分发道具完成：order-7"}, {}},
        PayCase{"PayCoin5", kPay5, 2, "Coin5", "0", {}, {"支付成功", "支付失败", "分发道具完成"}}));

// No second press is made, so no purchase has been sent when the answers come, and each is still
// counted: 5 + 1 = 6. The count builds up across answers until the reset.
TEST_F(Examples, TwoPurchasesAddUpAndResetShowsZero) {
    open(scenes::kExamplePay);
    log_in_with("PayCoin1");
    answer(pay_answer(0, "Coin5", "a"));
    answer(pay_answer(0, "Coin1", "b"));
    EXPECT_EQ(text("CoinSum"), "6");
    press("ResertButton");
    EXPECT_EQ(text("CoinSum"), "0");
}

// --- Redeemed gifts ------------------------------------------------------------------------

struct RedeemCase {
    // The amount to add, used only when both the type and the message fit.
    int number;
    const char* type;
    const char* msg;
    // What CoinSum shows afterwards, compared as text.
    const char* coins;
    const char* line;
    // The opposite outcome's line, which must not be written.
    const char* absent;
};

void PrintTo(const RedeemCase& c, std::ostream* os) {
    *os << c.number << "/" << c.type << "/" << c.msg;
}

class Redeem : public Examples, public ::testing::WithParamInterface<RedeemCase> {};

// No log-in comes first, so a gift is credited whether or not the player is logged in. Each answer
// must write its outcome line exactly once.
TEST_P(Redeem, OnlyASuccessOfGoldsAddsToTheCount) {
    const RedeemCase& c = GetParam();
    open(scenes::kExamplePay);
    answer(redeem_answer(c.number, c.type, c.msg));
    EXPECT_EQ(text("CoinSum"), c.coins);
    EXPECT_EQ(log.count(c.line), 1);
    EXPECT_EQ(log.count(c.absent), 0);
}

// "Success" with a capital fails, so the message is compared with regard to case. Gems with
// "success" count as delivered and write the success line, but only "golds" changes the count,
// which stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, Redeem,
    ::testing::Values(RedeemCase{20, "golds", "success", "20", "道具下放成功", "道具下放失败"},
                      RedeemCase{20, "golds", "failed", "0", "道具下放失败", "道具下放成功"},
                      RedeemCase{20, "golds", "Success", "0", "道具下放失败", "道具下放成功"},
                      RedeemCase{20, "gems", "success", "0", "道具下放成功", "道具下放失败"}));

// --- Gift codes ----------------------------------------------------------------------------

TEST_F(Examples, ExchangeSendsWhatWasTypedAndNothingWhenTheFieldIsEmpty) {
    open(scenes::kExamplePay);
    press("ExchangeButton");
    // Searched without the colon and code, so a request with an empty code would be found as well.
    EXPECT_EQ(log.count("兑换礼品/Gift"), 0);
    type("GetGiftInputField", "GIFT42");
    press("ExchangeButton");
    EXPECT_EQ(log.count("兑换礼品/Gift：GIFT42"), 1);
    // Still one in total after two presses, so the press with the empty field added nothing.
    EXPECT_EQ(log.count("兑换礼品/Gift"), 1);
}

// --- Log-in ---------------------------------------------------------------------------------

struct LoginCase {
    // The state to reach before the press under test. The scene itself starts logged out.
    bool logged_in;
    const char* button;
    const char* line;  // "" when the press does nothing
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.button << (c.logged_in ? " logged in" : " logged out");
}

class Login : public Examples, public ::testing::WithParamInterface<LoginCase> {};

// For a logged-in case the helper logs in and clears the log, so only the line from the press
// under test remains.
TEST_P(Login, EachButtonActsOnlyInItsState) {
    const LoginCase& c = GetParam();
    open(scenes::kExampleMain);
    if (c.logged_in) log_in_with("LoginButton");
    press(c.button);
    // A copy, taken after the press. Where nothing is expected, the message reads lines[0], but it
    // is evaluated only if the check fails, and then at least one line exists.
    std::vector<platform::LogCapture::Line> lines = log.lines();
    if (*c.line) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.line);
    } else {
        // Not even the facade's own line: the panel did not call it.
        EXPECT_TRUE(lines.empty()) << lines[0].text;
    }
}

// Three buttons in both states make six cases. LoginButton acts only when logged out, the other
// two only when logged in.
INSTANTIATE_TEST_SUITE_P(States, Login,
                         ::testing::Values(LoginCase{false, "LoginButton", "登录/Login"},
                                           LoginCase{true, "LoginButton", ""},
                                           LoginCase{true, "LogoutButton", "登出/Logout"},
                                           LoginCase{false, "LogoutButton", ""},
                                           LoginCase{true, "SwitchAccountButton",
                                                     "切换账号/SwitchAccount"},
                                           LoginCase{false, "SwitchAccountButton", ""}));

// --- Tabs ----------------------------------------------------------------------------------

TEST_F(Examples, EachTabHidesEveryPanelAndShowsItsOwn) {
    open(scenes::kExampleMain);
    // Panels and tabs are paired by position: index 2 is PayPanel here and PayTab below. Keep both
    // lists in the same order.
    const std::vector<std::string> panels = {"LoginPanel", "AdsPanel", "PayPanel",
                                             "OtherMethodsPanel"};
    const std::vector<std::string> tabs = {"LoginTab", "AdsTab", "PayTab", "OtherMethodsTab"};
    EXPECT_TRUE(shown("LoginPanel"));
    // Pay twice: its own panel is listed too and is shown again after the reset.
    for (size_t t : {2u, 2u, 0u, 3u, 1u}) {
        // After each press all four panels are checked, and exactly the one with the tab's index
        // may be visible.
        press(tabs[t]);
        for (size_t p = 0; p < panels.size(); ++p)
            EXPECT_EQ(shown(panels[p]), p == t) << tabs[t] << " then " << panels[p];
    }
}

// Carries a purchase through inside the main scene, where the pay panel is reached by its tab, and
// expects the same 5 coins as in the panel's own scene.
TEST_F(Examples, APanelShownByItsTabWorks) {
    open(scenes::kExampleMain);
    press("PayTab");
    log_in_with("PayCoin5");
    answer(pay_answer(0, "Coin5", "o"));
    EXPECT_EQ(text("CoinSum"), "5");
}

// --- Every button, with the editor SDK -----------------------------------------------------

struct ButtonCase {
    // Some buttons appear in more than one scene, so the name alone does not identify a case.
    const char* scene;
    const char* tab;  // pressed first in "main"; "" for none
    const char* button;
    // Compared as a complete list, so an extra line fails the case as much as a missing one.
    std::vector<const char*> lines;  // what the press writes, in order; none for a flag
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.scene << " " << c.button;
}

class Buttons : public Examples, public ::testing::WithParamInterface<ButtonCase> {};

// The log is cleared after the tab is pressed and before the button is, so whatever opening the
// scene or the tab wrote does not count.
TEST_P(Buttons, APressReachesTheSdk) {
    const ButtonCase& c = GetParam();
    open(c.scene);
    if (*c.tab) press(c.tab);
    log.clear();
    press(c.button);
    std::vector<std::string> got;
    for (const auto& l : log.lines())
        got.push_back(l.text);
    // Built from the C strings so that the comparison is by content and not by pointer.
    EXPECT_EQ(got, std::vector<std::string>(c.lines.begin(), c.lines.end()));
}

using scenes::kExampleAD;
using scenes::kExampleGift;
using scenes::kExampleMain;

// An empty list marks a button that only queries a flag, which the editor SDK answers without
// writing. MainShowInters gives two lines, the SDK's and then the panel's own. MainPay gives the
// log-in line because the case starts logged out. ShowBigNativeAD and UmCustomEvent are pressed
// both in their own scene and under a tab of the main one.
INSTANTIATE_TEST_SUITE_P(
    Editor, Buttons,
    ::testing::Values(
        ButtonCase{kExampleMain, "", "MainLogin", {"登录/Login"}},
        ButtonCase{kExampleMain, "", "MainShowBanner", {"显示横幅/ShowBanner:0"}},
        ButtonCase{kExampleMain,
                   "",
                   "MainShowInters",
                   {"播放插屏广告/Play InterstitialAd  ads", "mainPanel 显示插屏"}},
        ButtonCase{
            kExampleMain, "", "MainShowRewardVideo", {"播放激励视频广告/Play RewardVideo ads"}},
        ButtonCase{kExampleMain, "", "MainGift", {"兑换礼品/Gift：MM2026GIFT1"}},
        ButtonCase{kExampleMain, "", "MainPay", {"登录/Login"}},  // not logged in yet
        ButtonCase{kExampleMain, "", "MainExit", {"退出/Exit"}},
        ButtonCase{kExampleAD, "", "ShowBannerAD", {"显示横幅/ShowBanner:0"}},
        ButtonCase{kExampleAD, "", "HideBannerAD", {"关闭横幅/HideBanner"}},
        ButtonCase{kExampleAD, "", "GetInterFlag", {}},
        ButtonCase{kExampleAD, "", "ShowInterAD", {"播放插屏广告/Play InterstitialAd  ads"}},
        ButtonCase{kExampleAD, "", "GetRewardADFlag", {}},
        ButtonCase{kExampleAD, "", "ShowRewardAD", {"播放激励视频广告/Play RewardVideo ads"}},
        ButtonCase{kExampleAD, "", "GetBigNativeAD", {}},
        ButtonCase{kExampleAD, "", "ShowBigNativeAD", {"播放大图广告/showBigNative"}},
        ButtonCase{kExampleMain, "AdsTab", "ShowBigNativeAD", {"播放大图广告/showBigNative"}},
        ButtonCase{kExampleGift, "", "MainGift", {"兑换礼品/Gift：MM2026GIFT1"}},
        ButtonCase{kExampleGift, "", "getQueryGameDateURL", {"查询游戏数据/queryGameData：1.0.1"}},
        ButtonCase{kExampleGift, "", "setGameArchive", {"游戏存档/Game save"}},
        ButtonCase{kExampleGift, "", "getGameArchive", {"游戏读档/Game loading"}},
        ButtonCase{kExampleGift, "", "clearGameArchive", {"清理存档/Clear Game Archive"}},
        ButtonCase{kExampleGift, "", "UmCustomEvent", {"打点调用/UmCustomEvent"}},
        ButtonCase{kExampleGift, "", "UmCustomEvents", {"多参数自定义打点/UmCustomEvents"}},
        ButtonCase{kExampleGift, "", "getBlockedWords", {"敏感词检测/get Blocked Words"}},
        ButtonCase{kExampleGift, "", "requestChannelValue", {"渠道号/request Channel Value"}},
        ButtonCase{kExampleMain, "OtherMethodsTab", "UmCustomEvent", {"打点调用/UmCustomEvent"}}));

// --- Answers to the other methods ----------------------------------------------------------

struct AnswerCase {
    // Pressed before the answer is sent, because the press is what puts the handler for it in
    // place.
    const char* button;
    // The complete message as the host would deliver it, including the type number that selects
    // the handler.
    const char* message;
    std::vector<const char*> lines;  // the information lines written, in order
    // The number of error lines, counted apart from the information lines above.
    int errors;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.button << " " << c.message;
}

class Answers : public Examples, public ::testing::WithParamInterface<AnswerCase> {};

// Checks the handler alone: the press writes its own request line, which is cleared before the
// answer arrives. Information lines are compared in full and in order, while error lines are only
// counted, so their wording is left open.
TEST_P(Answers, TheHandlerPlacedByThePressLogsTheAnswer) {
    const AnswerCase& c = GetParam();
    open(scenes::kExampleGift);
    press(c.button);
    log.clear();
    answer(c.message);
    std::vector<std::string> info;
    for (const auto& l : log.lines())
        if (l.level == platform::LogLevel::Info) info.push_back(l.text);
    EXPECT_EQ(info, std::vector<std::string>(c.lines.begin(), c.lines.end()));
    EXPECT_EQ(log.errors(), c.errors);
}

// The three archive buttons all lead to a handler for type 12. It logs the raw text twice and then
// the gameArchive value twice, so the number 42 comes out as "42" without quotes. If the text is
// no JSON or lacks that key, only the raw lines and one error appear. For type 13 the text is
// split at the underscore: "true_false" gives True for the query and False for sensitive words.
INSTANTIATE_TEST_SUITE_P(
    Other, Answers,
    ::testing::Values(
        AnswerCase{"getGameArchive",
                   R"({"type":12,"msg":"{\"gameArchive\":\"level 7\"}"})",
                   {R"(游戏数据{"gameArchive":"level 7"})", R"(Game data{"gameArchive":"level 7"})",
                    "存档数据level 7", "archived datalevel 7"},
                   0},
        AnswerCase{"setGameArchive",
                   R"({"type":12,"msg":"{\"gameArchive\":42}"})",
                   {R"(游戏数据{"gameArchive":42})", R"(Game data{"gameArchive":42})", "存档数据42",
                    "archived data42"},
                   0},
        // A bad answer fails after its first two lines, with an error line.
        AnswerCase{"clearGameArchive",
                   R"({"type":12,"msg":"not json"})",
                   {"游戏数据not json", "Game datanot json"},
                   1},
        AnswerCase{"getGameArchive",
                   R"({"type":12,"msg":"{\"archive\":\"x\"}"})",
                   {R"(游戏数据{"archive":"x"})", R"(Game data{"archive":"x"})"},
                   1},
        AnswerCase{"getBlockedWords",
                   R"({"type":13,"msg":"true_false"})",
                   {"查询是否成功：True      是否包括敏感词：False",
                    "Query results：True      Include sensitive words：False"},
                   0},
        AnswerCase{"getQueryGameDateURL",
                   R"({"type":8,"msg":"https://example.org/data"})",
                   {"url地址：https://example.org/data", "URL address:：https://example.org/data"},
                   0}));

// --- The main panel's handlers and the scene buttons ---------------------------------------

TEST_F(Examples, TheMainPanelConfirmsAPaidOrderWhenNoPayPanelIsUp) {
    // Nothing is pressed and nobody logs in, so the main scene must have its payment handler in
    // place from the start.
    open(scenes::kExampleMain);
    answer(pay_answer(0, "20052151", "order-9"));
    answer(pay_answer(1, "20052151", "order-10"));
    std::vector<std::string> got;
    for (const auto& l : log.lines())
        got.push_back(l.text);
    // The main panel confirms the order first and then reports success, whereas the pay panel
    // writes its confirmation last. The failed order-10 gets only the failure line and no
    // confirmation.
    EXPECT_EQ(got, (std::vector<std::string>{"分发道具完成：order-9", "支付成功", "支付失败"}));
}

TEST_F(Examples, TheSceneButtonsOpenEachExampleAndBackLeadsToMain) {
    open(scenes::kExampleMain);
    // One trip from the main scene to an example and back.
    struct Hop {
        const char* button;
        const char* shows;  // an object only that scene has
    };
    for (Hop h : {Hop{"MainGoToADPanel", "ShowBannerAD"}, Hop{"MainGoToPayPanel", "PayCoin1"},
                  Hop{"MainGoToGiftPanel", "getGameArchive"}}) {
        press(h.button);
        // Leaves a few frames for the scene change, which the press only starts, before the new
        // scene is inspected.
        frames(3);
        EXPECT_TRUE(shown(h.shows)) << h.button;
        press("BackButton");
        frames(1);
        // MainLogin stands for the main scene. It must be shown again here, and the next round
        // relies on that, since its button is found there.
        EXPECT_TRUE(shown("MainLogin")) << "back from " << h.button;
    }
}

// --- The on-screen log ---------------------------------------------------------------------

TEST_F(Examples, TheScreenShowsThePanelsLinesNewestAtTheBottom) {
    open(scenes::kExamplePay);
    log_in_with("PayCoin5");
    answer(pay_answer(0, "Coin5", "o-1"));
    frames(1);  // the rows are set in the frame after the lines come
    std::vector<std::string> rows = screen_log();
    ASSERT_FALSE(rows.empty());
    // Read from the end, so the check does not depend on how many rows the screen has. The
    // confirmation was written last and therefore sits at the bottom.
    EXPECT_EQ(rows.back(), "分发道具完成：o-1");
    EXPECT_EQ(rows[rows.size() - 2], "Payment successful");
    EXPECT_EQ(rows[rows.size() - 3], "支付成功");
}

// Works for a screen of n rows, with n read from the scene, provided n is at least 5. The two long
// lines take four rows, which leaves n - 4 for the numbered ones.
TEST_F(Examples, TheScreenLogKeepsTheLastLinesAndWrapsLongOnes) {
    open(scenes::kExamplePay);
    // Five lines more than there are rows, so the oldest must be pushed out even before the long
    // ones arrive.
    size_t n = screen_log().size();
    for (size_t i = 0; i < n + 5; ++i)
        platform::log_info("line " + std::to_string(i));
    platform::log_error(std::string(70, 'x'));
    platform::log_info("支付成功" + std::string(56, 'y'));  // wide characters take two columns
    frames(1);
    std::vector<std::string> rows = screen_log();
    ASSERT_EQ(rows.size(), n);
    EXPECT_EQ(rows[n - 5], "line " + std::to_string(n + 4));
    // The 70 characters break at column 60 into 60 and 10. The line was logged as an error, and
    // its rows hold the plain text with no prefix.
    EXPECT_EQ(rows[n - 4], std::string(60, 'x'));
    EXPECT_EQ(rows[n - 3], std::string(10, 'x'));
    // Four wide characters fill 8 columns, so 52 more fit into the 60. The line has 56, and the
    // remaining 4 go to the next row.
    EXPECT_EQ(rows[n - 2], "支付成功" + std::string(52, 'y'));
    EXPECT_EQ(rows[n - 1], std::string(4, 'y'));
    EXPECT_EQ(rows[0], "line 9");
}

}  // namespace
