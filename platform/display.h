// The screen the game is shown on, in pixels. The backend owns it and sets it when the
// window opens or changes size; game code and the UI layout only read it. Drawing a frame
// larger (a supersized screenshot) does not go through here, so the game never sees it.
#pragma once

#include <algorithm>

#include "platform/math.h"

namespace platform {

// How far in from each edge of the screen a phone keeps for itself: the status bar, the
// camera's cut-out, rounded corners, the home indicator.
struct Insets {
    float top = 0, bottom = 0, left = 0, right = 0;
};

class Display {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether a point in screen pixels lies on the screen, where a finger can touch.
    bool contains(Vector2 p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    // Sizes that are not positive are ignored.
    void set_size(int width, int height) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
        }
    }

    // The safe insets as the host tells them, in pixels (negative ones count as none).
    void set_safe_insets(Insets pixels) { host_ = pixels; }
    // Or, standing in for a phone on the desktop: in units of a layout `reference` large,
    // scaled to fit the screen as a canvas is, so that they follow the window's size.
    void simulate_safe_insets(Insets units, Vector2 reference) {
        simulated_ = units;
        reference_ = reference;
    }
    // In pixels: the larger of the two at each edge, never more than half the screen.
    Insets safe_insets() const {
        float s = reference_.x > 0 && reference_.y > 0
                      ? std::min(width_ / reference_.x, height_ / reference_.y)
                      : 0;
        auto edge = [&](float host, float units, int across) {
            return std::clamp(std::max(host, units * s), 0.0f, across * 0.5f);
        };
        return {edge(host_.top, simulated_.top, height_),
                edge(host_.bottom, simulated_.bottom, height_),
                edge(host_.left, simulated_.left, width_),
                edge(host_.right, simulated_.right, width_)};
    }

  private:
    int width_ = 1080, height_ = 1920;
    Insets host_, simulated_;
    Vector2 reference_{0, 0};
};

}  // namespace platform
