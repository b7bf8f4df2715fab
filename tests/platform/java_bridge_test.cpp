// The Java bridge: signatures derived from declared types, and calls through the double as a
// game component makes them, failures included.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_bridge_double.h"
#include "platform/log.h"

using platform::JavaArg;
using platform::JavaArgs;
using platform::JavaBridgeDouble;
using platform::JavaClass;
using platform::JavaFailure;
using platform::JavaObject;
using platform::JavaResult;
using platform::JavaType;
using platform::JavaValue;
namespace java = platform::java;

namespace {

// Serves both as a return type and as an argument type in the tests below. Its descriptor is
// Landroid/content/Intent;, and the handler strings programmed on the double have to spell that
// same text for a call declared with it to find them.
const JavaType kIntent = java::object("android.content.Intent");

}  // namespace

// Each row pairs a declared return type and argument list with the exact JNI signature expected.
// The argument descriptors stand between the parentheses with no separator, followed by the return
// type: true, 7, int64_t 7, 1.5f and 2.5 give Z, I, J, F and D, hence (ZIJFD)V.
TEST(JavaBridge, SignaturesComeFromDeclaredTypes) {
    JavaBridgeDouble d;  // for handles to pass; only their declared types count
    const JavaObject intent = d.make_object("android.content.Intent");
    // The double only finds classes it has been told about, so the class is added before
    // find_class; otherwise value() would be taken from a failed result.
    d.add_class("android.net.Uri");
    const JavaClass uri_class = d.find_class("android.net.Uri").value();
    struct Case {
        JavaType returns;
        JavaArgs args;
        const char* signature;
    };
    // Rows that share a value type but differ in signature matter most here: the same intent
    // handle is passed once declared as Intent and once as Object, and text once as String and
    // once as CharSequence. The signature follows the declaration, so a change that derives it
    // from the value held would break these rows.
    for (const Case& c : {
             Case{java::kVoid, {}, "()V"},
             Case{java::kBoolean, {}, "()Z"},
             Case{java::kInt, {}, "()I"},
             Case{java::kLong, {}, "()J"},
             Case{java::kFloat, {}, "()F"},
             Case{java::kDouble, {}, "()D"},
             Case{java::kString, {}, "()Ljava/lang/String;"},
             Case{java::kVoid,
                  {java::arg(true), java::arg(7), java::arg(int64_t{7}), java::arg(1.5f),
                   java::arg(2.5)},
                  "(ZIJFD)V"},
             // A literal is text, never a boolean.
             Case{java::kVoid, {java::arg("text")}, "(Ljava/lang/String;)V"},
             Case{java::kVoid,
                  {java::arg(std::string("a")), java::arg(std::string_view("b"))},
                  "(Ljava/lang/String;Ljava/lang/String;)V"},
             // putExtra(String, String) and putExtra(String, int) are told apart.
             Case{kIntent,
                  {java::arg("android.intent.extra.TEXT"), java::arg("I cut the grass")},
                  "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;"},
             Case{kIntent,
                  {java::arg("level"), java::arg(12)},
                  "(Ljava/lang/String;I)Landroid/content/Intent;"},
             // createChooser(Intent, CharSequence): the declared type, not the value's class.
             Case{kIntent,
                  {java::arg(intent, "android.content.Intent"),
                   java::arg_as("Share Via", "java.lang.CharSequence")},
                  "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;"},
             Case{java::kBoolean, {java::arg(intent, "java.lang.Object")}, "(Ljava/lang/Object;)Z"},
             Case{java::object("android.content.Intent"),
                  {java::arg("android.intent.action.VIEW"), java::null("android.net.Uri")},
                  "(Ljava/lang/String;Landroid/net/Uri;)Landroid/content/Intent;"},
             Case{java::kVoid, {java::arg(uri_class)}, "(Ljava/lang/Class;)V"},
             Case{java::object("android.os.Build$VERSION"), {}, "()Landroid/os/Build$VERSION;"},
             Case{java::object("java.lang.CharSequence"),
                  {java::arg(0), java::arg(3)},
                  "(II)Ljava/lang/CharSequence;"},
         }) {
        JavaResult<std::string> sig = java::method_signature(c.returns, c.args);
        // The assertion comes before value() is read, and ends the test at the first refused row.
        // The error text is streamed only when the assertion fails, so error() is not asked of a
        // successful result.
        ASSERT_TRUE(sig) << c.signature << ": " << sig.error();
        EXPECT_EQ(sig.value(), c.signature);
    }
}

// An argument carries a declared type and a value separately, and the two must agree exactly. Most
// rows build JavaArg by hand because java::arg picks the type from the value and could not produce
// such a mismatch.
TEST(JavaBridge, BadDeclarationsAreRefusedWithTheirReason) {
    struct Case {
        JavaType returns;
        JavaArgs args;
        const char* says;
    };
    // Nothing is widened: an int32_t declared long and a float declared double are both refused,
    // although C++ would convert them. Arguments are counted from 1, so the row with a good first
    // argument and text in an int slot reports argument 2. A bad return type is reported as such,
    // without a number.
    for (const Case& c : {
             Case{java::kVoid,
                  {JavaArg{java::kVoid, std::monostate{}}},
                  "argument 1 is declared void"},
             Case{java::kVoid,
                  {java::arg(1), JavaArg{java::kInt, std::string("7")}},
                  "argument 2 is declared int but holds text"},
             Case{java::kVoid,
                  {JavaArg{java::kBoolean, int32_t{1}}},
                  "argument 1 is declared boolean but holds int"},
             Case{java::kVoid,
                  {JavaArg{java::kLong, int32_t{1}}},
                  "argument 1 is declared long but holds int"},
             Case{java::kVoid,
                  {JavaArg{java::kDouble, 1.0f}},
                  "argument 1 is declared double but holds float"},
             Case{java::kVoid,
                  {JavaArg{java::kString, true}},
                  "argument 1 is declared String but holds boolean"},
             Case{java::kVoid,
                  {JavaArg{kIntent, std::monostate{}}},
                  "argument 1 is declared android.content.Intent but holds nothing"},
             Case{java::kVoid,
                  {java::arg(JavaObject{}, "android/content/Intent")},
                  "argument 1: \"android/content/Intent\" is not a class name"},
             Case{java::object("Landroid/content/Intent;"),
                  {},
                  "return type: \"Landroid/content/Intent;\" is not a class name"},
             Case{java::object(""), {}, "return type: \"\" is not a class name"},
         }) {
        // The check is made while the signature is derived, with no bridge involved, so a bad
        // declaration is caught before there is a method to look up.
        JavaResult<std::string> sig = java::method_signature(c.returns, c.args);
        ASSERT_FALSE(sig) << c.says << " gave " << sig.value();
        EXPECT_EQ(sig.error(), c.says);
    }
}

TEST(JavaBridge, ClassNamesAndDescriptors) {
    // Names are written with dots, with $ before a nested class. A package is optional, and a
    // digit may appear inside a part but not start one: a_b.c1.D passes while 1android.Intent does
    // not.
    for (const char* good : {"android.content.Intent", "Intent", "android.os.Build$VERSION",
                             "com.mowmaze.game.R$string", "a_b.c1.D"})
        EXPECT_TRUE(java::is_class_name(good)) << good;
    // The slashed form, a full descriptor and an array descriptor are refused rather than
    // converted, so a caller has one spelling to use. Empty parts are refused wherever they fall:
    // at the start, in the middle or at the end.
    for (const char* bad :
         {"", ".Intent", "android.content.", "android..Intent", "android/content/Intent",
          "Landroid/content/Intent;", "[I", "android.content.In tent", "1android.Intent",
          "android.content.Intent()", "java.lang.String;"})
        EXPECT_FALSE(java::is_class_name(bad)) << bad;
    EXPECT_TRUE(java::is_member_name("putExtra"));
    // A constructor's JNI name is not accepted as a member name, so constructors are reached
    // through new_object, which puts <init> in the signature itself.
    EXPECT_FALSE(java::is_member_name("<init>"));
    EXPECT_FALSE(java::is_member_name("Intent.putExtra"));
    EXPECT_FALSE(java::is_member_name("putExtra(I)V"));

    // Only the dots become slashes; the $ of a nested class stays, since JNI names nested classes
    // that way too.
    EXPECT_EQ(java::internal_name("android.os.Build$VERSION"), "android/os/Build$VERSION");
    EXPECT_EQ(java::descriptor(java::kString).value(), "Ljava/lang/String;");
    // Naming the string class by hand gives the same descriptor as kString, so either declaration
    // finds the same overload.
    EXPECT_EQ(java::descriptor(java::object("java.lang.String")).value(), "Ljava/lang/String;");
    EXPECT_EQ(java::descriptor(java::object("android.os.Build$VERSION")).value(),
              "Landroid/os/Build$VERSION;");
}

namespace {

// The whole signature is the key of an overload on the double. The same constant programs the
// method and names it to share_sheet_host when it is to be left out, so the two cannot drift
// apart.
const char* const kPutText =
    "android.content.Intent.putExtra(Ljava/lang/String;Ljava/lang/String;)"
    "Landroid/content/Intent;";

// The Java side a share sheet needs, programmed on the double; `without` names a method to
// leave out.
std::unique_ptr<JavaBridgeDouble> share_sheet_host(std::string_view without = {}) {
    // Built on the heap because the engine takes ownership of its bridge; a test that wants to
    // inspect the double afterwards keeps a reference or pointer to it.
    auto d = std::make_unique<JavaBridgeDouble>();
    d->set_static_field("android.content.Intent", "ACTION_SEND", java::kString,
                        std::string("android.intent.action.SEND"));
    d->set_static_field("android.content.Intent", "EXTRA_TEXT", java::kString,
                        std::string("android.intent.extra.TEXT"));
    d->on("android.content.Intent.<init>()V");
    // The builder calls hand back their receiver, as Android's do.
    auto returns_self = [](const JavaBridgeDouble::Invocation& call) -> JavaResult<JavaValue> {
        // Handing back the receiver's own handle makes no new object, which is why the recorded
        // setAction, setType and putExtra lines all answer with the intent's number.
        return JavaValue{call.self};
    };
    d->on("android.content.Intent.setAction(Ljava/lang/String;)Landroid/content/Intent;",
          returns_self);
    d->on("android.content.Intent.setType(Ljava/lang/String;)Landroid/content/Intent;",
          returns_self);
    // A string_view is compared by content here, so the default empty argument leaves nothing out.
    if (without != kPutText) d->on(kPutText, returns_self);
    // Static methods are programmed separately from instance methods, and a call of the other kind
    // does not find them.
    d->on_static(
        "android.content.Intent.createChooser(Landroid/content/Intent;Ljava/lang/CharSequence;)"
        "Landroid/content/Intent;",
        [](const JavaBridgeDouble::Invocation& call) -> JavaResult<JavaValue> {
            // A fresh object, unlike the builder calls' answer, lets the recorded calls show that
            // startActivity is given the chooser and not the original intent.
            return JavaValue{call.bridge.make_object("android.content.Intent")};
        });
    d->on("com.mowmaze.game.MainActivity.startActivity(Landroid/content/Intent;)V");
    // The activity is made after both classes have been programmed, and the expected call list
    // depends on that order: it is object 3. Creating another object in this function would shift
    // the numbers checked there.
    d->set_current_activity(d->make_object("com.mowmaze.game.MainActivity"));
    return d;
}

// What a game component does to share a text: every step that fails is logged and ends it.
bool share_text(const std::string& text, const std::string& title) {
    // The bridge is reached through the global engine accessor, as a component would do it, so a
    // test needs an Engine with its bridge set before calling this.
    platform::JavaBridge* bridge = platform::engine().java_bridge();
    // Having no bridge is an ordinary answer rather than an error: nothing is logged, and the test
    // that first calls this without one still expects zero errors at its end.
    if (!bridge) return false;
    // Logs one line and returns false, so each step can leave with a single return. The prefix is
    // part of the text that the failure table matches.
    auto fail = [](const std::string& why) {
        platform::log_error("share: " + why);
        return false;
    };
    JavaResult<JavaClass> intent_class = bridge->find_class("android.content.Intent");
    if (!intent_class) return fail(intent_class.error());
    const JavaClass& cls = intent_class.value();
    JavaResult<JavaValue> action = bridge->get_static_field(cls, "ACTION_SEND", java::kString);
    JavaResult<JavaValue> extra = bridge->get_static_field(cls, "EXTRA_TEXT", java::kString);
    // Both fields are read before either result is checked. The failure case that alters a field
    // alters EXTRA_TEXT, the second one read, so the failed call is still the last one recorded.
    if (!action) return fail(action.error());
    if (!extra) return fail(extra.error());
    JavaResult<JavaObject> intent = bridge->new_object(cls);
    if (!intent) return fail(intent.error());
    // The argument lists are all built before the first call is made. Taking the strings out of
    // the field values is sound because both reads were declared String and have been checked for
    // success.
    for (const auto& [method, args] : std::vector<std::pair<const char*, JavaArgs>>{
             {"setAction", {java::arg(std::get<std::string>(action.value()))}},
             {"setType", {java::arg("text/plain")}},
             {"putExtra", {java::arg(std::get<std::string>(extra.value())), java::arg(text)}}}) {
        // The returned intent is dropped and the next round uses the original handle, which works
        // because these setters change and return their receiver.
        JavaResult<JavaValue> r = bridge->call(intent.value(), method, kIntent, args);
        if (!r) return fail(r.error());
    }
    // The title is declared CharSequence because createChooser's parameter is. Passed as a plain
    // String it would give another signature, and the lookup would fail even though a String is a
    // CharSequence in Java.
    JavaResult<JavaValue> chooser =
        bridge->call_static(cls, "createChooser", kIntent,
                            {java::arg(intent.value(), "android.content.Intent"),
                             java::arg_as(title, "java.lang.CharSequence")});
    if (!chooser) return fail(chooser.error());
    JavaResult<JavaObject> activity = bridge->current_activity();
    if (!activity) return fail(activity.error());
    // The chooser can be read as an object without a further check: an answer that does not fit
    // the declared return type comes back as a failure, which was handled above.
    JavaResult<JavaValue> started =
        bridge->call(activity.value(), "startActivity", java::kVoid,
                     {java::arg(std::get<JavaObject>(chooser.value()), "android.content.Intent")});
    if (!started) return fail(started.error());
    return true;
}

}  // namespace

TEST(JavaBridge, AShareSheetIsDrivenThroughTheEnginesBridge) {
    platform::LogCapture log;
    platform::Engine engine;
    EXPECT_EQ(engine.java_bridge(), nullptr);  // none off Android
    EXPECT_FALSE(share_text("hi", "Share Via"));

    auto owned = share_sheet_host();
    // The reference is taken before ownership moves to the engine. The move passes on the pointer
    // and not the object, so it stays valid while the engine keeps the bridge, as the address
    // check confirms.
    JavaBridgeDouble& host = *owned;
    engine.set_java_bridge(std::move(owned));
    ASSERT_EQ(engine.java_bridge(), &host);

    ASSERT_TRUE(share_text("I cut level 12 in 9 slides", "Share Via"));
    // The capture has been running since before the first, bridgeless attempt, so this covers both
    // calls.
    EXPECT_EQ(log.errors(), 0);
    // Objects are numbered in the order they were made: the two class objects and the
    // activity when the host was programmed, then the intent and the chooser.
    const std::vector<std::string> expected = {
        "find_class android.content.Intent -> class android.content.Intent",
        "get_static android.content.Intent.ACTION_SEND Ljava/lang/String; -> "
        "\"android.intent.action.SEND\"",
        "get_static android.content.Intent.EXTRA_TEXT Ljava/lang/String; -> "
        "\"android.intent.extra.TEXT\"",
        "new android.content.Intent()V () -> android.content.Intent#4",
        "call android.content.Intent#4.setAction(Ljava/lang/String;)Landroid/content/Intent; "
        "(\"android.intent.action.SEND\") -> android.content.Intent#4",
        "call android.content.Intent#4.setType(Ljava/lang/String;)Landroid/content/Intent; "
        "(\"text/plain\") -> android.content.Intent#4",
        "call android.content.Intent#4.putExtra(Ljava/lang/String;Ljava/lang/String;)"
        "Landroid/content/Intent; (\"android.intent.extra.TEXT\", \"I cut level 12 in 9 "
        "slides\") -> android.content.Intent#4",
        "call_static android.content.Intent.createChooser(Landroid/content/Intent;"
        "Ljava/lang/CharSequence;)Landroid/content/Intent; (android.content.Intent#4, \"Share "
        "Via\") -> android.content.Intent#5",
        "current_activity -> com.mowmaze.game.MainActivity#3",
        "call com.mowmaze.game.MainActivity#3.startActivity(Landroid/content/Intent;)V "
        "(android.content.Intent#5) -> void",
    };
    // The full list is compared, so an extra, missing or reordered call fails the test as well as
    // a changed argument.
    EXPECT_EQ(host.call_lines(), expected);

    // The structured record says the same: the chooser got the intent itself and the text.
    const JavaBridgeDouble::Call& chooser = host.calls()[7];
    // Index 7 counts from zero: find_class is 0, the two fields 1 and 2, the constructor 3, the
    // three setters 4 to 6, then createChooser. Index 9 below is startActivity, after
    // current_activity at 8.
    EXPECT_EQ(chooser.kind, "call_static");
    EXPECT_EQ(chooser.member, "createChooser");
    ASSERT_EQ(chooser.args.size(), 2u);
    EXPECT_EQ(chooser.args,
              (std::vector<std::string>{"android.content.Intent#4", "\"Share Via\""}));
    EXPECT_EQ(host.calls()[9].class_name, "com.mowmaze.game.MainActivity");
}

TEST(JavaBridge, FailuresComeBackAsTextForTheCallerToLog) {
    using Invocation = JavaBridgeDouble::Invocation;
    // Each row holds a function that makes its host rather than the host itself, because an engine
    // takes the host over and a unique_ptr cannot be copied out of the table.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<JavaBridgeDouble>()> host;
        const char* logged;
    };
    for (const Case& c : {
             Case{"the activity cannot be started",
                  [] {
                      auto d = share_sheet_host();
                      // Programming a signature a second time replaces its earlier handler, so a
                      // row starts from the working host and changes just the step that should
                      // fail.
                      d->on(
                          "com.mowmaze.game.MainActivity.startActivity(Landroid/content/"
                          "Intent;)V",
                          [](const Invocation&) -> JavaResult<JavaValue> {
                              return JavaFailure{
                                  "android.content.ActivityNotFoundException: No Activity "
                                  "found to handle Intent"};
                          });
                      return d;
                  },
                  "share: android.content.ActivityNotFoundException: No Activity found to "
                  "handle Intent"},
             Case{"an overload that is not there",
                  [] {
                      // The text overload is left out and an int overload put in its place. The
                      // method name alone would match, so the failure shows that lookup uses the
                      // whole signature.
                      auto d = share_sheet_host(kPutText);
                      d->on(
                          "android.content.Intent.putExtra(Ljava/lang/String;I)"
                          "Landroid/content/Intent;");
                      return d;
                  },
                  "share: java.lang.NoSuchMethodError: no non-static method "
                  "\"Landroid/content/Intent;.putExtra(Ljava/lang/String;Ljava/lang/String;)"
                  "Landroid/content/Intent;\""},
             Case{"a field of another type",
                  [] {
                      auto d = share_sheet_host();
                      // Redeclaring the field as an int makes the later read as String fail at
                      // lookup, as JNI does when a field's name matches but its type does not.
                      d->set_static_field("android.content.Intent", "EXTRA_TEXT", java::kInt,
                                          int32_t{3});
                      return d;
                  },
                  "share: java.lang.NoSuchFieldError: no \"Ljava/lang/String;\" field "
                  "\"EXTRA_TEXT\" in class \"Landroid/content/Intent;\" or its superclasses"},
             Case{"no activity",
                  [] {
                      auto d = share_sheet_host();
                      // A null handle stands for having no current activity; current_activity then
                      // fails instead of returning a null object for startActivity to be called
                      // on.
                      d->set_current_activity(JavaObject{});
                      return d;
                  },
                  "share: no activity"},
             Case{"a handler that answers the wrong type",
                  [] {
                      auto d = share_sheet_host();
                      d->on_static(
                          "android.content.Intent.createChooser(Landroid/content/"
                          "Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;",
                          [](const Invocation&) -> JavaResult<JavaValue> {
                              return JavaValue{std::string("chooser")};
                          });
                      return d;
                  },
                  "answered \"chooser\" where android.content.Intent is declared"},
         }) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        platform::Engine engine;
        std::unique_ptr<JavaBridgeDouble> host = c.host();
        JavaBridgeDouble* seen = host.get();
        engine.set_java_bridge(std::move(host));
        EXPECT_FALSE(share_text("hi", "Share Via"));
        // Exactly one line is expected, since the first failing step both logs and ends the share.
        EXPECT_EQ(log.errors(), 1);
        // Matched as a part of the line, because the last row gives only the stable end of its
        // message. The streamed fallback guards against reading the first line of an empty log.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
        // The failed call is the last one made, recorded with its failure text.
        ASSERT_FALSE(seen->calls().empty());
        // The prefix is added again because the record holds the bridge's bare failure text, while
        // most rows spell the text as share_text logs it.
        const std::string failure = "share: " + seen->calls().back().failure;
        EXPECT_NE(failure.find(c.logged), std::string::npos) << seen->calls().back().line;
        EXPECT_NE(seen->calls().back().line.find("-> failed: "), std::string::npos);
    }
}

TEST(JavaBridge, UnknownClassesAndStaticMismatchesFailLikeJava) {
    auto d = share_sheet_host();
    JavaResult<JavaClass> missing = d->find_class("android.content.Intnt");
    ASSERT_FALSE(missing);
    // The name is well formed but was never programmed, so this is Java's own exception text and
    // not the refusal given to a malformed name.
    EXPECT_EQ(missing.error(), "java.lang.ClassNotFoundException: android.content.Intnt");

    JavaClass cls = d->find_class("android.content.Intent").value();
    JavaObject intent = d->new_object(cls).value();
    // A constructor overload that was not programmed.
    JavaResult<JavaObject> other = d->new_object(cls, {java::arg("android.intent.action.SEND")});
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(),
              "java.lang.NoSuchMethodError: no non-static method "
              "\"Landroid/content/Intent;.<init>(Ljava/lang/String;)V\"");
    // createChooser is static: not found as an instance method, and setType not as a static.
    JavaResult<JavaValue> as_instance =
        d->call(intent, "createChooser", kIntent,
                {java::arg(intent, "android.content.Intent"),
                 java::arg_as("Share Via", "java.lang.CharSequence")});
    // Arguments and return type match the programmed createChooser exactly, leaving the static and
    // instance difference as the only cause of failure.
    ASSERT_FALSE(as_instance);
    EXPECT_NE(as_instance.error().find("no non-static method"), std::string::npos);
    JavaResult<JavaValue> as_static =
        d->call_static(cls, "setType", kIntent, {java::arg("text/plain")});
    ASSERT_FALSE(as_static);
    EXPECT_NE(as_static.error().find("no static method \"Landroid/content/Intent;.setType("),
              std::string::npos);
    // A method without a handler answers its type's zero value.
    d->on("android.content.Intent.hasExtra(Ljava/lang/String;)Z");
    JavaResult<JavaValue> has = d->call(intent, "hasExtra", java::kBoolean, {java::arg("x")});
    ASSERT_TRUE(has);
    EXPECT_EQ(std::get<bool>(has.value()), false);
}

TEST(JavaBridge, BadRequestsNeverReachJava) {
    auto d = share_sheet_host();
    JavaClass cls = d->find_class("android.content.Intent").value();
    JavaObject intent = d->new_object(cls).value();
    // Counted after the class lookup and the constructor, which are recorded themselves, so that
    // whatever is added from here on comes from the bad requests.
    const size_t calls = d->calls().size();
    struct Case {
        JavaResult<JavaValue> result;
        const char* says;
    };
    // The requests are made while this table is being built, all of them before the first row is
    // checked. They cover a null receiver, a mismatched argument, a malformed method name, a
    // malformed return type, a class with a name but no handle, and a void field.
    for (const Case& c : {
             Case{d->call(JavaObject{}, "setType", kIntent, {java::arg("text/plain")}),
                  "java.lang.NullPointerException: setType called on null"},
             Case{d->call(intent, "putExtra", kIntent,
                          {java::arg("level"), JavaArg{java::kInt, int64_t{12}}}),
                  "putExtra: argument 2 is declared int but holds long"},
             Case{d->call(intent, "set Type", kIntent, {}), "set Type: not a method name"},
             Case{d->call_static(cls, "createChooser", java::object("android/content/Intent"), {}),
                  "android.content.Intent.createChooser: return type: \"android/content/Intent\" "
                  "is not a class name"},
             Case{d->call_static(JavaClass{"android.content.Intent", {}}, "createChooser", kIntent,
                                 {}),
                  "android.content.Intent.createChooser: no class handle"},
             Case{d->get_static_field(cls, "ACTION_SEND", java::kVoid),
                  "android.content.Intent.ACTION_SEND: a field cannot be void"},
         }) {
        ASSERT_FALSE(c.result) << c.says;
        EXPECT_EQ(c.result.error(), c.says);
    }
    JavaResult<JavaClass> bad = d->find_class("android/content/Intent");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "class not found: \"android/content/Intent\" is not a class name");
    // An unchanged count shows that the requests were turned down before the double saw them,
    // unlike the failures above, which are recorded as calls.
    EXPECT_EQ(d->calls().size(), calls);
}

TEST(JavaBridge, AJavaObjectLivesWhileAnyHandleIsHeld) {
    auto d = std::make_unique<JavaBridgeDouble>();
    d->on("android.content.Intent.<init>()V");
    JavaClass cls = d->find_class("android.content.Intent").value();
    // The count already includes what programming and finding the class created, so the checks
    // below compare against this baseline instead of a fixed number.
    const int before = d->live_objects();

    JavaObject first = d->new_object(cls).value();
    JavaObject copy = first;
    EXPECT_TRUE(copy.same_handle(first));
    // Copying a handle shares the one Java object, so two handles add one to the count.
    EXPECT_EQ(d->live_objects(), before + 1);
    // The record of calls does not keep what it lists alive.
    d->call(first, "getAction", java::kString, {java::arg(copy, "java.lang.Object")});
    // Assigning an empty handle gives up this share of the object. The object goes only when the
    // copy is emptied too, even though the call just recorded lists it both as receiver and as
    // argument.
    first = JavaObject{};
    EXPECT_EQ(d->live_objects(), before + 1);  // the copy still holds it
    EXPECT_EQ(d->class_of(copy), "android.content.Intent");
    copy = JavaObject{};
    EXPECT_EQ(d->live_objects(), before);

    // A handle may outlive its bridge and still be let go safely.
    JavaObject kept = d->new_object(cls).value();
    // Destroys the bridge while kept and cls still hold handles, so releasing them afterwards must
    // not depend on the bridge being there.
    d.reset();
    kept = JavaObject{};
    EXPECT_TRUE(kept.is_null());
}
