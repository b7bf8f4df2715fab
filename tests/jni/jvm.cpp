/*
 * Starts one JVM on demand, gathers what it prints in a locked string, and gives each Host an
 * engine whose bridge runs against that VM. The first start_vm or vm call settles the VM's
 * options, and later calls reuse it whatever they pass. Building a Host installs the bridge, then
 * the Java activity, then empties the intent log; its other methods go through that bridge and
 * activity.
 */
#include "tests/jni/jvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/check.h"

namespace jni_test {
namespace {

std::mutex g_output_lock;
std::string g_output;

// The VM's own printing (warnings, errors) lands here instead of on the console.
jint JNICALL capture(FILE*, const char* format, va_list args) {
    char buffer[4096];
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(g_output_lock);
    // vsnprintf returns the length the whole text needed, not what fitted: a 5000-character
    // message gives n = 5000 but appends 4095. A negative n, a formatting error, appends nothing.
    g_output.append(buffer,
                    n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return n;
}

// Set once and never cleared, so all hosts in the process share this VM and its static Java state.
JavaVM* g_vm = nullptr;

JavaVM* create(bool check_jni) {
    std::string class_path = std::string("-Djava.class.path=") + MOWMAZE_JNI_CLASSES;
    // The options point into class_path, which must stay alive and unchanged until
    // JNI_CreateJavaVM returns. The "vfprintf" entry passes its hook in the second field.
    JavaVMOption options[] = {
        {const_cast<char*>(check_jni ? "-Xcheck:jni" : "-Xshare:auto"), nullptr},
        {class_path.data(), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capture)},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(std::size(options));
    init.options = options;
    // An option the VM doesn't know fails the start instead of being dropped silently.
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    void* env = nullptr;
    jint r = JNI_CreateJavaVM(&made, &env, &init);
    MM_CHECK(r == JNI_OK, "the test JVM did not start");
    return made;
}

}  // namespace

void start_vm(bool check_jni) {
    if (!g_vm) g_vm = create(check_jni);
}

JavaVM* vm() {
    start_vm(true);
    return g_vm;
}

std::string vm_output() {
    std::lock_guard lock(g_output_lock);
    return g_output;
}

Host::Host(const std::string& kind) {
    auto owned = std::make_unique<platform::jni::JniBridge>(vm(), engine);
    bridge = owned.get();
    // The engine owns the bridge from here on; the raw pointer stays usable only while the engine
    // keeps it.
    engine.set_java_bridge(std::move(owned));
    platform::JavaClass host = bridge->find_class("com.mowmaze.test.HostActivity").value();
    activity = std::get<platform::JavaObject>(
        bridge
            ->call_static(host, "install", platform::java::object(platform::java::kActivityClass),
                          {platform::java::arg(kind)})
            .value());
    // The log is static on the Java side, so entries from an earlier host are thrown away here.
    take_intent_log();
}

platform::JavaValue Host::call(const char* method, const platform::JavaType& returns,
                               const platform::JavaArgs& args) {
    platform::JavaResult<platform::JavaValue> r = bridge->call(activity, method, returns, args);
    MM_CHECK(r.ok(), r.ok() ? "" : r.error().c_str());
    return r.value();
}

std::string Host::take_record() {
    return std::get<std::string>(call("takeRecord", platform::java::kString));
}

std::string Host::take_intent_log() {
    platform::JavaClass intent = bridge->find_class("android.content.Intent").value();
    return std::get<std::string>(
        bridge->call_static(intent, "takeLog", platform::java::kString).value());
}

}  // namespace jni_test
