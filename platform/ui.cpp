// Layout of anchored rectangles and pointer dispatch.
#include "platform/ui.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"

namespace platform {

// --- Layout -----------------------------------------------------------------------------

float Canvas::scale() const {
    const Display& d = engine().display();
    return std::min(d.width() / reference_resolution.x, d.height() / reference_resolution.y);
}

Rect Canvas::rect() const {
    const Display& d = engine().display();
    float s = scale();
    return {{0, 0}, {d.width() / s, d.height() / s}};
}

Vector2 Canvas::screen_to_canvas(Vector2 px) const {
    float s = scale();
    return {px.x / s, (engine().display().height() - px.y) / s};
}

Rect RectTransform::rect() const {
    const GameObject& o = game_object();
    if (const Canvas* c = o.get_component<Canvas>()) return c->rect();
    Rect p = o.parent() ? ui_rect(*o.parent()) : Rect{};
    Vector2 ps = p.size();
    Vector2 amin{p.min.x + ps.x * anchor_min.x, p.min.y + ps.y * anchor_min.y};
    Vector2 amax{p.min.x + ps.x * anchor_max.x, p.min.y + ps.y * anchor_max.y};
    Vector2 size = amax - amin + size_delta;
    Vector2 at{lerp(amin.x, amax.x, pivot.x) + anchored_position.x,
               lerp(amin.y, amax.y, pivot.y) + anchored_position.y};
    Vector2 lo{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    return {lo, lo + size};
}

Rect ui_rect(const GameObject& o) {
    if (const Canvas* c = o.get_component<Canvas>()) return c->rect();
    if (const RectTransform* r = o.get_component<RectTransform>()) return r->rect();
    return o.parent() ? ui_rect(*o.parent()) : Rect{};
}

Vector2 screen_center(const GameObject& o) {
    const Canvas* c = o.get_component_in_parent<Canvas>();
    Vector2 p = ui_rect(o).center();
    if (!c) return p;
    float s = c->scale();
    return {p.x * s, engine().display().height() - p.y * s};
}

float group_alpha(const GameObject& o) {
    float a = 1;
    for (const GameObject* p = &o; p; p = p->parent())
        for (const CanvasGroup* g : p->get_components<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

namespace {
bool group_interactable(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (const CanvasGroup* g : p->get_components<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}
}  // namespace

// --- Controls ---------------------------------------------------------------------------

bool Button::interactable() const {
    return is_interactable && is_active_and_enabled() && group_interactable(game_object());
}

Color Button::tint() const {
    if (!interactable()) return disabled_tint;
    return pressed_ ? pressed_tint : Color::white();
}

void Button::click() {
    if (!interactable()) return;
    auto handlers = on_click;  // a handler may change the list or destroy the button
    for (auto& h : handlers)
        h();
}

void Button::pointer_down(Vector2) {
    pressed_ = interactable();
}

void Button::pointer_up(Vector2, bool inside) {
    bool was = std::exchange(pressed_, false);
    if (was && inside) click();
}

bool Slider::interactable() const {
    return is_interactable && is_active_and_enabled() && group_interactable(game_object());
}

void Slider::set_value(float v) {
    v = clamp01(v);
    if (v == value_) return;
    value_ = v;
    auto handlers = on_value_changed;
    for (auto& h : handlers)
        h(v);
}

void Slider::set_value_quietly(float v) {
    value_ = clamp01(v);
}

void Slider::pointer_drag(Vector2 p) {
    if (!interactable()) return;
    Rect r = ui_rect(game_object());
    float w = r.size().x;
    if (w > 0) set_value((p.x - r.min.x) / w);
}

Vector2 Joystick::value() const {
    const Input& in = Input::of(engine());
    auto held = [&](Key a, Key b) { return in.key_held(a) || in.key_held(b); };
    float kx = float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A));
    float ky = float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S));
    if (kx != 0 || ky != 0) return {kx, ky};
    if (!touching_ && flick_frame_ == engine().clock().frame_count()) return flick_;
    return pointer_value_;
}

void Joystick::pointer_down(Vector2 p) {
    touching_ = true;
    down_frame_ = engine().clock().frame_count();
    base_ = p;
    pointer_value_ = {};
}

void Joystick::pointer_drag(Vector2 p) {
    if (!touching_ || radius <= 0) return;
    Vector2 d = (p - base_) * (1.0f / radius);
    float m = d.magnitude();
    pointer_value_ = m > 1 ? d * (1.0f / m) : d;
}

void Joystick::pointer_up(Vector2, bool) {
    if (touching_ && down_frame_ == engine().clock().frame_count()) {
        flick_ = pointer_value_;
        flick_frame_ = down_frame_;
    }
    touching_ = false;
    pointer_value_ = {};
}

void Joystick::on_disable() {
    pointer_up({}, false);
    flick_frame_ = -1;
}

// --- Dispatch ---------------------------------------------------------------------------

UiSystem& UiSystem::of(Engine& engine) {
    Input::of(engine);  // input is sampled before the UI reads it
    if (auto* ui = engine.system<UiSystem>()) return *ui;
    return static_cast<UiSystem&>(engine.add_system(std::make_unique<UiSystem>(engine)));
}

namespace {

// The last (top-most) raycast target under `p` in this subtree, in drawing order.
const GameObject* top_hit(const GameObject& o, Vector2 p) {
    if (!o.active_in_hierarchy()) return nullptr;
    for (const CanvasGroup* g : o.get_components<CanvasGroup>())
        if (g->enabled() && !g->blocks_raycasts) return nullptr;
    const GameObject* best = nullptr;
    const Image* img = o.get_component<Image>();
    const PointerTarget* t = o.get_component<PointerTarget>();
    if (((img && img->enabled() && img->raycast_target) || (t && t->enabled())) &&
        ui_rect(o).contains(p))
        best = &o;
    for (size_t i = 0; i < o.child_count(); ++i)
        if (const GameObject* h = top_hit(o.child(i), p)) best = h;
    return best;
}

}  // namespace

PointerTarget* UiSystem::hit(Vector2 screen) const {
    std::vector<Canvas*> canvases = engine_.find_objects_of_type<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order > b->sort_order; });
    for (Canvas* c : canvases) {
        if (!c->enabled()) continue;
        const GameObject* h = top_hit(c->game_object(), c->screen_to_canvas(screen));
        if (!h) continue;
        // The top-most thing under the pointer takes it; if it is no control, or a control
        // that cannot be used, nothing underneath gets it either.
        for (const GameObject* o = h; o; o = o->parent())
            if (PointerTarget* t = o->get_component<PointerTarget>(); t && t->enabled())
                return t->interactable() ? t : nullptr;
        return nullptr;
    }
    return nullptr;
}

void UiSystem::input() {
    auto canvas_pos = [](PointerTarget& t, Vector2 screen) {
        const Canvas* c = t.game_object().get_component_in_parent<Canvas>();
        return c ? c->screen_to_canvas(screen) : screen;
    };
    for (const PointerEvent& e : Input::of(engine_).pointer_events()) {
        auto grab = std::find_if(grabs_.begin(), grabs_.end(),
                                 [&](const Grab& g) { return g.pointer == e.id; });
        switch (e.type) {
            case PointerEvent::Type::Down: {
                if (grab != grabs_.end()) grabs_.erase(grab);
                if (PointerTarget* t = hit(e.position)) {
                    grabs_.push_back({e.id, t});
                    t->pointer_down(canvas_pos(*t, e.position));
                }
                break;
            }
            case PointerEvent::Type::Move:
                if (grab != grabs_.end() && grab->target)
                    grab->target->pointer_drag(canvas_pos(*grab->target, e.position));
                break;
            case PointerEvent::Type::Up:
                if (grab != grabs_.end()) {
                    Ref<PointerTarget> t = grab->target;
                    grabs_.erase(grab);
                    if (t) t->pointer_up(canvas_pos(*t, e.position), hit(e.position) == t.get());
                }
                break;
        }
    }
}

}  // namespace platform
