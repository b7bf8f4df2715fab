// A phone's bars and cut-out from the host on a real JVM: the activity's window's insets,
// read over the Java bridge, reach the display, follow a phone turned, and a host that cannot
// tell them yet says why once and leaves the display as it was.
#include <gtest/gtest.h>

#include "platform/java/window_insets.h"
#include "platform/log.h"
#include "tests/jni/jvm_test.h"

using jni_test::JvmTest;
using platform::Insets;
using platform::JavaType;
namespace java = platform::java;

namespace {

// The stand-in activity's decor view.
platform::JavaObject decor_view(jni_test::Host& host) {
    platform::JavaObject window =
        std::get<platform::JavaObject>(host.call("getWindow", java::object("android.view.Window")));
    auto view = host.bridge->call(window, "getDecorView", java::object("android.view.View"));
    EXPECT_TRUE(view) << view.error();
    return view ? std::get<platform::JavaObject>(view.value()) : platform::JavaObject{};
}

// Laid out with those insets, as the system would.
void lay_out(jni_test::Host& host, int top, int bottom, int left, int right) {
    auto done =
        host.bridge->call(decor_view(host), "layOut", java::kVoid,
                          {java::arg(top), java::arg(bottom), java::arg(left), java::arg(right)});
    ASSERT_TRUE(done) << done.error();
}

void expect_insets(platform::Engine& engine, Insets want) {
    Insets in = engine.display().safe_insets();
    EXPECT_EQ(in.top, want.top);
    EXPECT_EQ(in.bottom, want.bottom);
    EXPECT_EQ(in.left, want.left);
    EXPECT_EQ(in.right, want.right);
}

void frames(platform::Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.step(1.0f / 60);
}

}  // namespace

TEST_F(JvmTest, TheWindowsInsetsReachTheDisplayAndFollowAPhoneTurned) {
    jni_test::Host host("full");
    host.engine.display().set_size(1080, 2340);
    platform::LogCapture log;
    // Not laid out yet: said once, the display keeps no insets.
    ASSERT_TRUE(host.bridge->call(decor_view(host), "forgetLayout", java::kVoid));
    frames(host.engine, 90);
    EXPECT_EQ(log.count("window insets: getRootWindowInsets gave null"), 1);
    expect_insets(host.engine, {0, 0, 0, 0});

    lay_out(host, 96, 48, 0, 0);
    frames(host.engine, 31);
    expect_insets(host.engine, {96, 48, 0, 0});
    // Turned on its side: the cut-out and the bar move to the sides.
    host.engine.display().set_size(2340, 1080);
    lay_out(host, 0, 0, 96, 48);
    frames(host.engine, 31);
    expect_insets(host.engine, {0, 0, 96, 48});
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(JvmTest, WithoutAnActivityTheInsetsAreNoneAndSaidOnce) {
    jni_test::Host host("none");
    platform::LogCapture log;
    frames(host.engine, 90);
    EXPECT_EQ(log.errors(), 1);
    expect_insets(host.engine, {0, 0, 0, 0});
}
