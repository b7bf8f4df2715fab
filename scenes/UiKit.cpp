#include "scenes/UiKit.h"

namespace scenes {

using platform::GameObject;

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
    if (on_click) b.on_click.push_back(std::move(on_click));
    GameObject& text = ui_fill(name + "Text", o);
    auto& t = text.add_component<platform::Text>();
    t.text = caption;
    t.font_size = size.y * 0.42f;
    t.color = palette::kPaper;
    return b;
}

platform::Button& hud_button(const std::string& name, GameObject& parent, Anchor a,
                             platform::Vector2 pos, const std::string& caption) {
    platform::Button& b = ui_button(name, parent, a, pos, {210, 110}, caption, palette::kBlue);
    b.game_object().set_active(false);
    return b;
}

void add_click_sounds(GameObject& canvas, platform::AudioSource& click) {
    platform::Ref<platform::AudioSource> source = click;
    for (platform::Button* b : canvas.get_components_in_children<platform::Button>(true))
        b->on_click.insert(b->on_click.begin(), [source] {
            if (source) source->play_one_shot(source->clip);
        });
}

}  // namespace scenes
