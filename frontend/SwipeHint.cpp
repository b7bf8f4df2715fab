#include "frontend/SwipeHint.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace frontend {

bool SwipeHint::wanted() const {
    return !slid_ && platform::engine().store().get_int("savelevel", 0) == 0;
}

void SwipeHint::on_enable() {
    if (card) card->set_active(wanted());
}

void SwipeHint::update() {
    if (!card || !card->active_self()) return;
    // Each build makes a new mower; look for it only while the hint is up.
    if (!mower_) mower_ = platform::engine().find_object_of_type<level::movePlayer>();
    if (mower_ && !mower_->stationary) slid_ = true;
    if (!wanted()) {
        card->set_active(false);
        return;
    }
    t_ = std::fmod(t_ + platform::engine().clock().unscaled_delta_time(), period);
    const float k = t_ / period;
    // In over the first sixth, the swipe eased in and out to three quarters, then out.
    const float fade = std::clamp(std::min(k / 0.15f, (1 - k) / 0.25f), 0.0f, 1.0f);
    float m = std::clamp((k - 0.15f) / 0.6f, 0.0f, 1.0f);
    m = m * m * (3 - 2 * m);
    const platform::Vector2 at = from + (to - from) * m;
    if (auto* r = finger ? finger->get_component<platform::RectTransform>() : nullptr)
        r->anchored_position = at;
    if (auto* img = finger ? finger->get_component<platform::Image>() : nullptr)
        img->color.a = 0.95f * fade;
    if (auto* r = trail ? trail->get_component<platform::RectTransform>() : nullptr) {
        r->anchored_position = (from + at) * 0.5f;
        r->size_delta.y = std::max(r->size_delta.x, (at - from).magnitude() + r->size_delta.x);
    }
    if (auto* img = trail ? trail->get_component<platform::Image>() : nullptr)
        img->color.a = 0.4f * fade;
}

}  // namespace frontend
