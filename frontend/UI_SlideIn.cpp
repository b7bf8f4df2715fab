/*
 * Slides a panel by keeping its current position apart from its resting one. Opening shifts the
 * current position one screen away, then each update eases it back along the slide's axis and
 * writes it to the rect. awake has to run first, since both positions start from the rect's own.
 */
#include "frontend/UI_SlideIn.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace frontend {

namespace {
// The screen in canvas units, which is what anchored positions are measured in (a screen
// of pixels would move a panel only part of the way off a high-density screen).
platform::Vector2 screen_size(const platform::GameObject& o) {
    // The nearest canvas wins, starting at the object itself; with none up the chain, the
    // display's pixel size is used.
    for (const platform::GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->get_component<platform::Canvas>()) return c->rect().size();
    const platform::Display& d = platform::engine().display();
    return {float(d.width()), float(d.height())};
}
float smooth_step(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // With the default 0.22, u is 0.1452 - 0.0213, about 0.124, so a frame covers roughly an
    // eighth of the gap.
    float u = 3 * t * t - 2 * t * t * t;
    return from + (to - from) * u;
}
}  // namespace

void UI_SlideIn::bind(platform::BindTable& t) {
    t.bind("OpenWindow", &UI_SlideIn::OpenWindow);
    t.bind("CloseWindow", &UI_SlideIn::CloseWindow);
}

void UI_SlideIn::awake() {
    rectObject = game_object().get_component<platform::RectTransform>();
    if (rectObject) startingPosition = anchoredPosition = rectObject->anchored_position;
}

void UI_SlideIn::OpenWindow() {
    platform::Vector2 screen = screen_size(game_object());
    // The shift is relative to the current position, so nothing jumps back to rest first.
    switch (slideType) {
        case FromBottom:
            startingPosition.y -= screen.y;
            break;
        case FromTop:
            startingPosition.y += screen.y;
            break;
        case FromLeft:
            startingPosition.x -= screen.x;
            break;
        case FromRight:
            startingPosition.x += screen.x;
            break;
    }
    place();
}

void UI_SlideIn::CloseWindow() {
    // Only the target changes here; a vertical slide reaches it through later updates.
    anchoredPosition.y = 1.25f * screen_size(game_object()).y;
}

void UI_SlideIn::update() {
    if (slideType == FromBottom || slideType == FromTop)
        startingPosition.y = smooth_step(startingPosition.y, anchoredPosition.y, smooth);
    else
        startingPosition.x = smooth_step(startingPosition.x, anchoredPosition.x, smooth);
    place();
}

void UI_SlideIn::place() {
    if (rectObject) rectObject->anchored_position = startingPosition;
}

}  // namespace frontend
