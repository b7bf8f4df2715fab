// The desktop JVM the JNI tests and benchmarks run against: created once per process with
// CheckJNI on, the stand-in classes on its class path, and everything it prints captured, so a
// CheckJNI warning fails the test that caused it. On a device the host gives the VM instead.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/java/jni_bridge.h"

namespace jni_test {

// The process's VM, made on first use (the calling thread is attached as its main thread),
// with CheckJNI unless start_vm(false) made it first (benchmarks measure the plain VM).
JavaVM* vm();
void start_vm(bool check_jni);

// Everything the VM has printed so far (CheckJNI warnings go there).
std::string vm_output();

// An engine with the JNI bridge installed and a stand-in host activity of `kind` current
// ("full", "bare", "mistyped" or "none"; see HostActivity.install).
struct Host {
    platform::Engine engine;
    platform::jni::JniBridge* bridge = nullptr;
    platform::JavaObject activity;  // null for "none"

    explicit Host(const std::string& kind);
    // A call on the stand-in activity that must succeed.
    platform::JavaValue call(const char* method, const platform::JavaType& returns,
                             const platform::JavaArgs& args = {});
    // HostActivity.takeRecord(), split at new lines.
    std::string take_record();
    // Intent.takeLog().
    std::string take_intent_log();
};

}  // namespace jni_test
