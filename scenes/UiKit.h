// Helpers for authoring UI in code: anchored panels, labels and buttons with the game's look.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/ui.h"

namespace scenes {

namespace palette {
inline constexpr platform::Color kInk{0.13f, 0.16f, 0.22f, 1};
inline constexpr platform::Color kPaper{1, 1, 1, 1};
inline constexpr platform::Color kGreen{0.25f, 0.78f, 0.42f, 1};
inline constexpr platform::Color kOrange{1.0f, 0.62f, 0.2f, 1};
// Orange and green for letters on white: the fills' own are too light to read there.
inline constexpr platform::Color kOrangeInk{0.75f, 0.33f, 0, 1};
inline constexpr platform::Color kGreenInk{0.1f, 0.55f, 0.27f, 1};
// A button that cannot do what it offers now (BUY short of coins): a muted grey-green.
inline constexpr platform::Color kLocked{0.56f, 0.62f, 0.6f, 1};
// Quieter letters on white, for a line that only says where you are.
inline constexpr platform::Color kMutedInk{0.36f, 0.4f, 0.47f, 1};
inline constexpr platform::Color kBlue{0.26f, 0.55f, 0.96f, 1};
inline constexpr platform::Color kShade{0.05f, 0.08f, 0.12f, 0.55f};
}  // namespace palette

struct Anchor {
    platform::Vector2 min, max, pivot;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}, {1, 0}};
inline constexpr Anchor kRight{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};

// A rectangle at `pos` from its anchor, `size` canvas units.
platform::GameObject& ui_rect(const std::string& name, platform::GameObject& parent, Anchor a,
                              platform::Vector2 pos, platform::Vector2 size);
// A full-size child: panels and covers.
platform::GameObject& ui_fill(const std::string& name, platform::GameObject& parent);
platform::Text& ui_label(const std::string& name, platform::GameObject& parent, Anchor a,
                         platform::Vector2 pos, platform::Vector2 size, const std::string& text,
                         float font_size, platform::Color color = palette::kInk);
// A rounded button with a centred caption; `on_click` runs on a click.
platform::Button& ui_button(const std::string& name, platform::GameObject& parent, Anchor a,
                            platform::Vector2 pos, platform::Vector2 size,
                            const std::string& caption, platform::Color color,
                            std::function<void()> on_click = {});

// A rounded card (white unless told) that takes no pointers itself (what lies on it does).
platform::GameObject& ui_card(const std::string& name, platform::GameObject& parent, Anchor a,
                              platform::Vector2 pos, platform::Vector2 size,
                              platform::Color color = platform::Color::white(),
                              float corner_radius = 60);
// A horizontal slider: a rounded track, a `color` fill up to the value and a round handle.
// The whole rectangle takes the finger; the value is 0 at its left edge, 1 at its right.
platform::Slider& ui_slider(const std::string& name, platform::GameObject& parent, Anchor a,
                            platform::Vector2 pos, platform::Vector2 size, platform::Color color);

// A small blue button of the in-play set (HUD and menu corners), hidden until play shows it.
// A new fill for a button made by ui_button, and the rim of its caption to go with it.
void recolor_button(platform::Button& b, platform::Color color);
platform::Button& hud_button(const std::string& name, platform::GameObject& parent, Anchor a,
                             platform::Vector2 pos, const std::string& caption);

// A button drawn as one picture, the whole key with its glyph, so the button's pressed and
// out-of-use tints shade all of it. Without the picture (an error line has said why) it is a
// plain blue key, still in place and still usable.
platform::Button& icon_button(const std::string& name, platform::GameObject& parent, Anchor a,
                              platform::Vector2 pos, platform::Vector2 size,
                              std::shared_ptr<const platform::Texture> picture);

// Every button under `canvas` plays `click` before its own handlers run.
void add_click_sounds(platform::GameObject& canvas, platform::AudioSource& click);

}  // namespace scenes
