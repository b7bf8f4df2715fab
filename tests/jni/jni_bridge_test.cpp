// The JNI bridge against a real JVM under CheckJNI: text both ways as UTF-16, Java exceptions
// as failure texts, constructors, fields and overloads, threads attached on demand, and no
// local references or memory left behind by many calls.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/java/java_bridge_double.h"
#include "tests/jni/jvm_test.h"

using jni_test::JvmTest;
using platform::JavaClass;
using platform::JavaObject;
using platform::JavaResult;
using platform::JavaValue;
namespace java = platform::java;

namespace {

// Java's own view of a text: its UTF-16 length and first code point.
struct JavaView {
    std::string back;
    int32_t units;
    int32_t first_code_point;
};

JavaView through_java(platform::JavaBridge& b, const std::string& text) {
    JavaClass string_class = b.find_class("java.lang.String").value();
    JavaObject s = std::get<JavaObject>(b.call_static(string_class, "valueOf",
                                                      java::object("java.lang.String"),
                                                      {java::arg_as(text, "java.lang.Object")})
                                            .value());
    return {std::get<std::string>(b.call(s, "toString", java::kString).value()),
            std::get<int32_t>(b.call(s, "length", java::kInt).value()),
            text.empty()
                ? -1
                : std::get<int32_t>(b.call(s, "codePointAt", java::kInt, {java::arg(0)}).value())};
}

// The process's memory in use. Under AddressSanitizer, its live native allocations: freed
// blocks wait in its quarantine and would swell the resident size.
long memory_kib() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
#endif
}

}  // namespace

TEST_F(JvmTest, TextCrossesAsUtf16BothWays) {
    jni_test::Host host("full");
    struct Case {
        const char* text;
        int32_t units;
        int32_t first;
    };
    for (const Case& c : {
             Case{"", 0, -1}, Case{"plain", 5, 'p'}, Case{"歌曲测试", 4, 0x6B4C},
             Case{"🌱 grass", 8, 0x1F331},                       // a surrogate pair in Java
             Case{"割草🚜🌱", 6, 0x5272},                         // CJK then two emoji
             Case{"\xF0\x9F\x98\x80\xE2\x82\xAC", 3, 0x1F600},  // 😀€
         }) {
        SCOPED_TRACE(c.text);
        JavaView v = through_java(*host.bridge, c.text);
        EXPECT_EQ(v.back, c.text);
        EXPECT_EQ(v.units, c.units);
        EXPECT_EQ(v.first_code_point, c.first);
    }
    // Malformed UTF-8 arrives as the replacement character, never as broken Java text.
    JavaView bad = through_java(*host.bridge,
                                "a\xFF"
                                "b");
    EXPECT_EQ(bad.back,
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(bad.units, 3);
    // A lone high or low surrogate made in Java arrives as the replacement character, and a
    // pair as the one character it makes.
    JavaClass character = host.bridge->find_class("java.lang.Character").value();
    auto from_java = [&](int32_t unit) {
        return std::get<std::string>(
            host.bridge->call_static(character, "toString", java::kString, {java::arg(unit)})
                .value());
    };
    EXPECT_EQ(from_java(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(from_java(0xDC00), "\xEF\xBF\xBD");
    EXPECT_EQ(from_java(0x1F331), "🌱");
}

TEST_F(JvmTest, JavaExceptionsBecomeFailureTextsAndLeaveNothingPending) {
    jni_test::Host host("full");
    platform::JavaBridge& b = *host.bridge;
    JavaClass integer = b.find_class("java.lang.Integer").value();
    struct Case {
        const char* what;
        std::function<std::string()> call;
        const char* failure;
    };
    for (const Case& c : {
             Case{"thrown inside the method",
                  [&] {
                      return b.call_static(integer, "parseInt", java::kInt, {java::arg("12x")})
                          .error();
                  },
                  "java.lang.NumberFormatException: For input string: \"12x\""},
             Case{"no such class", [&] { return b.find_class("com.mowmaze.Nowhere").error(); },
                  "java.lang.NoClassDefFoundError: com/mowmaze/Nowhere"},
             Case{"no such method",
                  [&] { return b.call(host.activity, "getCoinFlag", java::kBoolean).error(); },
                  "java.lang.NoSuchMethodError: getCoinFlag"},
             Case{"a method of another signature",
                  [&] {
                      return b.call_static(integer, "parseInt", java::kLong, {java::arg("12")})
                          .error();
                  },
                  "java.lang.NoSuchMethodError: static "
                  "Ljava/lang/Integer;.parseInt(Ljava/lang/String;)J"},
             Case{"no such static field",
                  [&] { return b.get_static_field(integer, "MAX", java::kInt).error(); },
                  "java.lang.NoSuchFieldError: MAX"},
             Case{"a field of another type",
                  [&] { return b.get_static_field(integer, "MAX_VALUE", java::kLong).error(); },
                  "java.lang.NoSuchFieldError: MAX_VALUE"},
             Case{"a constructor that throws",
                  [&] { return b.new_object(integer, {java::arg("many")}).error(); },
                  "java.lang.NumberFormatException: For input string: \"many\""},
             Case{"an object of another bridge",
                  [&] {
                      platform::JavaBridgeDouble other;
                      return b
                          .call(other.make_object("android.app.Activity"), "toString",
                                java::kString)
                          .error();
                  },
                  "toString: called on an object of another bridge"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.failure);
        // The next call works: nothing is left pending.
        EXPECT_EQ(std::get<int32_t>(
                      b.call_static(integer, "parseInt", java::kInt, {java::arg("41")}).value()),
                  41);
    }
}

TEST_F(JvmTest, ConstructorsFieldsAndOverloadsFollowDeclaredTypes) {
    jni_test::Host host("full");
    platform::JavaBridge& b = *host.bridge;
    JavaClass integer = b.find_class("java.lang.Integer").value();
    EXPECT_EQ(std::get<int32_t>(b.get_static_field(integer, "MAX_VALUE", java::kInt).value()),
              2147483647);
    JavaClass builder_class = b.find_class("java.lang.StringBuilder").value();
    JavaObject sb = b.new_object(builder_class, {java::arg("割")}).value();
    const platform::JavaType builder = java::object("java.lang.StringBuilder");
    // append(int), append(boolean), append(long), append(double) and append(CharSequence)
    // are separate overloads; each is picked by the declared type.
    for (const platform::JavaArgs& a : {platform::JavaArgs{java::arg(7)},
                                        {java::arg(true)},
                                        {java::arg(int64_t{-9})},
                                        {java::arg(2.5)},
                                        {java::arg_as("草🌱", "java.lang.CharSequence")}})
        ASSERT_TRUE(b.call(sb, "append", builder, a).ok());
    EXPECT_EQ(std::get<std::string>(b.call(sb, "toString", java::kString).value()),
              "割7true-92.5草🌱");
    // A null String comes back as a null object, not as empty text.
    JavaClass system = b.find_class("java.lang.System").value();
    JavaValue none =
        b.call_static(system, "getProperty", java::kString, {java::arg("mowmaze.unset")}).value();
    ASSERT_TRUE(std::holds_alternative<JavaObject>(none));
    EXPECT_TRUE(std::get<JavaObject>(none).is_null());
    // Class handles are kept: a second lookup gives the same global reference.
    EXPECT_TRUE(b.find_class("java.lang.Integer").value().object.same_handle(integer.object));
}

TEST_F(JvmTest, ThreadsAreAttachedWhenTheyCallInAndObjectsMayBeReleasedThere) {
    jni_test::Host host("full");
    JavaObject held = host.activity;
    std::string name;
    bool attached_here = false;
    std::thread t([&] {
        JavaVM* vm = jni_test::vm();
        void* before = nullptr;
        attached_here = vm->GetEnv(&before, JNI_VERSION_1_6) == JNI_EDETACHED;
        JNIEnv* env = platform::jni::env_for_thread(vm);
        ASSERT_NE(env, nullptr);
        jclass cls = env->FindClass("com/mowmaze/test/HostActivity");
        jmethodID m = env->GetStaticMethodID(cls, "threadName", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, m));
        ASSERT_FALSE(env->ExceptionCheck());
        name = platform::jni::to_utf8(env, s);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(cls);
        held = JavaObject{};  // the last handle goes on this thread
    });
    t.join();
    EXPECT_TRUE(attached_here);
    EXPECT_EQ(name, "mowmaze native");
}

TEST_F(JvmTest, TenThousandCallsLeaveNoLocalReferencesOrMemoryBehind) {
    jni_test::Host host("full");
    platform::JavaBridge& b = *host.bridge;
    host.call("setRecording", java::kVoid, {java::arg(false)});
    const std::string kilobyte(1000, 'g');
    JavaClass string_class = b.find_class("java.lang.String").value();
    // Text in, an object and text out: every kind of reference a call makes.
    auto round = [&](int i) {
        const std::string text = std::to_string(i) + " 割草🌱 " + kilobyte;
        ASSERT_TRUE(b.call(host.activity, "ReceiveMessageFromGame", java::kVoid,
                           {java::arg(int32_t{24}), java::arg(text)})
                        .ok());
        JavaObject s = std::get<JavaObject>(b.call_static(string_class, "valueOf",
                                                          java::object("java.lang.String"),
                                                          {java::arg_as(text, "java.lang.Object")})
                                                .value());
        ASSERT_EQ(std::get<std::string>(b.call(s, "toString", java::kString).value()), text);
    };
    for (int i = 0; i < 10000; ++i)
        round(i);  // the JVM's heap and code reach their working size
    const long before = memory_kib();
    for (int i = 0; i < 10000; ++i)
        round(i);
    const long grown = memory_kib() - before;
    EXPECT_EQ(std::get<int32_t>(host.call("received", java::kInt)), 20000);
    EXPECT_EQ(std::get<int32_t>(host.call("trackedPayloads", java::kInt)), 100);
    // No payload is kept alive by a reference the bridge forgot.
    EXPECT_EQ(std::get<int32_t>(host.call("livePayloads", java::kInt)), 0);
    // 10,000 kept payloads would hold 20 MB of UTF-16 in Java alone.
    EXPECT_LT(grown, 4 * 1024) << "memory in use grew by " << grown << " KiB";
}

TEST_F(JvmTest, AGivenClassLoaderFindsTheClasses) {
    JNIEnv* env = platform::jni::env_for_thread(jni_test::vm());
    jclass loader_class = env->FindClass("java/lang/ClassLoader");
    jmethodID system =
        env->GetStaticMethodID(loader_class, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loader_class, system);
    ASSERT_FALSE(env->ExceptionCheck());
    platform::Engine engine;
    platform::jni::JniBridge bridge(jni_test::vm(), engine, loader);
    env->DeleteLocalRef(loader);  // the bridge keeps its own reference
    env->DeleteLocalRef(loader_class);
    JavaResult<JavaClass> host = bridge.find_class("com.mowmaze.test.HostActivity");
    ASSERT_TRUE(host.ok()) << host.error();
    EXPECT_EQ(std::get<std::string>(
                  bridge.call_static(host.value(), "threadName", java::kString).value()),
              "main");
    // Through the loader a missing class is its ClassNotFoundException, named with dots.
    EXPECT_EQ(bridge.find_class("com.mowmaze.Nowhere").error(),
              "java.lang.ClassNotFoundException: com.mowmaze.Nowhere");
}
