/*
 * Blends an image's colour from one list entry to the next in an endless routine started on
 * enabling. The two indices are reset first, so each enabling begins with the blend from colour 0
 * to colour 1, and the routine relies on the size check made there.
 */
#include "frontend/BG_SHader.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace frontend {

void BG_SHader::bind(platform::BindTable& t) {
    t.bind("ColorTransition", &BG_SHader::ColorTransition);
    t.field("nextColor", &BG_SHader::nextColor);
    t.field("previousColor", &BG_SHader::previousColor);
}

void BG_SHader::on_enable() {
    nextColor = 1;
    previousColor = 0;
    image = game_object().get_component<platform::Image>();
    if (colors.size() < 2 || !image) {
        platform::log_error("BG_SHader on " + game_object().name() +
                            ": needs an image and at least two colours");
        return;
    }
    start_routine(ColorTransition());
}

platform::Routine BG_SHader::ColorTransition() {
    // One loop instead of a routine starting the next: the same cycle, one frame per change.
    for (;;) {
        float elapsed = 0;
        while (elapsed <= duration) {
            // With a duration of 2, an elapsed 0.5 gives 0.25, a quarter of the way; a zero
            // duration shows the target at once instead of dividing by zero.
            float f = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
            const platform::Color a = colors[previousColor], b = colors[nextColor];
            if (image)
                image->color = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                                a.a + (b.a - a.a) * f};
            elapsed += platform::engine().clock().delta_time();
            co_await platform::next_frame();
        }
        previousColor = nextColor;
        // With three colours the target runs 1, 2, 0, 1.
        nextColor = nextColor == static_cast<int>(colors.size()) - 1 ? 0 : nextColor + 1;
    }
}

}  // namespace frontend
