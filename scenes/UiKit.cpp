/*
 * Builds canvas UI out of game objects. ui_rect and ui_fill create an object with its rectangle
 * under a parent, and the other builders put images, text, buttons or a slider on top. Children
 * are made after their parent object, and the builders return a reference to the object or
 * component that the caller goes on to wire. Sizes inside a button or slider are fractions of its
 * height, so one size argument scales the whole widget. add_click_sounds works on buttons that
 * already exist, so it comes after the builders.
 */
#include "scenes/UiKit.h"

#include "frontend/SliderLook.h"

namespace scenes {

using platform::GameObject;

// The named anchors use the same point for anchor and pivot, so `pos` runs from the parent's edge
// to the matching edge of the rectangle, with y upwards: kBottom with {0, 70} leaves a gap of 70
// below it, and kTop needs a negative y to move inwards.
GameObject& ui_rect(const std::string& name, GameObject& parent, Anchor a, platform::Vector2 pos,
                    platform::Vector2 size) {
    GameObject& o = GameObject::create(name, &parent);
    auto& r = o.add_component<platform::RectTransform>();
    r.anchor_min = a.min;
    r.anchor_max = a.max;
    r.pivot = a.pivot;
    r.anchored_position = pos;
    r.size_delta = size;
    return o;
}

GameObject& ui_fill(const std::string& name, GameObject& parent) {
    GameObject& o = GameObject::create(name, &parent);
    o.add_component<platform::RectTransform>().stretch();
    return o;
}

platform::Text& ui_label(const std::string& name, GameObject& parent, Anchor a,
                         platform::Vector2 pos, platform::Vector2 size, const std::string& text,
                         float font_size, platform::Color color) {
    GameObject& o = ui_rect(name, parent, a, pos, size);
    auto& t = o.add_component<platform::Text>();
    t.text = text;
    t.font_size = font_size;
    t.color = color;
    return t;
}

namespace {
// White letters on a bright fill read only with a rim of the fill's own colour, darker.
platform::Color caption_rim(platform::Color fill) {
    // Alpha is 1 whatever the fill's own is. kGreen (0.25, 0.78, 0.42) gives a rim of about (0.11,
    // 0.35, 0.19).
    return {fill.r * 0.45f, fill.g * 0.45f, fill.b * 0.45f, 1};
}
}  // namespace

// Height alone sets the proportions: at 170 high the corner radius is 59.5, the letters 71.4 and
// their rim about 5. Nothing here shrinks a long caption, so `size.x` must leave room for it.
platform::Button& ui_button(const std::string& name, GameObject& parent, Anchor a,
                            platform::Vector2 pos, platform::Vector2 size,
                            const std::string& caption, platform::Color color,
                            std::function<void()> on_click) {
    GameObject& o = ui_rect(name, parent, a, pos, size);
    auto& img = o.add_component<platform::Image>();
    img.color = color;
    img.shape = platform::Shape::RoundedRectangle;
    img.corner_radius = size.y * 0.35f;
    auto& b = o.add_component<platform::Button>();
    // An empty function is left out of the list, since calling an empty std::function throws.
    if (on_click) b.on_click.push_back(std::move(on_click));
    GameObject& text = ui_fill(name + "Text", o);
    auto& t = text.add_component<platform::Text>();
    t.text = caption;
    t.font_size = size.y * 0.42f;
    t.color = palette::kPaper;
    t.outline = caption_rim(color);
    t.outline_width = t.font_size * 0.07f;
    return b;
}

GameObject& ui_card(const std::string& name, GameObject& parent, Anchor a, platform::Vector2 pos,
                    platform::Vector2 size, platform::Color color, float corner_radius) {
    GameObject& card = ui_rect(name, parent, a, pos, size);
    auto& img = card.add_component<platform::Image>();
    img.color = color;
    img.shape = platform::Shape::RoundedRectangle;
    img.corner_radius = corner_radius;
    img.raycast_target = false;
    return card;
}

platform::Slider& ui_slider(const std::string& name, GameObject& parent, Anchor a,
                            platform::Vector2 pos, platform::Vector2 size, platform::Color color) {
    // The touch area is taller than the track, as a finger is wider than a line.
    GameObject& o = ui_rect(name, parent, a, pos, size);
    // Invisible at alpha 0, yet it keeps its default raycast setting while the track, fill, handle
    // and dot switch theirs off, so the pointer meets this full rectangle.
    auto& area = o.add_component<platform::Image>();
    area.color = {1, 1, 1, 0};
    auto& slider = o.add_component<platform::Slider>();

    // At a height of 100 the track is 30 high, the knob 80 across and its dot 40.
    const float track_h = size.y * 0.3f;
    // The anchors span the parent's full width, so a width of 0 here means no difference from it,
    // not an empty track.
    GameObject& track =
        ui_rect(name + "Track", o, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}, {0, 0}, {0, track_h});
    auto& track_img = track.add_component<platform::Image>();
    track_img.color = {0.85f, 0.87f, 0.9f, 1};
    track_img.shape = platform::Shape::RoundedRectangle;
    track_img.corner_radius = track_h * 0.5f;
    track_img.raycast_target = false;

    GameObject& fill = ui_fill(name + "Fill", track);
    auto& fill_img = fill.add_component<platform::Image>();
    fill_img.color = color;
    fill_img.shape = platform::Shape::RoundedRectangle;
    fill_img.corner_radius = track_h * 0.5f;
    fill_img.raycast_target = false;

    // The handle is centred on the left edge as built, so half the knob reaches past the rectangle
    // there.
    const float knob = size.y * 0.8f;
    GameObject& handle =
        ui_rect(name + "Handle", o, {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}}, {0, 0}, {knob, knob});
    auto& handle_img = handle.add_component<platform::Image>();
    handle_img.color = color;
    handle_img.shape = platform::Shape::Circle;
    handle_img.raycast_target = false;
    GameObject& dot =
        ui_rect(name + "HandleDot", handle, kCenter, {0, 0}, {knob * 0.5f, knob * 0.5f});
    auto& dot_img = dot.add_component<platform::Image>();
    dot_img.color = palette::kPaper;
    dot_img.shape = platform::Shape::Circle;
    dot_img.raycast_target = false;

    // Nothing else here ties the fill and handle to the slider, so all three references must be
    // set.
    auto& look = o.add_component<frontend::SliderLook>();
    look.slider = slider;
    look.fill = *fill.get_component<platform::RectTransform>();
    look.handle = *handle.get_component<platform::RectTransform>();
    return slider;
}

// The rim is derived from the fill, so both change together; letter colour and rim width stay as
// they were.
void recolor_button(platform::Button& b, platform::Color color) {
    if (auto* img = b.game_object().get_component<platform::Image>()) img->color = color;
    for (platform::Text* t : b.game_object().get_components_in_children<platform::Text>())
        t->outline = caption_rim(color);
}

platform::Button& hud_button(const std::string& name, GameObject& parent, Anchor a,
                             platform::Vector2 pos, const std::string& caption) {
    platform::Button& b = ui_button(name, parent, a, pos, {210, 110}, caption, palette::kBlue);
    // The button starts inactive and without a handler; the caller adds one through the returned
    // reference.
    b.game_object().set_active(false);
    return b;
}

platform::Button& icon_button(const std::string& name, GameObject& parent, Anchor a,
                              platform::Vector2 pos, platform::Vector2 size,
                              std::shared_ptr<const platform::Texture> picture) {
    GameObject& o = ui_rect(name, parent, a, pos, size);
    auto& img = o.add_component<platform::Image>();
    // With a picture the image keeps its default colour, so the blue of the plain key does not mix
    // into it.
    if (picture) {
        img.texture = std::move(picture);
        img.preserve_aspect = true;
    } else {
        img.color = palette::kBlue;
        img.shape = platform::Shape::RoundedRectangle;
        img.corner_radius = size.y * 0.3f;
    }
    return o.add_component<platform::Button>();
}

// Call it once per canvas, after its buttons are built: a button added later stays silent, and a
// second call makes each click play twice.
void add_click_sounds(GameObject& canvas, platform::AudioSource& click) {
    // The handlers outlive this call, so they hold a copy of the Ref and test it at each click.
    platform::Ref<platform::AudioSource> source = click;
    // Inserting at the front keeps the sound first, even ahead of handlers appended afterwards.
    // The clip is read at click time, so a clip changed later is the one heard.
    for (platform::Button* b : canvas.get_components_in_children<platform::Button>(true))
        b->on_click.insert(b->on_click.begin(), [source] {
            if (source) source->play_one_shot(source->clip);
        });
}

}  // namespace scenes
