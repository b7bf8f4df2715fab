/*
 * Sends a handful of coin pictures from one UI element to another while the balance held in
 * UI_Manager climbs with each landing. fly creates the coins and holds the balance at the old
 * amount, update moves them and counts landings, and finish removes what is left and drops the
 * held balance, whether the flight is complete, cut off or replaced by a new one.
 */
#include "frontend/CoinFlight.h"

#include <algorithm>

#include "frontend/UI_Manager.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace frontend {

using platform::GameObject;
using platform::Vector2;

namespace {
Vector2 centre(const platform::Rect& r) {
    return (r.min + r.max) * 0.5f;
}
}  // namespace

void CoinFlight::fly(int64_t before, int64_t after) {
    finish();
    if (!from || !target || after <= before || coins <= 0) return;
    const platform::Rect layer = platform::ui_rect(game_object());
    // Positions are taken relative to the layer's minimum corner, to match the coins' anchors at
    // {0, 0}.
    const Vector2 start = centre(platform::ui_rect(*from)) - layer.min;
    const Vector2 end = centre(platform::ui_rect(*target)) - layer.min;
    const platform::Rect icon = platform::ui_rect(*target);
    const Vector2 size = icon.max - icon.min;
    before_ = before;
    after_ = after;
    landed_ = 0;
    for (int i = 0; i < coins; ++i) {
        GameObject& o = GameObject::create("FlyingCoin", &game_object());
        auto& r = o.add_component<platform::RectTransform>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.size_delta = size;
        // Each spreads out sideways first, so the handful reads as coins, not one blob.
        const float side = (static_cast<float>(i) - (coins - 1) * 0.5f) * size.x * 0.9f;
        r.anchored_position = start + Vector2{side * 0.3f, 0};
        auto& img = o.add_component<platform::Image>();
        img.texture = picture;
        img.raycast_target = false;
        // With 5 coins 40 wide, the first has side -72: it starts 21.6 to the left and bends 144
        // left of the midpoint.
        const Vector2 bend = (start + end) * 0.5f + Vector2{side * 2.0f, (end.y - start.y) * 0.1f};
        // A negative time is a wait: update keeps the coin hidden until it reaches 0.
        coins_.push_back({o, -stagger * static_cast<float>(i), r.anchored_position, bend, end});
    }
    if (UI_Manager* ui = UI_Manager::instance.get()) ui->shownBalance = before;
}

void CoinFlight::update() {
    if (coins_.empty()) return;
    if (!target || !target->active_in_hierarchy()) return finish();
    const float dt = platform::engine().clock().unscaled_delta_time();
    for (Coin& c : coins_) {
        if (!c.look) continue;
        c.t += dt;
        auto* r = c.look->get_component<platform::RectTransform>();
        c.look->set_active(c.t >= 0);
        if (c.t < 0 || !r) continue;
        const float k = std::min(1.0f, c.t / flight), e = k * k;  // faster as it nears the balance
        const float u = 1 - e;
        // A quadratic curve pulled towards bend. Halfway through the time, e is 0.25 and the
        // weights are 0.5625, 0.375 and 0.0625.
        r->anchored_position = c.start * (u * u) + c.bend * (2 * u * e) + c.end * (e * e);
        if (k < 1) continue;
        platform::engine().destroy(*c.look);
        c.look = {};
        ++landed_;
        if (tick) tick->play_one_shot(tick->clip, 0.6f);
        // Landed coins stay in coins_, so the divisor holds: from 100 to 150 with 4 coins, the
        // third landing shows 137 and the last exactly 150.
        if (UI_Manager* ui = UI_Manager::instance.get())
            ui->shownBalance =
                before_ + (after_ - before_) * landed_ / static_cast<int64_t>(coins_.size());
    }
    if (landed_ == static_cast<int>(coins_.size())) finish();
}

void CoinFlight::on_disable() {
    finish();
}

void CoinFlight::finish() {
    for (Coin& c : coins_)
        if (c.look) platform::engine().destroy(*c.look);
    coins_.clear();
    if (UI_Manager* ui = UI_Manager::instance.get()) ui->shownBalance.reset();
}

}  // namespace frontend
