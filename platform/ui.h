// The UI model: canvases with a reference resolution, anchored (and rotated) rectangles,
// images, text, buttons, sliders, input fields, group opacity and an on-screen joystick,
// with pointer dispatch and text entry. Canvas units have their origin at the bottom left,
// y up; a backend draws the model in hierarchy order (later siblings on top of earlier
// ones, children over parents).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/system.h"

namespace platform {

class Engine;
class GameObject;
class Texture;
struct TextEdit;

struct Rect {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Scales a layout authored at the reference resolution to the screen, keeping it whole.
class Canvas : public Component {
  public:
    Vector2 reference_resolution{1080, 1920};
    int sort_order = 0;  // higher canvases are drawn and hit on top

    float scale() const;
    Rect rect() const;  // the whole screen, in canvas units
    // The part of the screen the display's safe insets leave, in canvas units.
    Rect safe_rect() const;
    Vector2 screen_to_canvas(Vector2 pixels) const;
};

// Lays out the children of its object inside the part of the screen the display's safe
// insets leave (clear of a phone's status bar, cut-out and home indicator). The object itself
// keeps its rectangle: a panel's shade still covers the whole screen, its controls do not
// reach under the status bar.
class SafeArea : public Component {};

class RectTransform : public Component {
  public:
    Vector2 anchor_min{0.5f, 0.5f}, anchor_max{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchored_position{};
    Vector2 size_delta{100, 100};
    // Degrees, counter-clockwise around the pivot; turns the drawing of the element and of
    // its children, and where pointers hit them. Layout (rect()) is the unturned rectangle.
    float rotation = 0;

    // Anchors at the parent's corners with no offset: fills the parent.
    void stretch() {
        anchor_min = {0, 0};
        anchor_max = {1, 1};
        size_delta = {0, 0};
        anchored_position = {0, 0};
    }
    // The rectangle in canvas units, resolved through the parents.
    Rect rect() const;
};

// The rectangle of any object under a canvas (the parent's when it has no RectTransform).
Rect ui_rect(const GameObject& o);
// A point given in `o`'s unturned layout, moved by the rotations of `o` and every
// RectTransform above it: where it is drawn, in canvas units.
Vector2 ui_to_canvas(const GameObject& o, Vector2 p);
// The inverse: a canvas point in `o`'s unturned layout, as rect() and controls read it.
Vector2 canvas_to_ui(const GameObject& o, Vector2 p);
// The centre of an object's rectangle in screen pixels (origin top left), for pointing at it;
// it follows rotations.
Vector2 screen_center(const GameObject& o);
// An object's unturned rectangle in screen pixels (origin top left).
Rect screen_rect(const GameObject& o);
// The opacity of an object: the product of every CanvasGroup above and on it.
float group_alpha(const GameObject& o);

enum class Shape { Rectangle, RoundedRectangle, Circle };
enum class TextAlign { Left, Center, Right };

// A rectangle in `color`, or a picture: with a texture, the texture fills the rectangle
// multiplied by `color` (a tint) and cut to the shape. Assigning another texture shows it
// from the next frame.
class Image : public Component {
  public:
    Color color = Color::white();
    Shape shape = Shape::Rectangle;
    float corner_radius = 24;
    std::string icon;  // optional named icon drawn inside
    std::shared_ptr<const Texture> texture;
    // Shrinks the drawn picture to the texture's proportions, centred in the rectangle.
    bool preserve_aspect = false;
    bool raycast_target = true;  // blocks pointers to what lies underneath

    // Where the picture is drawn within `r`: `r` itself unless the aspect is kept.
    Rect drawn_rect(const Rect& r) const;
};

class Text : public Component {
  public:
    std::string text;  // UTF-8
    float font_size = 48;
    TextAlign alignment = TextAlign::Center;
    Color color{0.1f, 0.1f, 0.1f, 1};
    // A rim of another colour around the letters, `outline_width` canvas units wide (none
    // at 0): the letters then read against whatever lies under them.
    Color outline{0, 0, 0, 1};
    float outline_width = 0;
    // A picture a line high before the text, aligned with it as one (a coin by a price).
    std::shared_ptr<const Texture> icon;
};

// Anything that takes pointer input. The dispatcher finds the top-most raycast target under
// the pointer and hands the event to the nearest PointerTarget on it or above it.
class PointerTarget : public Component {
  public:
    virtual bool interactable() const { return true; }
    virtual void pointer_down(Vector2 /*canvas_pos*/) {}
    virtual void pointer_drag(Vector2 /*canvas_pos*/) {}
    // `inside`: the pointer was released over this target.
    virtual void pointer_up(Vector2 /*canvas_pos*/, bool /*inside*/) {}
};

class Button : public PointerTarget {
  public:
    bool is_interactable = true;
    std::vector<std::function<void()>> on_click;
    Color pressed_tint{0.8f, 0.8f, 0.8f, 1};
    Color disabled_tint{0.6f, 0.6f, 0.6f, 0.5f};

    bool interactable() const override;
    bool pressed() const { return pressed_; }
    // The tint a backend multiplies the button's image with.
    Color tint() const;
    // What a click does; also how scripts and tests click without a pointer.
    void click();

    void pointer_down(Vector2) override;
    void pointer_up(Vector2, bool inside) override;
    void on_disable() override { pressed_ = false; }

  private:
    bool pressed_ = false;
};

class Slider : public PointerTarget {
  public:
    std::vector<std::function<void(float)>> on_value_changed;
    bool is_interactable = true;

    float value() const { return value_; }
    // Clamps to 0..1 and tells the handlers when the value changes.
    void set_value(float v);
    // Sets the value without telling anyone (for showing a stored value).
    void set_value_quietly(float v);

    bool interactable() const override;
    void pointer_down(Vector2 p) override { pointer_drag(p); }
    void pointer_drag(Vector2 p) override;

  private:
    float value_ = 0;
};

// One line of text typed by the player. A click (press and release over it) focuses it; a
// press anywhere else, Return, or losing interactivity ends the edit. The focused field
// takes the frame's typed text and Backspace, a code point at a time. Drawn by the backend
// as its text (or the placeholder, dimmed) with a caret while focused, over the object's
// Image if it has one.
class InputField : public PointerTarget {
  public:
    std::string text;         // UTF-8
    std::string placeholder;  // shown while the text is empty
    int character_limit = 0;  // in code points; 0: no limit
    bool is_interactable = true;
    float font_size = 48;
    Color text_color{0.1f, 0.1f, 0.1f, 1};
    float padding = 24;  // canvas units between the rectangle's sides and the text
    // After every change of the text, with the new text.
    std::vector<std::function<void(const std::string&)>> on_value_changed;
    // When an edit ends, with the text.
    std::vector<std::function<void(const std::string&)>> on_end_edit;

    bool interactable() const override;
    bool focused() const;
    // Takes the focus, as a click does (ending another field's edit); nothing when it
    // cannot be used.
    void focus();
    // Ends the edit and tells on_end_edit; nothing when not focused.
    void end_edit();
    // Applies typed text and editing keys in order, as the focused field does each frame.
    void apply(const std::vector<TextEdit>& edits);
    // Whether a blinking caret shows now: on from each focus or edit, then every other half
    // second.
    bool caret_visible() const;

    void pointer_down(Vector2) override;
    void pointer_up(Vector2, bool inside) override;
    // Losing the object or the component drops the focus without an end-edit call.
    void on_disable() override;

  private:
    bool pressed_ = false;
    double caret_since_ = 0;  // unscaled time of the last focus or edit
};

// Opacity (and interactivity) for a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;
};

// A joystick that appears where a touch starts inside its area; the handle's offset from
// there, over `radius` canvas units, gives the axes. On the desktop the arrow keys and WASD
// push it fully while held.
class Joystick : public PointerTarget {
  public:
    float radius = 150;

    // Read at any time in the frame: held keys win over the pointer.
    float horizontal() const { return value().x; }  // positive to the right
    float vertical() const { return value().y; }    // positive upward
    Vector2 value() const;
    bool visible() const { return touching_; }
    Vector2 base() const { return base_; }
    Vector2 knob() const { return base_ + pointer_value_ * radius; }  // where the knob is drawn

    void pointer_down(Vector2 p) override;
    void pointer_drag(Vector2 p) override;
    void pointer_up(Vector2, bool) override;
    void on_disable() override;

  private:
    bool touching_ = false;
    Vector2 base_{}, pointer_value_{};
    // A drag that began and ended within one frame keeps its push for that frame.
    int64_t down_frame_ = -1, flick_frame_ = -1;
    Vector2 flick_{};
};

// Routes this frame's pointer events to the UI. Added on first use.
class UiSystem : public System {
  public:
    static UiSystem& of(Engine& engine);
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    // The target a press at `screen` (pixels) would reach, if any. Hits follow rotations.
    PointerTarget* hit(Vector2 screen) const;
    // The top-most object under `screen` that takes pointers, control or not.
    const GameObject* top_object(Vector2 screen) const;
    // The input field being edited, if any; at most one is.
    InputField* focused_field() const { return focused_.get(); }
    // Pointer events first (a click may move the focus), then the frame's typed text to
    // the focused field, then the keys that work the buttons.
    void input() override;
    // Keyboard use of the buttons: Tab (and the arrows, where no joystick steers with them)
    // moves a focus, drawn as a ring, over the buttons a press could reach now; Return
    // presses the focused one, or the screen's main button (its largest) when none is. A
    // pointer press hides the focus again.
    Button* key_focus() const { return key_focus_.get(); }

  private:
    friend class InputField;
    void keyboard(bool editing);
    // The buttons a press could reach now, top to bottom and left to right.
    std::vector<Button*> reachable() const;
    void focus_key(Button* b);
    struct Grab {
        int pointer;
        Ref<PointerTarget> target;
    };
    Engine& engine_;
    std::vector<Grab> grabs_;  // targets being dragged, per pointer
    Ref<InputField> focused_;
    Ref<Button> key_focus_;
    Ref<GameObject> ring_;  // drawn around the focused button, one of its children
};

}  // namespace platform
