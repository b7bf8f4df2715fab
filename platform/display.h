// The screen the game is shown on, in pixels. The backend owns it and sets it when the
// window opens or changes size; game code and the UI layout only read it. Drawing a frame
// larger (a supersized screenshot) does not go through here, so the game never sees it.
#pragma once

#include "platform/math.h"

namespace platform {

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

  private:
    int width_ = 1080, height_ = 1920;
};

}  // namespace platform
