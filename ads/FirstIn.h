// Takes the player from the start-up screen into the game: attaches the game's handlers to
// the SDK's start, log-in and account callbacks, asks for a log-in half a second after it
// starts, and loads the scene at position 1 only when the SDK reports a successful log-in.
#pragma once

#include "platform/bindings.h"

namespace ads {

class FirstIn : public platform::BoundComponent<FirstIn> {
  public:
    static constexpr int kNextScene = 1;
    static constexpr float kLoginDelay = 0.5f;

    static void bind(platform::BindTable& t);
    void awake() override;
    void start() override;
    platform::Routine WaitLogin();
};

}  // namespace ads
