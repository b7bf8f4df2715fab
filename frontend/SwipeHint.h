// The first level's hint: on a fresh store (level counter 0) a card tells how to move, until
// the player's first slide, and above it a fingertip shows the swipe again and again (it
// appears, slides up leaving a fading trail, and fades). It sits in the HUD, so it shows only
// while the level is played.
#pragma once

#include "level/movePlayer.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace frontend {

class SwipeHint : public platform::Component {
  public:
    platform::Ref<platform::GameObject> card;  // what is shown
    // The fingertip and its trail, moved along `from` to `to` (their parent's units).
    platform::Ref<platform::GameObject> finger, trail;
    platform::Vector2 from{}, to{};
    float period = 1.4f;  // seconds of one swipe

    void on_enable() override;
    void update() override;
    // Whether it shows: on the first level of a fresh store, until the first slide.
    bool wanted() const;

  private:
    platform::Ref<level::movePlayer> mower_;
    bool slid_ = false;  // once the player has slid, the hint never comes back this run
    float t_ = 0;
};

}  // namespace frontend
