/*
 * Gives the engine an activity object whose Java methods are answered in C++. The constructor
 * registers one handler per full method name and signature, then publishes the activity for
 * callers to find. Each handler looks up the running AndroidHostSim when called, and passes the
 * message on or reads a field; with no host it returns a JavaFailure.
 */
#include "sim/AndroidHostBridge.h"

#include <string>

#include "sim/AndroidHostSim.h"

namespace sim {

using platform::JavaFailure;
using platform::JavaResult;
using platform::JavaValue;
namespace java = platform::java;

namespace {

// A call that reaches no host fails as a dead activity's would.
JavaResult<JavaValue> gone() {
    return JavaFailure{std::string(AndroidHostBridge::kActivityClass) +
                       ": the simulated host is gone"};
}

// Builds the key a handler is registered under: getVideoFlag with "()Z" gives kActivityClass +
// ".getVideoFlag()Z".
std::string method(const char* name, const char* signature) {
    return std::string(AndroidHostBridge::kActivityClass) + "." + name + signature;
}

// A flag query answered from the host's field.
platform::JavaBridgeDouble::Handler flag(bool AndroidHostSim::*member) {
    return [member](const platform::JavaBridgeDouble::Invocation&) -> JavaResult<JavaValue> {
        // Looked up per call and not captured, because the bridge is installed before the host
        // component is created.
        AndroidHostSim* host = AndroidHostSim::Instance();
        if (!host) return gone();
        return JavaValue{host->*member};
    };
}

}  // namespace

AndroidHostBridge::AndroidHostBridge() {
    on(method("ReceiveMessageFromGame", "(ILjava/lang/String;)V"),
       [](const Invocation& call) -> JavaResult<JavaValue> {
           AndroidHostSim* host = AndroidHostSim::Instance();
           if (!host) return gone();
           host->ReceiveMessageFromGame(std::get<int32_t>(call.args[0].value),
                                        std::get<std::string>(call.args[1].value));
           return JavaValue{};
       });
    on(method("getIntersFlag", "()Z"), flag(&AndroidHostSim::intersFlag));
    on(method("getVideoFlag", "()Z"), flag(&AndroidHostSim::videoFlag));
    on(method("getBigNativeFlag", "()Z"), flag(&AndroidHostSim::bigNativeFlag));
    on(method("isSupportExit", "()Z"), flag(&AndroidHostSim::supportExit));
    on(method("requestChannelValue", "()I"), [](const Invocation&) -> JavaResult<JavaValue> {
        AndroidHostSim* host = AndroidHostSim::Instance();
        if (!host) return gone();
        return JavaValue{host->channel};
    });
    platform::JavaObject activity = make_object(kActivityClass);
    // The static field and the current activity must be the same object, so both routes reach
    // these handlers.
    set_static_field(java::kPlayerClass, java::kCurrentActivityField,
                     java::object(java::kActivityClass), activity);
    set_current_activity(activity);
}

JavaResult<JavaValue> AndroidHostBridge::do_call(const platform::JavaObject& object,
                                                 const std::string& name,
                                                 const platform::JavaType& returns,
                                                 const std::string& signature,
                                                 const platform::JavaArgs& args) {
    JavaResult<JavaValue> r = JavaBridgeDouble::do_call(object, name, returns, signature, args);
    clear_calls();
    return r;
}

}  // namespace sim
