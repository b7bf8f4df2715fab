/*
 * Asks the Android window how far the system bars reach in from each edge and passes the answer to
 * the display. window_safe_insets walks from the activity to the insets through the bridge;
 * HostInsets polls it from input.
 */
#include "platform/java/window_insets.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

JavaResult<Insets> window_safe_insets(JavaBridge& bridge) {
    JavaResult<JavaObject> activity = bridge.current_activity();
    if (!activity) return JavaFailure{activity.error()};
    // The window, its decor view, and the insets the view was last laid out with.
    JavaObject at = activity.value();
    const struct {
        const char* method;
        const char* type;
    } steps[] = {{"getWindow", "android.view.Window"},
                 {"getDecorView", "android.view.View"},
                 {"getRootWindowInsets", "android.view.WindowInsets"}};
    for (const auto& step : steps) {
        JavaResult<JavaValue> next = bridge.call(at, step.method, java::object(step.type));
        if (!next) return JavaFailure{next.error()};
        at = std::get<JavaObject>(next.value());
        // Each result is the next call's receiver, so null has to stop the walk here.
        if (at.is_null())
            return JavaFailure{std::string(step.method) + " gave null: the window is not laid out"};
    }
    Insets in;
    const struct {
        const char* method;
        float* edge;
    } edges[] = {{"getSystemWindowInsetTop", &in.top},
                 {"getSystemWindowInsetBottom", &in.bottom},
                 {"getSystemWindowInsetLeft", &in.left},
                 {"getSystemWindowInsetRight", &in.right}};
    for (const auto& e : edges) {
        JavaResult<JavaValue> v = bridge.call(at, e.method, java::kInt);
        if (!v) return JavaFailure{v.error()};
        *e.edge = static_cast<float>(std::get<int32_t>(v.value()));
    }
    return in;
}

void HostInsets::input() {
    // Polls when the count is 0, 30, 60 and so on, sparing the other frames the seven Java calls.
    if (frames_++ % 30 != 0) return;
    JavaBridge* bridge = engine_.java_bridge();
    if (!bridge) return;
    JavaResult<Insets> in = window_safe_insets(*bridge);
    if (!in) {
        // A repeated failure is logged once, not at each poll. The display keeps its previous
        // insets.
        if (in.error() != failed_) log_error("window insets: " + in.error());
        failed_ = in.error();
        return;
    }
    // Forgotten after a success, so the same failure is logged again if it returns.
    failed_.clear();
    engine_.display().set_safe_insets(in.value());
}

}  // namespace platform
