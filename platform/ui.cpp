// Layout of anchored rectangles, pointer dispatch and text entry.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/utf8.h"

namespace platform {

// --- Layout -----------------------------------------------------------------------------

float Canvas::scale() const {
    // Pixels per canvas unit. The smaller ratio wins, so the reference area fits whole and the
    // other axis gets units to spare: a 1080 x 1920 layout on a 1440 x 1920 screen gives min(1.33,
    // 1) = 1, and rect() is then 1440 units wide, not 1080.
    const Display& d = engine().display();
    return std::min(d.width() / reference_resolution.x, d.height() / reference_resolution.y);
}

Rect Canvas::rect() const {
    const Display& d = engine().display();
    float s = scale();
    return {{0, 0}, {d.width() / s, d.height() / s}};
}

// The insets are in pixels, hence the division by the scale. Canvas y points up, so the bottom
// inset raises min.y and the top one lowers max.y.
Rect Canvas::safe_rect() const {
    const Insets in = engine().display().safe_insets();
    const float s = scale();
    Rect r = rect();
    return {{r.min.x + in.left / s, r.min.y + in.bottom / s},
            {r.max.x - in.right / s, r.max.y - in.top / s}};
}

// Pixels count down from the top, so y is flipped against the display height before scaling. On a
// 1920 pixel high screen at scale 1, pixel y 100 becomes canvas y 1820.
Vector2 Canvas::screen_to_canvas(Vector2 px) const {
    float s = scale();
    return {px.x / s, (engine().display().height() - px.y) / s};
}

namespace {

// Where an object lays out its children: its rectangle, within the safe part of the screen
// when it keeps them there.
Rect children_rect(const GameObject& o) {
    Rect r = ui_rect(o);
    if (!o.get_component<SafeArea>()) return r;
    const Canvas* c = o.get_component_in_parent<Canvas>();
    if (!c) return r;
    const Rect safe = c->safe_rect();
    // The overlap of the two rectangles, so a panel already smaller than the safe area keeps its
    // own bounds instead of growing to fill it.
    return {{std::max(r.min.x, safe.min.x), std::max(r.min.y, safe.min.y)},
            {std::min(r.max.x, safe.max.x), std::min(r.max.y, safe.max.y)}};
}

}  // namespace

// Nothing is cached: each call climbs through children_rect() and ui_rect() to a Canvas, or to a
// root without one, which counts as an empty rectangle. A change to an ancestor therefore shows in
// the next call.
Rect RectTransform::rect() const {
    const GameObject& o = game_object();
    if (const Canvas* c = o.get_component<Canvas>()) return c->rect();
    Rect p = o.parent() ? children_rect(*o.parent()) : Rect{};
    Vector2 ps = p.size();
    Vector2 amin{p.min.x + ps.x * anchor_min.x, p.min.y + ps.y * anchor_min.y};
    Vector2 amax{p.min.x + ps.x * anchor_max.x, p.min.y + ps.y * anchor_max.y};
    // size_delta is added to the span between the anchors. In a parent 1000 wide, anchors 0 and 1
    // with a delta of -40 give 960; equal anchors span nothing, so the delta is the whole size.
    Vector2 size = amax - amin + size_delta;
    // The pivot point is set first and the corner derived from it. With both anchors and the pivot
    // at 0.5, an offset of 20 and a size of 100 in a parent from 0 to 1000, the pivot lands at 520
    // and the rectangle runs from 470 to 570.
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

namespace {

// The turn an object's RectTransform gives it and its children: degrees around a pivot
// point given in the parent's unturned layout. Canvases do not turn.
struct Turn {
    Vector2 pivot;
    float degrees = 0;
};
// Nothing when there is no turn to apply, so callers skip the trigonometry. The pivot comes from
// rect(), which ignores rotation.
std::optional<Turn> turn_of(const GameObject& o) {
    const RectTransform* t = o.get_component<RectTransform>();
    if (!t || t->rotation == 0 || o.get_component<Canvas>()) return std::nullopt;
    Rect r = t->rect();
    Vector2 s = r.size();
    return Turn{{r.min.x + s.x * t->pivot.x, r.min.y + s.y * t->pivot.y}, t->rotation};
}

// A sign of 1 applies the turn and -1 undoes it. Since y points up, positive degrees run
// counter-clockwise: 90 degrees around the origin takes (1, 0) to (0, 1).
Vector2 rotate(Vector2 p, const Turn& t, float sign) {
    float a = t.degrees * kDegToRad * sign, c = std::cos(a), s = std::sin(a);
    Vector2 d = p - t.pivot;
    return t.pivot + Vector2{d.x * c - d.y * s, d.x * s + d.y * c};
}

}  // namespace

Vector2 ui_to_canvas(const GameObject& o, Vector2 p) {
    // Innermost turn first: each pivot is given in the parent's unturned layout, which is exactly
    // where the point stands once the object's own turn is applied.
    for (const GameObject* q = &o; q; q = q->parent())
        if (auto t = turn_of(*q)) p = rotate(p, *t, 1);
    return p;
}

Vector2 canvas_to_ui(const GameObject& o, Vector2 p) {
    std::vector<Turn> turns;  // from `o` up
    for (const GameObject* q = &o; q; q = q->parent())
        if (auto t = turn_of(*q)) turns.push_back(*t);
    // Undone from the outermost turn inward, the reverse of ui_to_canvas(). Turns around different
    // pivots do not commute, so another order would give another point.
    for (auto t = turns.rbegin(); t != turns.rend(); ++t)
        p = rotate(p, *t, -1);
    return p;
}

Rect Image::drawn_rect(const Rect& r) const {
    if (!preserve_aspect || !texture || texture->width() <= 0 || texture->height() <= 0) return r;
    Vector2 s = r.size();
    float aspect = float(texture->width()) / float(texture->height());
    // The side that runs out first sets the size. A 200 x 100 texture has aspect 2: in a 300 x 300
    // rectangle it is drawn 300 x 150, in a 300 x 100 one 200 x 100.
    Vector2 fit = s.x > s.y * aspect ? Vector2{s.y * aspect, s.y} : Vector2{s.x, s.x / aspect};
    Vector2 c = r.center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

Vector2 screen_center(const GameObject& o) {
    const Canvas* c = o.get_component_in_parent<Canvas>();
    Vector2 p = ui_to_canvas(o, ui_rect(o).center());
    // Without a canvas there is no scale to convert with, so the point is returned in layout
    // units.
    if (!c) return p;
    float s = c->scale();
    return {p.x * s, engine().display().height() - p.y * s};
}

Rect screen_rect(const GameObject& o) {
    const Canvas* c = o.get_component_in_parent<Canvas>();
    const Rect r = ui_rect(o);
    const float s = c ? c->scale() : 1, h = static_cast<float>(engine().display().height());
    // Flipping y swaps the edges: the canvas top, max.y, becomes the smaller screen y, which keeps
    // min above max on screen and below it in value.
    return {{r.min.x * s, h - r.max.y * s}, {r.max.x * s, h - r.min.y * s}};
}

float group_alpha(const GameObject& o) {
    float a = 1;
    // Several groups on one object all count, and disabled ones do not. Two nested groups at 0.5
    // give 0.25.
    for (const GameObject* p = &o; p; p = p->parent())
        for (const CanvasGroup* g : p->get_components<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

namespace {
// One enabled group with its flag off, on the object or anywhere above it, is enough to switch off
// the controls below; a group further down cannot turn them on again.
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
    // Checked here as well as on the press, because the keyboard and scripts call this directly
    // and a button may go out of use while it is held.
    if (!interactable()) return;
    auto handlers = on_click;  // a handler may change the list or destroy the button
    for (auto& h : handlers)
        h();
}

void Button::pointer_down(Vector2) {
    pressed_ = interactable();
}

void Button::pointer_up(Vector2, bool inside) {
    // The flag is cleared before click() runs, and no member is touched after it, since a handler
    // may destroy the button.
    bool was = std::exchange(pressed_, false);
    if (was && inside) click();
}

bool Slider::interactable() const {
    return is_interactable && is_active_and_enabled() && group_interactable(game_object());
}

void Slider::set_value(float v) {
    v = clamp01(v);
    // An unchanged value stops here, so a handler that sets the same value again does not call the
    // handlers in a circle.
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
    // The position along the width becomes the value: on a slider from 100 to 300, a pointer at
    // 150 gives 0.25. Pointers dragged past the ends are clamped by set_value(), and a slider
    // without width is left alone.
    if (w > 0) set_value((p.x - r.min.x) / w);
}

bool InputField::interactable() const {
    return is_interactable && is_active_and_enabled() && group_interactable(game_object());
}

// The focus is held by the UiSystem alone, not by a flag in each field, so two fields cannot both
// believe they have it.
bool InputField::focused() const {
    const UiSystem* ui = engine().system<UiSystem>();
    return ui && ui->focused_field() == this;
}

void InputField::focus() {
    if (!interactable() || focused()) return;
    UiSystem& ui = UiSystem::of(engine());
    if (InputField* other = ui.focused_field()) {
        other->end_edit();
        // Its handler may have moved the focus elsewhere, or made this field unusable.
        if (ui.focused_field() || !alive() || !interactable()) return;
    }
    ui.focused_ = this;
    caret_since_ = engine().clock().unscaled_time();
}

void InputField::end_edit() {
    UiSystem* ui = engine().system<UiSystem>();
    if (!ui || ui->focused_field() != this) return;
    // The focus is dropped before the handlers run: they may then focus another field, and a
    // nested end_edit() returns at once instead of reporting twice. The text is copied because a
    // handler may destroy this field.
    ui->focused_.reset();
    std::string t = text;
    auto handlers = on_end_edit;  // a handler may change the list or destroy the field
    for (auto& h : handlers)
        h(t);
}

namespace {
// Typed text for one line: control characters (tabs, line breaks) are left out.
std::string printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        uint32_t cp = utf8::next(s, i);
        // Invalid sequences are dropped too, along with DEL and the controls from 0x80 to 0x9F.
        // Kept characters are copied as their original bytes, so "a", tab, "b" becomes "ab".
        if (cp == utf8::kInvalid || cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        out.append(s.substr(at, i - at));
    }
    return out;
}
}  // namespace

void InputField::apply(const std::vector<TextEdit>& edits) {
    // Handlers called in the loop may destroy this field, so `self` is tested before any member is
    // read for the next edit.
    Ref<InputField> self(this);
    for (const TextEdit& e : edits) {
        if (!self || !focused()) return;  // Return, or a handler, ended the edit
        if (e.type == TextEdit::Type::Return) {
            end_edit();
            // The next pass finds the focus gone and drops the remaining edits, unless an end-edit
            // handler focused this field again.
            continue;
        }
        std::string before = text;
        if (e.type == TextEdit::Type::Backspace) {
            text.erase(utf8::last_start(text));
        } else {
            std::string add = printable(e.text);
            if (character_limit > 0) {
                // Signed arithmetic, because a script may have set a text longer than the limit:
                // limit 5 with 7 code points gives -2, held at 0, where an unsigned difference
                // would be huge.
                size_t room = static_cast<size_t>(
                    std::max<int64_t>(0, int64_t(character_limit) - int64_t(utf8::length(text))));
                // Steps over whole code points to find the byte to cut at, so a multi-byte
                // character is never split. With limit 5 and 3 code points present, the first 2
                // typed ones are kept.
                size_t end = 0;
                for (size_t n = 0; n < room && end < add.size(); ++n)
                    utf8::next(add, end);
                add.resize(end);
            }
            text += add;
        }
        // Typing into a full field or sending only control characters changes nothing, so neither
        // the caret nor the handlers are bothered.
        if (text == before) continue;
        caret_since_ = engine().clock().unscaled_time();
        std::string t = text;
        auto handlers = on_value_changed;
        for (auto& h : handlers)
            h(t);
    }
}

bool InputField::caret_visible() const {
    if (!focused()) return false;
    double t = engine().clock().unscaled_time() - caret_since_;
    // One blink lasts a second, the first half shown: on at 0.3 s, off at 0.7 s, on again at 1.2
    // s. Typing restarts the count, which keeps the caret lit while text comes in.
    return std::fmod(std::max(t, 0.0), 1.0) < 0.5;
}

void InputField::pointer_down(Vector2) {
    pressed_ = interactable();
}

void InputField::pointer_up(Vector2, bool inside) {
    bool was = std::exchange(pressed_, false);
    if (was && inside) focus();
}

void InputField::on_disable() {
    pressed_ = false;
    if (UiSystem* ui = engine().system<UiSystem>(); ui && ui->focused_field() == this)
        ui->focused_.reset();
}

Vector2 Joystick::value() const {
    // Switched off (on the menu, under a panel), it reads neither touches nor keys.
    if (!is_active_and_enabled()) return {};
    const Input& in = Input::of(engine());
    auto held = [&](Key a, Key b) { return in.key_held(a) || in.key_held(b); };
    // Opposite keys cancel to 0. When both axes are 0 the pointer is read instead. Two keys at
    // once give a diagonal such as (1, 1), longer than 1, whereas a drag is limited to length 1.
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
    // Inside the radius the push is proportional, beyond it only the direction counts: with a
    // radius of 150, a drag of 75 to the right gives 0.5 and one of 300 gives 1.
    pointer_value_ = m > 1 ? d * (1.0f / m) : d;
}

void Joystick::pointer_up(Vector2, bool) {
    // Events are handled in one go, so a press, drag and release in the same frame would be back
    // at zero before anyone read value(). The push is saved with its frame number and lapses when
    // the frame count moves on.
    if (touching_ && down_frame_ == engine().clock().frame_count()) {
        flick_ = pointer_value_;
        flick_frame_ = down_frame_;
    }
    touching_ = false;
    pointer_value_ = {};
}

void Joystick::on_disable() {
    // The release may itself record a flick, so the flick frame is reset after it; in the other
    // order a joystick switched back on in the same frame could still report a push.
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

// The last (top-most) raycast target under `p` in this subtree, in drawing order. `p` is
// in the unturned layout of `o`'s parent.
const GameObject* top_hit(const GameObject& o, Vector2 p) {
    if (!o.active_in_hierarchy()) return nullptr;
    // A group that lets pointers through takes its whole subtree out of the search, not just its
    // own object.
    for (const CanvasGroup* g : o.get_components<CanvasGroup>())
        if (g->enabled() && !g->blocks_raycasts) return nullptr;
    // From here on `p` is in this object's own unturned layout, which is what ui_rect() is
    // compared with and what the children expect to be given.
    if (auto t = turn_of(o)) p = rotate(p, *t, -1);
    const GameObject* best = nullptr;
    const Image* img = o.get_component<Image>();
    const PointerTarget* t = o.get_component<PointerTarget>();
    if (((img && img->enabled() && img->raycast_target) || (t && t->enabled())) &&
        ui_rect(o).contains(p))
        best = &o;
    // Children are searched even when the point misses this object, as they may reach outside it.
    // Each later hit replaces the earlier one, matching the drawing order.
    for (size_t i = 0; i < o.child_count(); ++i)
        if (const GameObject* h = top_hit(o.child(i), p)) best = h;
    return best;
}

}  // namespace

const GameObject* UiSystem::top_object(Vector2 screen) const {
    std::vector<Canvas*> canvases = engine_.find_objects_of_type<Canvas>();
    // Highest sort order first, so the first hit is the top one. The sort is stable: canvases of
    // equal order keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order > b->sort_order; });
    for (Canvas* c : canvases)
        if (c->enabled())
            if (const GameObject* h = top_hit(c->game_object(), c->screen_to_canvas(screen)))
                return h;
    return nullptr;
}

// Climbing from the object hit lets a picture inside a button press that button. A disabled
// PointerTarget component is passed over and the climb goes on, but an enabled one that is not
// interactable ends it with nothing.
PointerTarget* UiSystem::hit(Vector2 screen) const {
    // The top-most thing under the pointer takes it; if it is no control, or a control that
    // cannot be used, nothing underneath gets it either.
    for (const GameObject* o = top_object(screen); o; o = o->parent())
        if (PointerTarget* t = o->get_component<PointerTarget>(); t && t->enabled())
            return t->interactable() ? t : nullptr;
    return nullptr;
}

void UiSystem::input() {
    // Controls read positions in their own unturned layout.
    auto canvas_pos = [](PointerTarget& t, Vector2 screen) {
        const Canvas* c = t.game_object().get_component_in_parent<Canvas>();
        return canvas_to_ui(t.game_object(), c ? c->screen_to_canvas(screen) : screen);
    };
    Input& in = Input::of(engine_);
    // Taken before any event is handled: a Return in this frame may end the edit, and keyboard()
    // must still know that the key belonged to the field.
    const bool editing = focused_.get() != nullptr;
    for (const PointerEvent& e : in.pointer_events()) {
        auto grab = std::find_if(grabs_.begin(), grabs_.end(),
                                 [&](const Grab& g) { return g.pointer == e.id; });
        switch (e.type) {
            case PointerEvent::Type::Down: {
                // Keeps at most one grab for each pointer id, which the search above relies on.
                if (grab != grabs_.end()) grabs_.erase(grab);
                PointerTarget* t = hit(e.position);
                // A press anywhere but on the field being edited ends its edit; the handler
                // may change the UI, so the press is aimed again afterwards.
                if (InputField* f = focused_.get(); f && f != t) {
                    f->end_edit();
                    t = hit(e.position);
                }
                if (t) {
                    grabs_.push_back({e.id, t});
                    t->pointer_down(canvas_pos(*t, e.position));
                }
                break;
            }
            case PointerEvent::Type::Move:
                // Moves go to the target that took the press, even when the pointer has left it,
                // so a slider can be dragged from outside its bounds. The reference is tested
                // because the target may be gone by now.
                if (grab != grabs_.end() && grab->target)
                    grab->target->pointer_drag(canvas_pos(*grab->target, e.position));
                break;
            case PointerEvent::Type::Up:
                if (grab != grabs_.end()) {
                    // The target is copied out and the grab erased before the call, as a click
                    // handler may change the UI. `inside` compares a fresh hit(), so releasing
                    // over something that now covers the target is no click.
                    Ref<PointerTarget> t = grab->target;
                    grabs_.erase(grab);
                    if (t) t->pointer_up(canvas_pos(*t, e.position), hit(e.position) == t.get());
                }
                break;
        }
    }
    if (InputField* f = focused_.get()) {
        // A field that can no longer be used (its flag, or a group above it) stops editing.
        if (!f->interactable())
            f->end_edit();
        else
            f->apply(in.text_edits());
    }
    keyboard(editing || focused_.get() != nullptr);
}

std::vector<Button*> UiSystem::reachable() const {
    std::vector<std::pair<Vector2, Button*>> found;
    for (Button* b : engine_.find_objects_of_type<Button>()) {
        if (!b->interactable()) continue;
        Vector2 at = screen_center(b->game_object());
        // Only the centre is tested, with the same hit() a press uses: a button whose centre lies
        // off screen or under a panel cannot be focused.
        if (engine_.display().contains(at) && hit(at) == b) found.push_back({at, b});
    }
    // Rows first: centres within a few pixels of each other's height count as one row.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (std::abs(a.first.y - b.first.y) > 4) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    std::vector<Button*> out;
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

void UiSystem::focus_key(Button* b) {
    key_focus_ = b ? Ref<Button>(*b) : Ref<Button>();
    if (!b) {
        if (ring_) engine_.destroy(*ring_);
        ring_ = {};
        return;
    }
    if (!ring_) {
        // A dark band with a white one inside it: seen on light cards as on the dark board.
        GameObject& ring = GameObject::create("KeyFocus", &b->game_object());
        // `out` is how far a band reaches beyond the button and `width` its thickness. The dark
        // band covers 6 to 16 units out, the white one 4 to 10; the white is created later and so
        // lies on top, leaving dark from 10 to 16.
        const struct {
            float out, width;
            Color color;
        } bands[] = {{16, 10, Color{0.08f, 0.1f, 0.14f, 0.9f}}, {10, 6, Color{1, 1, 1, 1}}};
        for (const auto& band : bands) {
            // Above, below, left and right of the button, `out` beyond its edges.
            const Vector2 mins[] = {{0, 1}, {0, 0}, {0, 0}, {1, 0}};
            const Vector2 maxs[] = {{1, 1}, {1, 0}, {0, 1}, {1, 1}};
            for (int side = 0; side < 4; ++side) {
                GameObject& bar = GameObject::create("KeyFocusBar", &ring);
                auto& r = bar.add_component<RectTransform>();
                r.anchor_min = mins[side], r.anchor_max = maxs[side];
                const bool across = side < 2;
                const float sign = side == 0 || side == 3 ? 1.0f : -1.0f;
                // The horizontal bars take in the corners and the vertical ones fit between them.
                // For the dark band the verticals are 32 - 20 = 12 longer than the button, ending
                // 6 beyond each edge, just where the horizontals begin; overlapping would darken
                // the translucent corners.
                r.size_delta = across ? Vector2{2 * band.out, band.width}
                                      : Vector2{band.width, 2 * band.out - 2 * band.width};
                r.anchored_position = across ? Vector2{0, sign * (band.out - band.width / 2)}
                                             : Vector2{sign * (band.out - band.width / 2), 0};
                auto& look = bar.add_component<Image>();
                look.color = band.color;
                // The bars lie outside the button but are its descendants, so a hit on them would
                // climb to it and widen the area that presses it.
                look.raycast_target = false;
            }
        }
        ring.add_component<RectTransform>().stretch();
        ring_ = ring;
    }
    // The ring is moved, not rebuilt: its stretched anchors take the size of whichever button is
    // its parent.
    ring_->set_parent(&b->game_object());
}

void UiSystem::keyboard(bool editing) {
    Input& in = Input::of(engine_);
    // A pointer is in use again: no keyboard focus until a key asks for it.
    for (const PointerEvent& e : in.pointer_events())
        if (e.type == PointerEvent::Type::Down) focus_key(nullptr);
    // Return that ends a field's edit is the field's.
    const bool tab = in.key_down(Key::Tab), enter = in.key_down(Key::Return) && !editing;
    // Key::Count stands for no arrow. If several go down in one frame, the last in the list below
    // wins.
    Key move = Key::Count;
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right})
        if (in.key_down(k)) move = k;
    // The arrows move the focus only where no joystick steers with them.
    if (move != Key::Count) {
        const std::vector<Joystick*> sticks = engine_.find_objects_of_type<Joystick>();
        if (std::any_of(sticks.begin(), sticks.end(),
                        [](const Joystick* j) { return j->is_active_and_enabled(); }))
            move = Key::Count;
    }
    const bool asked = tab || enter || move != Key::Count;
    // Leaves early when no key asks and no focus shows, sparing the search and hit test of every
    // button in most idle frames.
    if (!asked && !key_focus_) return;
    std::vector<Button*> buttons = reachable();
    Button* now = key_focus_.get();
    if (now && std::find(buttons.begin(), buttons.end(), now) == buttons.end()) now = nullptr;
    if (!asked) {
        if (!now) focus_key(nullptr);  // hidden, covered or out of use: the focus goes
        return;
    }
    if (buttons.empty()) return focus_key(nullptr);
    // The screen's main button: the largest.
    auto main_button = [&] {
        return *std::max_element(buttons.begin(), buttons.end(), [](Button* a, Button* b) {
            Vector2 sa = ui_rect(a->game_object()).size(), sb = ui_rect(b->game_object()).size();
            return sa.x * sa.y < sb.x * sb.y;
        });
    };
    if (enter) {
        // The focus moves before the click, and nothing follows the click, because its handler may
        // destroy the button or change the screen.
        Button* b = now ? now : main_button();
        focus_key(b);
        b->click();
        return;
    }
    // With no usable focus, the first Tab or arrow only shows it on the main button; moving starts
    // with the next key.
    if (!now) return focus_key(main_button());
    if (tab) {
        auto it = std::find(buttons.begin(), buttons.end(), now);
        return focus_key(++it == buttons.end() ? buttons.front() : *it);
    }
    // The nearest button that way, nearer along the way than across it.
    const Vector2 from = screen_center(now->game_object());
    // Directions are in screen pixels, as screen_center() gives them, so up is negative y.
    const Vector2 way = move == Key::Up     ? Vector2{0, -1}
                        : move == Key::Down ? Vector2{0, 1}
                        : move == Key::Left ? Vector2{-1, 0}
                                            : Vector2{1, 0};
    Button* best = nullptr;
    float best_cost = 1e30f;
    for (Button* b : buttons) {
        Vector2 d = screen_center(b->game_object()) - from;
        // `along` is the distance in the chosen direction and `across` the distance sideways,
        // which counts double. Going right, a button at (200, 0) costs 200 and one at (100, 80)
        // costs 100 + 160 = 260, so the straight one wins although it is farther.
        float along = d.x * way.x + d.y * way.y, across = std::abs(d.x * way.y - d.y * way.x);
        // Leaves out the focused button itself, whose distance is 0, and those level with it or
        // behind. If none remains, the focus stays where it is.
        if (along <= 1) continue;
        float cost = along + 2 * across;
        if (cost < best_cost) best_cost = cost, best = b;
    }
    if (best) focus_key(best);
}

}  // namespace platform
