/*
 * Shrinks the logo rectangle at start, and swaps the picture when authored content calls
 * SetLogoImage. Both steps sort the screen by height over width, computed anew each time. They
 * work on the components fetched in awake, and a missing one makes its step do nothing.
 */
#include "ads/KorviLogoAdaptive.h"

#include <cmath>

#include "platform/engine.h"

namespace ads {

namespace {
constexpr float kTall = 2.0f;
constexpr float kSameRatio = 0.01f;
}  // namespace

// The methods authored content reaches by name (an animation event at the end of the logo).
void KorviLogoAdaptive::bind(platform::BindTable& t) {
    t.bind("SetLogoImage", &KorviLogoAdaptive::SetLogoImage);
    t.bind("ActivateFirstIn", &KorviLogoAdaptive::ActivateFirstIn);
}

void KorviLogoAdaptive::awake() {
    logoTransform = game_object().get_component<platform::RectTransform>();
    logoImage = game_object().get_component<platform::Image>();
}

void KorviLogoAdaptive::start() {
    SetLogo();
}

float KorviLogoAdaptive::GetScreenScale() {
    const platform::Display& d = platform::engine().display();
    return static_cast<float>(d.height()) / static_cast<float>(d.width());
}

void KorviLogoAdaptive::SetLogo() {
    if (!logoTransform) return;
    float ratio = GetScreenScale();
    // The tolerance only matters just below 2, since larger ratios are taken here: 2400 high by
    // 1080 wide gives 2.22 and loses 300, 2160 by 1080 gives 2 and loses 200, 1920 by 1080 gives
    // 1.78 and stays.
    if (ratio > kTall)
        logoTransform->size_delta.y -= 300;
    else if (std::abs(ratio - kTall) < kSameRatio)
        logoTransform->size_delta.y -= 200;
}

void KorviLogoAdaptive::SetLogoImage() {
    if (!logoImage) return;
    float ratio = GetScreenScale();
    // sprites.size() stands for "no picture": the bounds test below then keeps the current one, as
    // it does when the list is too short.
    size_t pick = ratio > kTall ? 0 : std::abs(ratio - kTall) < kSameRatio ? 1 : sprites.size();
    if (pick < sprites.size()) logoImage->texture = sprites[pick];
}

void KorviLogoAdaptive::ActivateFirstIn() {
    if (FirstIn) FirstIn->set_active(true);
}

}  // namespace ads
