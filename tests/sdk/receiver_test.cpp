// The receiver of the host's messages, driven through the real host message path: every
// message of the table below is posted to "SefiReceive" and delivered at the next frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

namespace {

using sdk::VeskSDKCallback;
using sdk::VeskSDKInterface;

// Spells a truth value as the expected strings in the table do, so
// "BlockedWordsResult(true,false)" can be compared as text.
std::string b(bool v) {
    return v ? "true" : "false";
}

// Puts a recording handler in the SDK interface's callback slots: each one appends the event's
// name, with its arguments in brackets, to `raised`. Comparing the whole vector then shows a
// missing event, an extra one, a wrong order or a wrong argument alike.
class Receiver : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the engine is already there when the
    // receiver is asked for. A test that needs another handler assigns the slot again afterwards,
    // which replaces the one set here.
    Receiver() {
        receiver = VeskSDKCallback::InitCallback();
        VeskSDKInterface& s = VeskSDKInterface::Instance();
        s.OnInitSDKSuccessful = [this] { raised.push_back("InitSDKSuccessful"); };
        s.OnInitSDKFail = [this] { raised.push_back("InitSDKFail"); };
        s.OnLoginSuccess = [this] { raised.push_back("LoginSuccess"); };
        s.OnLoginFail = [this] { raised.push_back("LoginFail"); };
        s.OnLoginOut = [this] { raised.push_back("LoginOut"); };
        s.OnSwitchAccount = [this] { raised.push_back("SwitchAccount"); };
        s.OnRewardVideo = [this](const std::string& code) {
            raised.push_back("RewardVideo(" + code + ")");
        };
        // The arguments are joined in the order they arrive, so a swapped type and message would
        // show: 5, "golds" and "success" give "RedeemResult(5,golds,success)".
        s.OnRedeemResult = [this](int32_t n, const std::string& type, const std::string& msg) {
            raised.push_back("RedeemResult(" + std::to_string(n) + "," + type + "," + msg + ")");
        };
        s.OnPayResult = [this](int32_t code, const std::string& product, const std::string& order) {
            raised.push_back("PayResult(" + std::to_string(code) + "," + product + "," + order +
                             ")");
        };
        s.OnResourceResult = [this](const std::string& m) {
            raised.push_back("ResourceResult(" + m + ")");
        };
        s.OnGameArchiveResult = [this](const std::string& m) {
            raised.push_back("GameArchiveResult(" + m + ")");
        };
        s.OnBlockedWordsResult = [this](bool ok, bool contains) {
            raised.push_back("BlockedWordsResult(" + b(ok) + "," + b(contains) + ")");
        };
    }
    // Posting alone delivers nothing; the one frame stepped here does. On return `raised`, the log
    // and the log-in flag can therefore be checked at once.
    void deliver(const std::string& message) {
        engine.post_message({"SefiReceive", "recieveMessageFromAndroid", message});
        engine.step(1.0f / 60);
    }

    // Declared first, so it is destroyed after the other members of the fixture.
    platform::Engine engine;
    // Borrowed, not owned: it is the component sitting on the "SefiReceive" object, and the
    // fixture never deletes it.
    VeskSDKCallback* receiver = nullptr;
    std::vector<std::string> raised;
    platform::LogCapture log;
};

// One row of the table: a raw host message and its full expected effect. With `raised` empty,
// `error` tells a message refused with a line from one that is ignored silently.
struct Inbound {
    const char* message;
    const char* raised;  // "" for nothing
    bool error;          // dropped with an error line
};

// Found by GoogleTest through the argument's type, so a failing row is reported by its message
// text rather than by the bytes of the struct.
void PrintTo(const Inbound& in, std::ostream* os) {
    *os << in.message;
}

// Takes the parameter interface alone because Receiver already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class ReceiverTable : public Receiver, public ::testing::WithParamInterface<Inbound> {};

// A row expects one event at most, so `want` holds either nothing or a single string.
TEST_P(ReceiverTable, RaisesWhatTheCodeSaysAndNothingElse) {
    const Inbound& in = GetParam();
    deliver(in.message);
    std::vector<std::string> want;
    if (*in.raised) want.push_back(in.raised);
    EXPECT_EQ(raised, want) << in.message;
    // The count is exact: a refused message logs one error, not one per layer that notices it, and
    // an accepted or ignored message logs none.
    EXPECT_EQ(log.errors(), in.error ? 1 : 0) << in.message;
    // A message that raises nothing must not log anyone in by halves either. This matters for rows
    // such as [2,"uid"] or the unclosed object with type 2, which a lenient reader could take for
    // a log-in.
    if (!*in.raised) {
        EXPECT_FALSE(receiver->IsLogin);
        EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "");
    }
}

// The type may be an integer or its digits as text, and neither member order nor extra members
// matter. The numeric edges are chosen for 32 bits: 2147483648 is one past the largest int32_t,
// and 4294967296 is 2^32, which would wrap to a count of 0 if it were cut down instead of refused.
// In " TRUE _False_x" the words between underscores are " TRUE ", "False" and "x"; the first two
// give true and false, the third is dropped. A valid log-in, type 2, has its own tests below
// because it also changes state.
INSTANTIATE_TEST_SUITE_P(
    Messages, ReceiverTable,
    ::testing::Values(
        Inbound{R"({"type":0,"msg":""})", "InitSDKSuccessful", false},
        Inbound{R"({"type":"1","msg":"x"})", "InitSDKFail", false},
        Inbound{R"({"type":3,"msg":""})", "LoginFail", false},
        Inbound{R"({"msg":"","type":9})", "LoginOut", false},
        Inbound{R"({"type":10,"msg":"","extra":[1,2]})", "SwitchAccount", false},
        Inbound{R"({"type":7,"msg":"106"})", "RewardVideo(106)", false},
        Inbound{R"({"type":7,"msg":1})", "RewardVideo(1)", false},
        Inbound{R"({"type":8,"msg":"https://example.org/a"})",
                "ResourceResult(https://example.org/a)", false},
        Inbound{R"({"type":12,"msg":"{\"gameArchive\":\"x\"}"})",
                R"(GameArchiveResult({"gameArchive":"x"}))", false},
        // Purchases: the result code as a string or a number alike.
        Inbound{
            R"({"type":5,"msg":"{\"payResult\":\"0\",\"productId\":\"Coin1\",\"orderId\":\"o-1\"}"})",
            "PayResult(0,Coin1,o-1)", false},
        Inbound{
            R"({"type":5,"msg":"{\"payResult\":1,\"productId\":\"Coin5\",\"orderId\":\"o-2\"}"})",
            "PayResult(1,Coin5,o-2)", false},
        Inbound{R"({"type":5,"msg":"{\"payResult\":0,\"productId\":\"Coin5\"}"})", "", true},
        Inbound{
            R"({"type":5,"msg":"{\"payResult\":\"paid\",\"productId\":\"a\",\"orderId\":\"b\"}"})",
            "", true},
        Inbound{R"({"type":5,"msg":"not json"})", "", true},
        // Redeemed gifts: the count must be a JSON integer.
        Inbound{
            R"({"type":6,"msg":"{\"propNumber\":5,\"propType\":\"golds\",\"msg\":\"success\"}"})",
            "RedeemResult(5,golds,success)", false},
        Inbound{
            R"({"type":6,"msg":"{\"propNumber\":\"5\",\"propType\":\"golds\",\"msg\":\"success\"}"})",
            "", true},
        Inbound{
            R"({"type":6,"msg":"{\"propNumber\":2.5,\"propType\":\"golds\",\"msg\":\"success\"}"})",
            "", true},
        Inbound{
            R"({"type":6,"msg":"{\"propNumber\":4294967296,\"propType\":\"g\",\"msg\":\"s\"}"})",
            "", true},
        // Blocked-word answers: two truth values in any case, blanks ignored, extra words too.
        Inbound{R"({"type":13,"msg":"true_false"})", "BlockedWordsResult(true,false)", false},
        Inbound{R"({"type":13,"msg":" TRUE _False_x"})", "BlockedWordsResult(true,false)", false},
        Inbound{R"({"type":13,"msg":"true"})", "", true},
        Inbound{R"({"type":13,"msg":"yes_no"})", "", true},
        // Codes with no event, and codes outside the table: nothing, not even a line.
        Inbound{R"({"type":4,"msg":""})", "", false}, Inbound{R"({"type":11,"msg":""})", "", false},
        Inbound{R"({"type":14,"msg":""})", "", false},
        Inbound{R"({"type":-1,"msg":""})", "", false},
        // Malformed messages.
        Inbound{R"({"type":0})", "", true}, Inbound{R"({"msg":""})", "", true},
        Inbound{R"({"type":"two","msg":""})", "", true},
        Inbound{R"({"type":2.0,"msg":""})", "", true},
        Inbound{R"({"type":2147483648,"msg":""})", "", true},
        Inbound{R"({"type":true,"msg":""})", "", true}, Inbound{R"([2,"uid"])", "", true},
        Inbound{R"({"type":2,"msg":"u")", "", true}, Inbound{"", "", true}));

TEST_F(Receiver, LogInSetsTheFlagAfterTheHandlerAndStoresTheUserId) {
    // Starts as true so that the check for false below passes only if the handler really ran and
    // saw the flag unset.
    bool flag_during_handler = true;
    VeskSDKInterface::Instance().OnLoginSuccess = [&] {
        flag_during_handler = receiver->IsLogin;
        raised.push_back("LoginSuccess");
    };
    // The message text of a log-in is the user id itself, not a nested JSON object as for
    // purchases and gifts.
    deliver(R"({"type":"2","msg":"player-7"})");
    EXPECT_EQ(raised, (std::vector<std::string>{"LoginSuccess"}));
    EXPECT_FALSE(flag_during_handler);
    EXPECT_TRUE(receiver->IsLogin);
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "player-7");
    EXPECT_TRUE(log.contains("uid为player-7"));
    EXPECT_TRUE(log.contains("LoginSuccess"));
    EXPECT_TRUE(log.contains("调用成功"));
}

// The two effects of a log-in are separate: an empty slot is skipped without an error and the id
// is still stored, but the flag is set only when there was a handler to call.
TEST_F(Receiver, LogInWithNoHandlerStoresTheUserIdButLeavesTheFlag) {
    VeskSDKInterface::Instance().OnLoginSuccess = nullptr;
    deliver(R"({"type":2,"msg":"player-8"})");
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(receiver->IsLogin);
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "player-8");
    EXPECT_TRUE(log.contains("uid为player-8"));
}

// The throw skips everything that follows the handler, so neither the flag nor the user id is set.
// It ends as a single error line, and the second delivery shows that later messages are still
// handled.
TEST_F(Receiver, AFailingHandlerEndsTheMessageAndTheGameGoesOn) {
    VeskSDKInterface::Instance().OnLoginSuccess = [] { throw std::runtime_error("boom"); };
    deliver(R"({"type":2,"msg":"player-9"})");
    EXPECT_FALSE(receiver->IsLogin);
    EXPECT_EQ(sdk::SDKManager::Instance().GetUid(), "");
    EXPECT_EQ(log.errors(), 1);
    deliver(R"({"type":7,"msg":"1"})");
    EXPECT_EQ(raised, (std::vector<std::string>{"RewardVideo(1)"}));
}

// A slot holds one handler, not a list: the second assignment discards the first, so code that
// subscribes late silently takes the answer away from whoever was there before.
TEST_F(Receiver, OnlyTheLastSubscriberOfASlotHearsTheAnswer) {
    std::vector<std::string> first;
    VeskSDKInterface::Instance().OnRewardVideo = [&](const std::string& c) { first.push_back(c); };
    VeskSDKInterface::Instance().OnRewardVideo = [&](const std::string& c) {
        raised.push_back("second " + c);
    };
    deliver(R"({"type":7,"msg":"1"})");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(raised, (std::vector<std::string>{"second 1"}));
}

TEST_F(Receiver, OversizedAndDeeplyNestedMessagesAreRefusedBeforeParsing) {
    // The filler alone is as long as the cap, so the JSON around it is what pushes the message
    // over.
    std::string big =
        R"({"type":7,"msg":")" + std::string(VeskSDKCallback::kMaxMessageBytes, 'a') + R"("})";
    deliver(big);
    // 20 arrays inside the object make 21 levels. The JSON is well formed and its type and msg are
    // valid, so only the depth can be the reason for the refusal.
    std::string deep =
        R"({"type":7,"msg":"1","x":)" + std::string(20, '[') + std::string(20, ']') + "}";
    deliver(deep);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(log.errors(), 2);
    EXPECT_TRUE(log.contains("allowed"));
    // Brackets inside strings are text, not nesting.
    deliver(R"({"type":7,"msg":")" + std::string(40, '[') + R"("})");
    // The 40 brackets arrive unchanged in the handler, so the depth count leaves strings out
    // without altering them.
    EXPECT_EQ(raised, (std::vector<std::string>{"RewardVideo(" + std::string(40, '[') + ")"}));
}

// The caps hold from both sides: a message of exactly the largest size, or nested exactly
// as deep as allowed, is taken; one byte or one level more is refused.
TEST_F(Receiver, AMessageAtTheLimitsIsTakenAndOnePastThemRefused) {
    // Split around the payload so that the length of the whole message can be set to the byte.
    const std::string head = R"({"type":7,"msg":")", tail = R"("})";
    // The head is 17 bytes and the tail 2, so the payload may be 19 bytes shorter than the cap.
    // Computing it from the sizes keeps the test on the boundary if the cap changes.
    const size_t room = VeskSDKCallback::kMaxMessageBytes - head.size() - tail.size();
    deliver(head + std::string(room, 'a') + tail);  // exactly the cap
    ASSERT_EQ(raised.size(), 1u);
    deliver(head + std::string(room + 1, 'a') + tail);  // a byte more
    EXPECT_EQ(raised.size(), 1u);
    // The object itself is one level: 15 brackets inside it make 16.
    auto nested = [](int brackets) {
        // The brackets sit in the extra member "x", which the receiver ignores, so the two nested
        // messages differ in depth alone.
        return R"({"type":7,"msg":"1","x":)" + std::string(brackets, '[') +
               std::string(brackets, ']') + "}";
    };
    deliver(nested(VeskSDKCallback::kMaxNesting - 1));
    EXPECT_EQ(raised.size(), 2u);
    // One bracket pair more than before, which with the object is one level past the limit; the
    // count of events must stay at 2.
    deliver(nested(VeskSDKCallback::kMaxNesting));
    EXPECT_EQ(raised.size(), 2u);
    // One refusal for size and one for depth; the two messages at the limits added no error.
    EXPECT_EQ(log.errors(), 2);
}

TEST_F(Receiver, TheReceiverIsMadeOnceAndSurvivesSceneLoads) {
    // The fixture has already made the receiver, so a second call must hand back the same one; a
    // duplicate would leave two objects under the name the host addresses.
    EXPECT_EQ(VeskSDKCallback::InitCallback(), receiver);
    platform::GameObject* o = engine.find("SefiReceive");
    ASSERT_TRUE(o);
    // Checks the object's mark for surviving a load; no scene is loaded in this test.
    EXPECT_TRUE(o->survives_load());
    EXPECT_EQ(o->get_component<VeskSDKCallback>(), receiver);
}

}  // namespace
