// Plays the game by itself through its real controls: answers the privacy consent of the
// splash with Accept when it is shown, presses Play once the menu is up, waits for each level
// to be built, pushes the joystick (with the arrow keys) along the solver's slides, one push
// per slide, and presses Continue after every win.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/SlideModel.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/system.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace app {

class Autoplay : public platform::System {
  public:
    // Stops after `levels` wins; a level not won within `level_timeout` seconds of game time
    // is a failure. `pause` waits this long (game time) between pushes, for watching.
    Autoplay(platform::Engine& engine, int levels, double level_timeout = 120, double pause = 0);

    bool done() const { return state_ == State::Done || state_ == State::Failed; }
    bool failed() const { return state_ == State::Failed; }
    int won() const { return won_; }
    const std::string& failure() const { return failure_; }

    void input() override;

  private:
    enum class State {
        Consent,
        PressPlay,
        WaitBuilt,
        Push,
        WaitSlide,
        WaitRest,
        WaitWin,
        Finish,
        Done,
        Failed
    };

    bool click(const std::string& name);
    void fail(const std::string& why);
    void release_keys();

    platform::Engine& engine_;
    int levels_;
    double timeout_, pause_;
    State state_ = State::Consent;
    bool consent_pressed_ = false;
    int64_t menu_frame_ = -1;  // the first frame the play scene was seen
    int won_ = 0;
    double level_started_ = 0, wait_until_ = 0;
    int64_t state_frame_ = 0;
    int64_t level_number_ = 0;  // shown to people: one more than the stored counter
    platform::Handle mower_{};
    // Where Continue was last frame: the win card slides into place, and a player presses
    // the button once it has come to rest.
    std::optional<platform::Vector2> continue_at_;
    std::vector<level::Dir> moves_;
    size_t next_move_ = 0;
    std::string failure_;
};

}  // namespace app
