#include "platform/frame_readout.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/frame_timing.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace platform {

FrameReadout& FrameReadout::of(Engine& engine) {
    Input::of(engine);  // sampled before the readout looks at F3
    if (auto* r = engine.system<FrameReadout>()) return *r;
    return static_cast<FrameReadout&>(engine.add_system(std::make_unique<FrameReadout>(engine)));
}

void FrameReadout::set_shown(bool on) {
    shown_ = on;
    if (on && !text_) build();  // first shown, or its objects went with a teardown
    if (GameObject* c = canvas_.get()) c->set_active(on);
    if (on) refresh();
}

std::string FrameReadout::reading() const {
    FrameTiming::Summary s = engine_.frame_timing().last_second();
    char line[64];
    std::snprintf(line, sizeof line, "%.0f fps  worst %.1f ms", s.fps, s.worst_ms);
    return line;
}

void FrameReadout::input() {
    if (Input::of(engine_).key_down(Key::F3)) set_shown(!shown_);
    if (shown_ && engine_.clock().unscaled_time() - refreshed_at_ >= kRefreshSeconds) refresh();
}

void FrameReadout::build() {
    GameObject& canvas = engine_.create_object(kCanvasName);
    canvas.add_component<Canvas>().sort_order = kSortOrder;
    GameObject& label = engine_.create_object(kTextName, &canvas);
    auto& r = label.add_component<RectTransform>();
    // A thin strip in the top left corner, above where the game's own buttons start.
    r.anchor_min = r.anchor_max = r.pivot = {0, 1};
    r.anchored_position = {12, -4};
    r.size_delta = {380, 38};
    auto& back = label.add_component<Image>();
    back.color = {0, 0, 0, 0.6f};
    back.shape = Shape::RoundedRectangle;
    back.corner_radius = 10;
    back.raycast_target = false;  // presses go to the game underneath
    auto& text = label.add_component<Text>();
    text.font_size = 28;
    text.color = Color::white();
    canvas.set_survives_load();
    canvas_ = &canvas;
    text_ = &text;
}

void FrameReadout::refresh() {
    refreshed_at_ = engine_.clock().unscaled_time();
    if (Text* t = text_.get()) t->text = reading();
}

}  // namespace platform
