// The placeholder ad panels that the editor SDK's ad requests show instead of real ads.
#pragma once

namespace platform {
class Engine;
}

namespace scenes {

inline constexpr const char* kAdCanvas = "AdCanvas";
// Drawn and hit above every scene's own canvases.
inline constexpr int kAdSortOrder = 100;
// The banner strip's height along the bottom edge, in canvas units: a phone banner's 50 of
// 320 points across the canvas's 1080.
inline constexpr float kAdBannerHeight = 170;

// Builds the overlay "AdCanvas" with its ADManager and the four hidden placeholders, kept
// across scene loads; does nothing when it exists. Every scene that can show an ad calls it.
void ensure_ad_placeholders();

// Opens scene `index` as the first of a run (tests, --scene) the way the game reaches it
// after the start-up scene: the overlay built and its listener registered by one empty frame
// before the scene is built, so a panel shown at load gets its ad.
void open_scene_with_ads(platform::Engine& e, int index);

}  // namespace scenes
