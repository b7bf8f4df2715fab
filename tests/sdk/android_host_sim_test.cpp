// The simulated Android host (--sdk android-sim) as the game meets it: the real Android
// channel (SDKInterfaceAndroid) over the host's Java side, on a real store, with every answer
// read where the game reads it, in the SDK interface's callback slots after the receiver has
// decoded the host's JSON. The whole flows through the real binary are in the scripted runs
// at the end.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/utf8.h"
#include "scenes/ExampleScenes.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "sim/AndroidHostPanels.h"
#include "sim/AndroidHostSim.h"
#include "tests/support/game_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::VeskSDKInterface;
using sim::AndroidHostSim;

// One launch of the game with the simulated host on the data folder `dir`, as GameSession
// makes it: the host installed before the first scene opens.
struct Launch {
    explicit Launch(const std::filesystem::path& dir) : engine(test::game_config(dir)) {
        VeskSDKInterface::StartRun(sdk::SdkKind::Android);
        platform::headless::install(engine);
        scenes::register_all(engine);
        sim::install_android_host(engine);
        engine.open_scene_now(engine.scene_index(scenes::kExampleMain).value_or(0));
        seconds(0.5);  // the SDK's start is reported
    }
    ~Launch() { engine.store().commit(); }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            engine.step(1.0f / 60);
    }
    VeskSDKInterface& sdk() { return VeskSDKInterface::Instance(); }
    AndroidHostSim& host() { return *AndroidHostSim::Instance(); }

    platform::Engine engine;
};

class AndroidHost : public ::testing::Test {
  protected:
    // Belongs to the fixture, so it outlives each Launch in a test body: two launches in one test
    // share the data, while another test starts in a folder of its own.
    test::TempDir dir{"mowmaze-android-host"};
};

TEST_F(AndroidHost, AnswersTheDirectQueriesAndAScriptCanTakeTheVideoAway) {
    Launch run(dir.path());
    VeskSDKInterface& s = run.sdk();
    EXPECT_EQ(s.requestChannelValue(), 7);
    EXPECT_TRUE(s.getVideoFlag());
    EXPECT_TRUE(s.getIntersFlag());
    EXPECT_TRUE(s.getBigNativeFlag());
    EXPECT_FALSE(s.isSupportExit());
    run.host().SetVideoFlag("false");
    EXPECT_FALSE(s.getVideoFlag());
    // A word that is no truth value changes nothing.
    run.host().SetVideoFlag("sometimes");
    // The flag was false before the odd word, so a word wrongly taken as true would show here.
    EXPECT_FALSE(s.getVideoFlag());
    run.host().SetVideoFlag("TRUE");
    EXPECT_TRUE(s.getVideoFlag());
}

TEST_F(AndroidHost, LogsInAfterADelaySwitchesToAnotherAccountAndLogsOut) {
    Launch run(dir.path());
    VeskSDKInterface& s = run.sdk();
    std::vector<std::string> events;
    // The user id is read when the handler runs, not when it is set, which makes the order of
    // handler and id visible in the events.
    s.OnLoginSuccess = [&] { events.push_back("login " + sdk::SDKManager::Instance().GetUid()); };
    s.OnSwitchAccount = [&] { events.push_back("switch"); };
    s.OnLoginOut = [&] { events.push_back("logout"); };
    s.Login();
    run.seconds(0.5);
    EXPECT_TRUE(events.empty());  // the log-in screen is still up
    run.seconds(0.5);
    s.SwitchAccount();
    run.seconds(0.1);
    // The second log-in gets a full second, as the first was still pending after half of one.
    s.Login();
    run.seconds(1);
    s.Logout();
    run.seconds(0.1);
    // The user id is set after the handler ran, so each handler sees the one before.
    EXPECT_EQ(events,
              (std::vector<std::string>{"login ", "switch", "login sim-user-1001", "logout"}));
    // Logging out leaves the last id in place, so only the host's loggedIn field tells that the
    // session is over.
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "sim-user-1002");
    EXPECT_EQ(run.host().bindings()->find_field("loggedIn")->read(run.host()),
              platform::FieldValue{false});
}

struct WordsCase {
    const char* words;
    bool contains;
};

TEST_F(AndroidHost, ChecksWordsAgainstTheGamesBlockedWordList) {
    Launch run(dir.path());
    VeskSDKInterface& s = run.sdk();
    for (const WordsCase& c : {WordsCase{"the admin of the farm", true}, WordsCase{"admin", true},
                               WordsCase{"a friendly mower", false}, WordsCase{"", false}}) {
        // Made anew for each case, so an answer to the case before cannot pass for this one, and a
        // missing answer stops the test before it is dereferenced.
        std::optional<std::pair<bool, bool>> got;
        s.OnBlockedWordsResult = [&](bool ok, bool contains) { got.emplace(ok, contains); };
        s.getBlockedWords(c.words);
        run.seconds(0.05);
        ASSERT_TRUE(got) << c.words;
        // The first value says that the query itself worked, which holds for empty text too; the
        // second is the verdict on the words.
        EXPECT_TRUE(got->first) << c.words;
        EXPECT_EQ(got->second, c.contains) << c.words;
    }
}

TEST_F(AndroidHost, KeepsCloudSavesAcrossRunsUntilTheyAreCleared) {
    // Characters outside ASCII, a slash, spaces and an underscore must all come back unchanged.
    const std::string archive = "存档的游戏数据/Game data_with an underscore";
    std::vector<std::string> answers;
    {
        // The block ends this launch and commits its store before the next one opens the same
        // folder.
        Launch run(dir.path());
        run.sdk().OnGameArchiveResult = [&](const std::string& msg) { answers.push_back(msg); };
        run.sdk().setGameArchive("1", archive);
        run.sdk().setGameArchive("2", "other");
        run.seconds(0.05);
    }
    {
        Launch run(dir.path());
        run.sdk().OnGameArchiveResult = [&](const std::string& msg) { answers.push_back(msg); };
        run.sdk().getGameArchive("1");
        run.seconds(0.05);
        run.sdk().ClearGameArchive("1");
        run.seconds(0.05);
        run.sdk().getGameArchive("1");
        run.sdk().getGameArchive("2");
        run.seconds(0.05);
    }
    // Goes through the same JSON library, so quoting and escaping need not be spelled out by hand.
    auto saved = [](const std::string& text) {
        return nlohmann::json{{"gameArchive", text}}.dump();
    };
    // Each call gives one answer, in call order: the two saves echo their text, then come the read
    // of slot 1, its clearing with an empty text, the empty read after it, and slot 2, which the
    // clearing left alone.
    EXPECT_EQ(answers, (std::vector<std::string>{saved(archive), saved("other"), saved(archive),
                                                 saved(""), saved(""), saved("other")}));
}

// The answer bringing `archive` back as the most escaping JSON writer a host may have would
// write it: '"', '\' and '/' escaped, control characters, DEL and all beyond ASCII as \uXXXX
// (a malformed byte as \uFFFD), the type as text; the inner object escaped again.
std::string most_escaped_answer(const std::string& archive) {
    auto escape = [](std::string_view s) {
        std::string out;
        auto unit = [&](uint32_t u) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(u));
            out += b;
        };
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = platform::utf8::next(s, i);
            if (cp == platform::utf8::kInvalid) cp = 0xFFFD;
            if (cp == '"' || cp == '\\' || cp == '/') {
                out += '\\';
                out += static_cast<char>(cp);
            } else if (cp >= 0x20 && cp < 0x7F) {
                out += static_cast<char>(cp);
            } else if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
        return out;
    };
    return R"({"type":"12","msg":")" + escape(R"({"gameArchive":")" + escape(archive) + R"("})") +
           R"("})";
}

TEST_F(AndroidHost, ACloudSaveIsSentOnlyWhenItsAnswerCanBringItBack) {
    // Through the facade: the largest archive of each kind it sends comes back whole in the
    // host's answer, fits in a host message however a host writes it, and one unit more
    // would not: that one is refused with an error line and never sent.
    Launch run(dir.path());
    std::vector<std::string> answers;
    run.sdk().OnGameArchiveResult = [&](const std::string& msg) { answers.push_back(msg); };
    platform::LogCapture log;
    const size_t cap = sdk::VeskSDKCallback::kMaxMessageBytes;
    for (const char* unit :
         {"a", "\"", "/", "\x01", "\x7f", "é", "存", "😀", "\xE0\x80\x80", "\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(unit)));
        auto archive = [&](size_t n) {
            std::string a;
            for (size_t k = 0; k < n; ++k)
                a += unit;
            return a;
        };
        // Whether an archive of n units was sent (the host answers every save it gets).
        auto sent = [&](size_t n) {
            answers.clear();
            sdk::SDKManager::Instance().setGameArchive("1", archive(n));
            run.seconds(1.0 / 60);
            return !answers.empty();
        };
        size_t lo = 0, hi = 70000;  // sent(lo), !sent(hi)
        ASSERT_FALSE(sent(hi));
        while (hi - lo > 1) {
            size_t mid = (lo + hi) / 2;
            (sent(mid) ? lo : hi) = mid;
        }
        EXPECT_LE(most_escaped_answer(archive(lo)).size(), cap);
        EXPECT_GT(most_escaped_answer(archive(lo + 1)).size(), cap);
        log.clear();
        ASSERT_TRUE(sent(lo));
        const std::string whole = nlohmann::json{{"gameArchive", archive(lo)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ(answers, std::vector<std::string>{whole});
        EXPECT_EQ(log.errors(), 0);
        ASSERT_FALSE(sent(lo + 1));
        EXPECT_TRUE(log.contains("is not sent: the answer reading it back would take up to"));
    }
}

TEST_F(AndroidHost, AnOrderIsConfirmedOnlyOnceItsCoinsAreOnDisk) {
    // The play scene on the simulated host; another program holds the store's write lock, so
    // the frame cannot save the coins of a purchase's answer.
    Launch run(dir.path());
    run.engine.open_scene_now(*run.engine.scene_index(scenes::kGamePlay));
    run.seconds(0.1);
    platform::LogCapture log;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / platform::Store::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string paid =
        R"({"type":5,"msg":"{\"payResult\":0,\"productId\":\"coinpack1\",\"orderId\":\"gp-9\"}"})";
    run.engine.post_message({"SefiReceive", "recieveMessageFromAndroid", paid});
    run.seconds(1.0 / 60);
    EXPECT_EQ(run.engine.store().get_int("levelreward"), 2000);  // the player has them
    EXPECT_TRUE(log.contains("order \"gp-9\" is not confirmed"));
    EXPECT_FALSE(log.contains("AndroidHost: message 7"));  // the store will deliver it again

    // Once the lock is gone, the order delivered again pays nothing more and is confirmed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    run.engine.post_message({"SefiReceive", "recieveMessageFromAndroid", paid});
    run.seconds(1.0 / 60);
    EXPECT_EQ(run.engine.store().get_int("levelreward"), 2000);
    EXPECT_TRUE(log.contains("order \"gp-9\" was paid already"));
    EXPECT_TRUE(log.contains("AndroidHost: message 7 \"gp-9\""));
}

TEST_F(AndroidHost, RefusesAPurchaseWithoutAnAccountAndADeliveryOfAnOrderNeverPaid) {
    Launch run(dir.path());
    std::vector<std::string> answers;
    run.sdk().OnPayResult = [&](int32_t code, const std::string& product,
                                const std::string& order) {
        answers.push_back(std::to_string(code) + " " + product + " " + order);
    };
    // No log-in came first, so the answer is code 1 with no dialog shown, yet an order number is
    // still given out.
    run.sdk().Pay(6, "coinpack1", "2000 coins", "");
    run.seconds(0.05);
    EXPECT_EQ(answers, std::vector<std::string>{"1 coinpack1 sim-order-1"});
    EXPECT_FALSE(run.host().payDialog->active_in_hierarchy());
    // Opened after the refused purchase, so the single error counted is the delivery's.
    platform::LogCapture log;
    run.sdk().SetPropDeliveredComplete("sim-order-1");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("delivery of an order that was not paid: \"sim-order-1\""));
}

TEST(AndroidHostOption, SdkAndroidSimPicksTheAndroidChannelAndPlainAndroidIsRefused) {
    app::ParsedOptions sim = app::parse_options({"--sdk", "android-sim"});
    EXPECT_EQ(sim.error, "");
    EXPECT_EQ(sim.options.sdk, sdk::SdkKind::Android);
    app::ParsedOptions bare = app::parse_options({"--sdk", "android"});
    EXPECT_EQ(bare.error, "--sdk: \"android\" is not an SDK (editor, ios or android-sim)");
    // A refused name leaves the SDK at Editor.
    EXPECT_EQ(bare.options.sdk, sdk::SdkKind::Editor);
}

// --- The flows through the real binary ---------------------------------------------------

struct HostScript {
    const char* name;
    const char* scene;  // "" for a launch from the first scene
    const char* script;
    // Must appear word for word in the output, so adding or dropping a command in a script means
    // changing its counts here.
    const char* summary;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostScript; a failing case then prints its script's name instead of raw bytes.
void PrintTo(const HostScript& s, std::ostream* os) {
    *os << s.script;
}

class AndroidHostRun : public ::testing::TestWithParam<HostScript> {};

TEST_P(AndroidHostRun, TheScriptedRunPasses) {
    const HostScript& s = GetParam();
    test::TempDir dir("mowmaze-android-host-run");
    // An empty scene adds no option at all.
    std::string scene = *s.scene ? std::string(" --scene ") + s.scene : std::string();
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --seed 1 --sdk android-sim" + scene +
        " --data-dir " + dir.str() + " --script " MOWMAZE_SOURCE_DIR "/tests/scripts/" + s.script);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(s.summary), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Flows, AndroidHostRun,
    ::testing::Values(
        HostScript{"StartUpLogInToTheMenu", "", "start_up_android.script",
                   "script: 21 commands, 16 expectations, 0 failed"},
        HostScript{"CoinPackBoughtAndCancelled", "", "coin_pack_android.script",
                   "script: 31 commands, 25 expectations, 0 failed"},
        HostScript{"APurchaseAnswerPaysOncePerOrder", "", "purchase_once_android.script",
                   "script: 35 commands, 21 expectations, 0 failed"},
        HostScript{"LevelSkipByWatchedVideoClosedVideoAndInterstitial", "GamePlay",
                   "video_android.script", "script: 43 commands, 34 expectations, 0 failed"},
        HostScript{"GiftCodeInThePayExample", "ExamplePay", "gift_android.script",
                   "script: 19 commands, 14 expectations, 0 failed"},
        HostScript{"CloudSaveAcrossARestart", "ExampleGift", "cloud_save_android.script",
                   "script: 12 commands, 7 expectations, 0 failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
