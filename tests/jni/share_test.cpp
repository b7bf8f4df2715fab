// The share button's component on a real JVM: the intent is built in the order the share
// sheet needs, from the stand-in framework classes, and started from the host activity.
#include <gtest/gtest.h>

#include "frontend/ShareAppLink.h"
#include "platform/bindings.h"
#include "platform/log.h"
#include "tests/jni/jvm_test.h"

using frontend::ShareAppLink;
using jni_test::JvmTest;

namespace {

// Presses the share button the way its wiring does: the bound method by name.
void press(ShareAppLink& share) {
    // The lookup goes through the binding table, so a method missing from it fails here even if
    // the C++ method exists. The ASSERT leaves only press(), and the calling test runs on.
    const platform::BindTable::Entry* e = share.bindings()->find("shareText");
    ASSERT_NE(e, nullptr);
    e->call(share, "");
}

// Each call puts the component on a new GameObject, so texts set in one test don't reach the next.
// The tests make their engine before calling this.
ShareAppLink& share_button() {
    return platform::GameObject::create("ShareButton").add_component<ShareAppLink>();
}

}  // namespace

// The whole log is compared, so an extra, missing or reordered call fails. Intent#1 carries the
// texts and Intent#2 is the chooser that wraps it; only the chooser is started.
TEST_F(JvmTest, TheShareSheetOpensWithTheDefaultSubjectAndText) {
    jni_test::Host host("full");
    // Made before the press, so that errors logged during it are counted.
    platform::LogCapture log;
    ShareAppLink& share = share_button();
    press(share);
    EXPECT_EQ(log.errors(), 0);
    EXPECT_EQ(host.take_intent_log(),
              "new Intent#1\n"
              "Intent#1.setAction android.intent.action.SEND\n"
              "Intent#1.setType text/plain\n"
              "Intent#1.putExtra(String) android.intent.extra.SUBJECT = eg. subject\n"
              "Intent#1.putExtra(String) android.intent.extra.TEXT = eg. body text\n"
              "new Intent#2\n"
              "createChooser Intent#1 \"Share Via\" -> Intent#2\n"
              "startActivity Intent#2 {action=android.intent.action.CHOOSER, "
              "android.intent.extra.INTENT=Intent#1 {action=android.intent.action.SEND, "
              "type=text/plain, android.intent.extra.SUBJECT=eg. subject, "
              "android.intent.extra.TEXT=eg. body text}, android.intent.extra.TITLE=Share Via}");
}

// A press makes two intents, the send and its chooser: the first press gives #1 and #2, the second
// #3 and #4.
TEST_F(JvmTest, AuthoredTextsAreSharedAsTheyAreAndEachPressBuildsAFreshIntent) {
    jni_test::Host host("full");
    ShareAppLink& share = share_button();
    share.subject = "割草 Mow Maze 🌱";
    share.body = "I cut level 12 in 9 slides: https://mowmaze.invalid/12?ref=\"share\"";
    press(share);
    press(share);
    const std::string log = host.take_intent_log();
    EXPECT_NE(log.find("Intent#1.putExtra(String) android.intent.extra.SUBJECT = 割草 Mow Maze 🌱"),
              std::string::npos)
        << log;
    // Finding #4 around #3 shows that the second press reused neither earlier intent. The pattern
    // stops at the inner closing brace, leaving the chooser's title unchecked.
    EXPECT_NE(log.find("startActivity Intent#4 {action=android.intent.action.CHOOSER, "
                       "android.intent.extra.INTENT=Intent#3 {action=android.intent.action.SEND, "
                       "type=text/plain, android.intent.extra.SUBJECT=割草 Mow Maze 🌱, "
                       "android.intent.extra.TEXT=I cut level 12 in 9 slides: "
                       "https://mowmaze.invalid/12?ref=\"share\"}"),
              std::string::npos)
        << log;
}

// Two separate failures: a bridge whose activity is null, then an engine with no bridge at all.
// Each has its own log message.
TEST_F(JvmTest, WithoutAnActivityOrABridgeTheShareIsLoggedAndNothingStarts) {
    {
        // The block destroys this host and its engine before the bridgeless engine is made.
        jni_test::Host host("none");
        platform::LogCapture log;
        press(share_button());
        EXPECT_EQ(log.count("ShareAppLink.shareText: the host provided no activity"), 1);
        // The log need not be empty: an Intent built before the activity is found missing would
        // pass, but a chooser or a start would not.
        const std::string intents = host.take_intent_log();
        EXPECT_EQ(intents.find("startActivity"), std::string::npos) << intents;
        EXPECT_EQ(intents.find("createChooser"), std::string::npos) << intents;
    }
    // Unlike Host, this engine never gets set_java_bridge, so the log message is the only thing
    // left to check.
    platform::Engine desktop;
    platform::LogCapture log;
    press(share_button());
    EXPECT_TRUE(log.contains("ShareAppLink.shareText: no Java bridge"));
}
