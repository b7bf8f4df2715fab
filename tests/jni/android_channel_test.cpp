// The Android SDK channel over JNI against a stand-in host activity on a real JVM: every
// outbound code with its payload, the direct queries, failures inside and around the host,
// and inbound messages from a host thread reaching the receiver on the main thread.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "sdk/SDKInterfaceAndroid.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "tests/jni/jvm_test.h"

using jni_test::JvmTest;
using platform::JavaObject;
using sdk::VeskSDKInterface;
namespace java = platform::java;

namespace {

// The SDK of an Android run, made over the host that is current now.
VeskSDKInterface& android_sdk() {
    // The host must already be current when this runs: the channel looks for its activity once, at
    // start, and keeps that answer. A LogCapture made before the call also sees the errors of the
    // start itself.
    VeskSDKInterface::StartRun(sdk::SdkKind::Android);
    VeskSDKInterface& s = VeskSDKInterface::Instance();
    EXPECT_NE(dynamic_cast<sdk::SDKInterfaceAndroid*>(&s), nullptr);
    return s;
}

// One outbound request and the exact text the host should have on record for it. The whole record
// is compared, so a request without a payload still shows its empty brackets.
struct Request {
    const char* what;
    std::function<void(VeskSDKInterface&)> send;
    const char* recorded;  // the host's record: code [payload]
};

// Shared by the test with a working host and the one without an activity; the second takes the
// size of this list as its number of expected drops, so a new entry is covered by both.
const std::vector<Request>& every_request() {
    // Only Pay builds JSON, and it escapes everything outside ASCII; the other payloads reach the
    // host as plain Unicode text. UmCustomEvent and UmCustomEvents share code 20, the second
    // joining its parts with a blank, while setGameArchive joins its parts with an underscore.
    static const std::vector<Request> all = {
        {"Login", [](auto& s) { s.Login(); }, "1 []"},
        {"Pay", [](auto& s) { s.Pay(100, "20052151", "歌曲", "测试"); },
         R"(2 [{"Price":100,"ProductId":"20052151","ProductName":"\u6B4C\u66F2","ProductDesc":"\u6D4B\u8BD5"}])"},
        {"ShowInters", [](auto& s) { s.ShowInters(); }, "3 []"},
        {"ShowBanner", [](auto& s) { s.ShowBanner("bottom_01"); }, "4 [bottom_01]"},
        {"ShowReward", [](auto& s) { s.ShowReward(); }, "5 []"},
        {"Gift", [](auto& s) { s.Gift("MOW 2026"); }, "6 [MOW 2026]"},
        {"SetPropDeliveredComplete", [](auto& s) { s.SetPropDeliveredComplete("GPA.3342-77"); },
         "7 [GPA.3342-77]"},
        {"Exit", [](auto& s) { s.Exit(); }, "8 []"},
        {"ShowSplash", [](auto& s) { s.ShowSplash(); }, "11 []"},
        {"queryGameData", [](auto& s) { s.queryGameData("https://host.invalid/q?a=1&b=\"2\""); },
         "12 [https://host.invalid/q?a=1&b=\"2\"]"},
        {"Openforum", [](auto& s) { s.Openforum(); }, "13 []"},
        {"HideBanner", [](auto& s) { s.HideBanner(); }, "14 []"},
        {"hideBigNative", [](auto& s) { s.hideBigNative(); }, "16 []"},
        {"checkBigNative", [](auto& s) { s.checkBigNative(); }, "17 []"},
        {"OpenMoreGame", [](auto& s) { s.OpenMoreGame(); }, "18 []"},
        {"showBigNative", [](auto& s) { s.showBigNative(); }, "19 []"},
        {"UmCustomEvent", [](auto& s) { s.UmCustomEvent("CustomEvent"); }, "20 [CustomEvent]"},
        {"UmCustomEvents", [](auto& s) { s.UmCustomEvents("Coin", "100"); }, "20 [Coin 100]"},
        // Joined parts are not protected: a blank inside a part stays as it is.
        {"UmCustomEvents with blanks", [](auto& s) { s.UmCustomEvents("a b", "c"); }, "20 [a b c]"},
        {"SwitchAccount", [](auto& s) { s.SwitchAccount(); }, "22 []"},
        {"Logout", [](auto& s) { s.Logout(); }, "23 []"},
        {"UmRegisterEvent", [](auto& s) { s.UmRegisterEvent("Register"); }, "24 [Register]"},
        {"setGameArchive",
         [](auto& s) { s.setGameArchive("1", "存档的游戏数据/Game data to be archived"); },
         "25 [1_存档的游戏数据/Game data to be archived]"},
        {"setGameArchive with a JSON archive",
         [](auto& s) { s.setGameArchive("v_2", R"({"coins":5,"name":"割草\n"})"); },
         "25 [v_2_{\"coins\":5,\"name\":\"割草\\n\"}]"},
        {"getGameArchive", [](auto& s) { s.getGameArchive("1"); }, "26 [1]"},
        {"getBlockedWords", [](auto& s) { s.getBlockedWords("坏词 bad"); }, "30 [坏词 bad]"},
        {"ClearGameArchive", [](auto& s) { s.ClearGameArchive("1"); }, "31 [1]"},
    };
    return all;
}

}  // namespace

TEST_F(JvmTest, EveryRequestSendsOneMessageWithItsCodeAndPayload) {
    jni_test::Host host("full");
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    for (const Request& r : every_request()) {
        SCOPED_TRACE(r.what);
        r.send(s);
        // Taking the record also empties it, so each pass sees what its own request sent; a second
        // message would show up as an extra line here.
        EXPECT_EQ(host.take_record(), r.recorded);  // exactly one message, never a null text
    }
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(JvmTest, PurchaseTextsOutsideAsciiAndSpecialCharactersAreEscaped) {
    jni_test::Host host("full");
    VeskSDKInterface& s = android_sdk();
    s.Pay(-5, "id\"\\/", "tab\there\nnew\x01\x7F", "🌱é");
    EXPECT_EQ(
        host.take_record(),
        R"(2 [{"Price":-5,"ProductId":"id\"\\/","ProductName":"tab\there\nnew\u0001\u007F","ProductDesc":"\uD83C\uDF31\u00E9"}])");
}

TEST_F(JvmTest, QueriesAskTheHostDirectlyAndAnswerFalseOrZeroOnFailure) {
    // A kind of host, how it is set up, and the answers expected from the five queries. A query
    // that fails in whatever way must answer false, or 0 for the channel, and leave one error
    // line.
    struct Case {
        const char* kind;
        const char* fail_with;  // thrown by the host's methods
        bool inters, video, big_native, exit;
        int32_t channel;
        const char* logged;  // a fragment of every error line; "" for none
    };
    for (const Case& c : {
             // The two healthy rows have opposite flags and different channels, so a query stuck
             // on one answer fails in one of them.
             Case{"full", nullptr, true, false, true, false, 7, ""},
             Case{"full", nullptr, false, true, false, true, 1234, ""},
             Case{"full", "query service down", false, false, false, false, 0,
                  "java.lang.IllegalStateException: query service down"},
             Case{"bare", nullptr, false, false, false, false, 0, "java.lang.NoSuchMethodError"},
             Case{"mistyped", nullptr, false, false, false, false, 0,
                  "java.lang.NoSuchMethodError"},
             Case{"none", nullptr, false, false, false, false, 0, "no host activity"},
         }) {
        SCOPED_TRACE(std::string(c.kind) + (c.fail_with ? " failing" : ""));
        jni_test::Host host(c.kind);
        // Only the full host is given flags and a failure to throw; the other kinds fail by their
        // shape alone.
        if (std::string(c.kind) == "full") {
            host.call("setFlags", java::kVoid,
                      {java::arg(c.inters), java::arg(c.video), java::arg(c.big_native),
                       java::arg(c.exit), java::arg(c.channel)});
            if (c.fail_with) host.call("failWith", java::kVoid, {java::arg(c.fail_with)});
        }
        platform::LogCapture log;
        VeskSDKInterface& s = android_sdk();
        // With no activity the start logs an error of its own, so the errors of the queries are
        // counted from here.
        const int after_start = log.errors();
        EXPECT_EQ(s.getIntersFlag(), c.inters);
        EXPECT_EQ(s.getVideoFlag(), c.video);
        EXPECT_EQ(s.getBigNativeFlag(), c.big_native);
        EXPECT_EQ(s.isSupportExit(), c.exit);
        EXPECT_EQ(s.requestChannelValue(), c.channel);
        // Five new errors and five lines with the fragment together mean that each query failed
        // once and for the expected reason. The start's own line reads "the host provided no
        // activity", which does not contain "no host activity", so it does not disturb the count.
        if (*c.logged) {
            EXPECT_EQ(log.errors() - after_start, 5);
            EXPECT_EQ(log.count(c.logged), 5);
        } else {
            EXPECT_EQ(log.errors(), 0);
        }
        if (std::string(c.kind) == "full") {
            // Ends the failure before the record is read. The failing row expects the same five
            // names, since the host notes a call before it throws.
            host.call("failWith", java::kVoid, {java::null("java.lang.String")});
            // Queries only: no message went to the host.
            EXPECT_EQ(host.take_record(),
                      "getIntersFlag\ngetVideoFlag\ngetBigNativeFlag\nisSupportExit\n"
                      "requestChannelValue");
        }
    }
}

TEST_F(JvmTest, AFailingHostMethodIsLoggedAndTheGameGoesOn) {
    jni_test::Host host("full");
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    // Set after the start, so the one error counted below can only come from Pay.
    host.call("failWith", java::kVoid, {java::arg("pay service down")});
    s.Pay(100, "20052151", "歌曲", "测试");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(
        log.contains("SDKInterfaceAndroid.ReceiveMessageFromGame: "
                     "java.lang.IllegalStateException: pay service down"));
    host.call("failWith", java::kVoid, {java::null("java.lang.String")});
    host.take_record();  // the failed message reached the host before it threw
    s.Login();           // nothing was queued or retried: only the new request arrives
    // Gives anything held back for a later frame the chance to go out, so that the record below
    // would show a retry of Pay.
    host.engine.step(1.0f / 60);
    EXPECT_EQ(host.take_record(), "1 []");
}

TEST_F(JvmTest, AHostMessageMethodOfAnotherSignatureFailsEveryRequest) {
    jni_test::Host host("mistyped");
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    s.Login();
    s.ShowReward();
    // The host has a method of this name but not one taking an int and a String and returning
    // void, so the lookup fails. Two requests give two lines: the failure is reported each time,
    // not just at the first.
    EXPECT_EQ(log.count("SDKInterfaceAndroid.ReceiveMessageFromGame: java.lang.NoSuchMethodError: "
                        "Lcom/mowmaze/test/MistypedHostActivity;.ReceiveMessageFromGame"
                        "(ILjava/lang/String;)V"),
              2);
}

TEST_F(JvmTest, WithoutAHostActivityEveryRequestIsLoggedAndDropped) {
    jni_test::Host host("none");
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    // The start reports the lack of an activity once, in other words than the dropped requests, so
    // the two can be counted apart.
    EXPECT_EQ(log.count("SDKInterfaceAndroid.jo: the host provided no activity"), 1);
    for (const Request& r : every_request())
        r.send(s);
    EXPECT_EQ(log.count("no host activity; the request is dropped"),
              static_cast<int>(every_request().size()));
    EXPECT_TRUE(log.contains("SDKInterfaceAndroid.ReceiveMessageFromGame: no host activity"));
    host.engine.step(1.0f / 60);  // the game keeps running
    // An activity that appears later is not picked up: the channel looked once.
    host.bridge->call_static(host.bridge->find_class("com.mowmaze.test.HostActivity").value(),
                             "install", java::object(java::kActivityClass), {java::arg("full")});
    // The same SDK instance is used on purpose; a new start would look for the activity again.
    s.Login();
    EXPECT_EQ(log.count("no host activity; the request is dropped"),
              static_cast<int>(every_request().size()) + 1);
}

TEST_F(JvmTest, WithoutABridgeTheChannelHasNoActivity) {
    platform::Engine engine;  // a desktop engine: no Java bridge
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    s.Login();
    EXPECT_FALSE(s.getVideoFlag());
    EXPECT_TRUE(log.contains("SDKInterfaceAndroid.jo: no Java bridge"));
    // One error from the start, one from the dropped Login and one from the failed query.
    EXPECT_EQ(log.errors(), 3);
}

TEST_F(JvmTest, HostMessagesFromAHostThreadReachTheReceiverOnTheMainThreadInOrder) {
    jni_test::Host host("full");
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    // The receiver has to exist before the host sends, because messages are addressed to it by its
    // object name.
    ASSERT_NE(sdk::VeskSDKCallback::InitCallback(), nullptr);
    std::vector<std::string> got;
    std::vector<std::thread::id> on;
    // The vectors need no lock as long as this runs inside the engine's step on the test's thread,
    // which the recorded thread ids check.
    s.OnResourceResult = [&](const std::string& msg) {
        got.push_back(msg);
        on.push_back(std::this_thread::get_id());
    };
    constexpr int kCount = 2000;
    // Texts of every width, emoji and CJK among them, cycled by the host thread.
    const std::vector<std::string> texts = {"资源🌱", "plain", "割草🚜ok", "€ and ß"};
    // The host takes the messages as one text with a line for each, and message i is line i modulo
    // 4: message 5 is "plain". Type 8 is what leads to OnResourceResult.
    std::string joined;
    for (const std::string& t : texts)
        joined += (joined.empty() ? "" : "\n") + std::string(R"({"type":8,"msg":")") + t + "\"}";
    host.call("sendFromHostThread", java::kVoid,
              {java::arg(sdk::VeskSDKCallback::kObjectName), java::arg("recieveMessageFromAndroid"),
               java::arg(joined), java::arg(kCount)});
    // Frames run while the host thread is still sending.
    for (int frame = 0; frame < 100000 && static_cast<int>(got.size()) < kCount; ++frame)
        host.engine.step(1.0f / 60);
    // Once the sender has finished, one more frame delivers whatever is still waiting, so a
    // message delivered twice would push the count past kCount.
    host.call("awaitSender", java::kVoid);
    host.engine.step(1.0f / 60);
    ASSERT_EQ(static_cast<int>(got.size()), kCount);
    // Asserts stop at the first wrong message; one lost early would otherwise shift all later ones
    // and report each of them.
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(got[i], texts[i % texts.size()]) << "message " << i;
        ASSERT_EQ(on[i], std::this_thread::get_id()) << "message " << i;
    }
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(JvmTest, AHostMessageWaitsForTheNextFrame) {
    jni_test::Host host("full");
    VeskSDKInterface& s = android_sdk();
    ASSERT_NE(sdk::VeskSDKCallback::InitCallback(), nullptr);
    std::vector<std::string> got;
    s.OnGameArchiveResult = [&](const std::string& msg) { got.push_back(msg); };
    host.call("sendFromHostThread", java::kVoid,
              {java::arg(sdk::VeskSDKCallback::kObjectName), java::arg("recieveMessageFromAndroid"),
               java::arg(R"({"type":12,"msg":"{\"gameArchive\":\"存档🌱\"}"})"), java::arg(1)});
    // With the sender finished the message has surely been posted, so an empty list means it is
    // being held, not that it is still on its way.
    host.call("awaitSender", java::kVoid);
    EXPECT_TRUE(got.empty());  // posted, not yet delivered
    host.engine.step(1.0f / 60);
    // The inner JSON was a string inside the message; the receiver hands it on with that one level
    // of escaping removed.
    EXPECT_EQ(got, std::vector<std::string>{R"({"gameArchive":"存档🌱"})"});
}

TEST_F(JvmTest, HostMessagesAfterTheGameStoppedAreDropped) {
    JavaObject activity;
    {
        // The block ends this host and its engine before the message is delivered.
        jni_test::Host host("full");
        activity = host.activity;
    }
    // Another engine without a JNI bridge: the entry point has nowhere to deliver.
    platform::Engine engine;
    platform::LogCapture log;
    // Called through plain JNI, since the engine here has no bridge to call through; a JNIEnv
    // belongs to one thread, so it is fetched for this one.
    JNIEnv* env = platform::jni::env_for_thread(jni_test::vm());
    jclass player = env->FindClass("com/mowmaze/engine/GamePlayer");
    jmethodID deliver = env->GetStaticMethodID(player, "deliverMessage",
                                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                                               "String;)V");
    jstring object = platform::jni::new_string(env, "SefiReceive");
    jstring method = platform::jni::new_string(env, "recieveMessageFromAndroid");
    env->CallStaticVoidMethod(player, deliver, object, method, nullptr);
    // Dropping a message must not throw into the host's Java code.
    ASSERT_FALSE(env->ExceptionCheck());
    // Local references are freed by themselves only when a native method returns to Java, which
    // does not happen here, so they are deleted by hand.
    env->DeleteLocalRef(object);
    env->DeleteLocalRef(method);
    env->DeleteLocalRef(player);
    EXPECT_TRUE(log.contains("host message to \"SefiReceive\" dropped: the game is not running"));
}

TEST_F(JvmTest, TenThousandMessagesLeaveNoReferencesBehind) {
    jni_test::Host host("full");
    // With recording off the host only counts the messages, so its own record does not keep the
    // payloads alive.
    host.call("setRecording", java::kVoid, {java::arg(false)});
    platform::LogCapture log;
    VeskSDKInterface& s = android_sdk();
    // The loop never returns to Java, so a local reference left behind by each request would pile
    // up 10000 times.
    for (int i = 0; i < 10000; ++i)
        s.UmRegisterEvent("event " + std::to_string(i) + " 割草🌱");
    EXPECT_EQ(std::get<int32_t>(host.call("received", java::kInt)), 10000);
    // A reference still held on the native side would keep its payload from being collected and
    // show up in this number.
    EXPECT_EQ(std::get<int32_t>(host.call("livePayloads", java::kInt)), 0);
    EXPECT_EQ(log.errors(), 0);
}
