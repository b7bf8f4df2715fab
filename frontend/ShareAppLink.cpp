/*
 * Builds an Android intent by reflection-style calls over the Java bridge and hands it to the
 * system's chooser. The steps run in a fixed order, each using what the one before produced: the
 * intent class, an instance of it, its action, type and two extras, the current activity, the
 * chooser, and last the launch. Every bridge call returns a result that is tested before its value
 * is read, and the first failure logs its reason and returns, so the sheet opens only over a fully
 * filled intent.
 */
#include "frontend/ShareAppLink.h"

#include "platform/engine.h"
#include "platform/java/java_bridge.h"
#include "platform/log.h"

namespace frontend {

namespace java = platform::java;
using platform::JavaResult;
using platform::JavaValue;

namespace {

constexpr const char* kIntent = "android.content.Intent";

// Returns false so that a caller can log and fail in one expression, as `build` does; the other
// callers ignore the result.
bool failed(const std::string& why) {
    platform::log_error("ShareAppLink.shareText: " + why);
    return false;
}

}  // namespace

void ShareAppLink::bind(platform::BindTable& t) {
    t.bind("shareText", &ShareAppLink::shareText);
    t.field("subject", &ShareAppLink::subject);
    t.field("body", &ShareAppLink::body);
}

void ShareAppLink::shareText() {
    platform::JavaBridge* bridge = platform::engine().java_bridge();
    if (!bridge) {
        failed("no Java bridge: the share sheet is only on Android");
        return;
    }
    JavaResult<platform::JavaClass> cls = bridge->find_class(kIntent);
    if (!cls) {
        failed(cls.error());
        return;
    }
    const platform::JavaClass& intent_class = cls.value();
    JavaResult<platform::JavaObject> made = bridge->new_object(intent_class);
    if (!made) {
        failed(made.error());
        return;
    }
    const platform::JavaObject& intent = made.value();
    const platform::JavaType intent_type = java::object(kIntent);
    // Each builder step names the static field that holds its key (none for setType).
    auto text_field = [&](const char* name) -> JavaResult<std::string> {
        JavaResult<JavaValue> v = bridge->get_static_field(intent_class, name, java::kString);
        if (!v) return platform::JavaFailure{v.error()};
        // A successful read can still carry something other than a string, and std::get would then
        // throw, so this becomes an ordinary failure.
        if (!std::holds_alternative<std::string>(v.value()))
            return platform::JavaFailure{std::string(kIntent) + "." + name + " is null"};
        return std::get<std::string>(v.value());
    };
    // The type passed is the method's return type: Intent's setters return the intent itself. That
    // returned object is dropped, since the setters change `intent` in place.
    auto build = [&](const char* method, const platform::JavaArgs& args) {
        JavaResult<JavaValue> r = bridge->call(intent, method, intent_type, args);
        return r ? true : failed(r.error());
    };
    JavaResult<std::string> action = text_field("ACTION_SEND");
    if (!action) {
        failed(action.error());
        return;
    }
    if (!build("setAction", {java::arg(action.value())})) return;
    if (!build("setType", {java::arg("text/plain")})) return;
    // The pairs refer to the members rather than copying them. With the defaults, the first pass
    // puts "eg. subject" under the key read from EXTRA_SUBJECT.
    for (const auto& [key, value] :
         {std::pair<const char*, const std::string&>{"EXTRA_SUBJECT", subject},
          {"EXTRA_TEXT", body}}) {
        JavaResult<std::string> name = text_field(key);
        if (!name) {
            failed(name.error());
            return;
        }
        if (!build("putExtra", {java::arg(name.value()), java::arg(value)})) return;
    }
    JavaResult<platform::JavaClass> player = bridge->find_class(java::kPlayerClass);
    if (!player) {
        failed(player.error());
        return;
    }
    JavaResult<JavaValue> activity = bridge->get_static_field(
        player.value(), java::kCurrentActivityField, java::object(java::kActivityClass));
    if (!activity) {
        failed(activity.error());
        return;
    }
    const platform::JavaObject host = std::get<platform::JavaObject>(activity.value());
    if (!host) {
        failed("the host provided no activity");
        return;
    }
    // createChooser declares its title as a CharSequence, so the string is passed under that type
    // rather than as a String.
    JavaResult<JavaValue> chooser = bridge->call_static(
        intent_class, "createChooser", intent_type,
        {java::arg(intent, kIntent), java::arg_as(kChooserTitle, "java.lang.CharSequence")});
    if (!chooser) {
        failed(chooser.error());
        return;
    }
    JavaResult<JavaValue> started =
        bridge->call(host, "startActivity", java::kVoid,
                     {java::arg(std::get<platform::JavaObject>(chooser.value()), kIntent)});
    if (!started) failed(started.error());
}

}  // namespace frontend
