// The Java bridge over JNI: the real implementation of platform/java/java_bridge.h on a device (and
// against a desktop JVM in tests). The host gives the VM; each thread that calls in gets its
// own environment, attached on first use and detached when the thread ends. Class handles are
// global references kept by name; every call runs inside a local frame of its own, so local
// references never pile up; every pending Java exception is cleared and becomes the call's
// failure text. Text crosses as UTF-16, so characters outside the basic range survive both ways.
// This is the only code that includes <jni.h>.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/java/java_bridge.h"

namespace platform {

class Engine;

namespace jni {

// The environment of the calling thread, attaching it to `vm` when it is not yet attached (a
// thread attached here is detached when it ends). Null only when the VM refuses.
JNIEnv* env_for_thread(JavaVM* vm);

// UTF-8 text to a new local Java string (malformed bytes become U+FFFD), and back.
jstring new_string(JNIEnv* env, std::string_view utf8);
std::string to_utf8(JNIEnv* env, jstring s);

// Clears a pending exception and returns its text ("java.lang.IllegalStateException: why"),
// or "" when none is pending.
std::string take_exception(JNIEnv* env);

class JniBridge : public JavaBridge {
  public:
    // `messages_to` receives the host's messages from the native entry point (the static
    // native method kDeliverMethod of the player class, registered here) until this bridge is
    // destroyed (or another bridge takes them over). `class_loader`, when given, finds
    // classes instead of FindClass: on a device, a thread that native code attached sees only
    // the system classes through FindClass.
    JniBridge(JavaVM* vm, Engine& messages_to, jobject class_loader = nullptr);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    // The native method through which the host posts a message to a scene object, with its
    // signature: static void deliverMessage(String object, String method, String text).
    static constexpr const char* kDeliverMethod = "deliverMessage";
    static constexpr const char* kDeliverSignature =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    JavaVM* vm() const { return vm_; }

  protected:
    JavaResult<JavaClass> do_find_class(const std::string& name) override;
    JavaResult<JavaObject> do_new_object(const JavaClass& cls, const std::string& signature,
                                         const JavaArgs& args) override;
    JavaResult<JavaValue> do_get_static_field(const JavaClass& cls, const std::string& name,
                                              const JavaType& type,
                                              const std::string& field_descriptor) override;
    JavaResult<JavaValue> do_call_static(const JavaClass& cls, const std::string& name,
                                         const JavaType& returns, const std::string& signature,
                                         const JavaArgs& args) override;
    JavaResult<JavaValue> do_call(const JavaObject& object, const std::string& name,
                                  const JavaType& returns, const std::string& signature,
                                  const JavaArgs& args) override;
    JavaResult<JavaObject> do_current_activity() override;

  private:
    JavaVM* vm_;
    Engine* messages_to_;  // the engine that owns this bridge, so it outlives it
    JavaObject class_loader_;
    std::map<std::string, JavaObject, std::less<>> classes_;  // global class references
};

}  // namespace jni
}  // namespace platform
