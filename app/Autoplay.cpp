/*
 * Plays the game through simulated taps and key presses until the requested number of levels is
 * won. input() is a state machine that makes at most one change of state per call: it gets past
 * the consent, presses Play, solves the level into a list of moves, pushes them one at a time and
 * presses Continue, then goes back to WaitBuilt for the next level. The plan and the position in
 * it are kept between calls. A step that cannot go on ends in Failed with a logged reason.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>

#include "level/LevelPaths.h"
#include "level/movePlayer.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace app {

using platform::Key;

namespace {
Key key_for(level::Dir d) {
    switch (d) {
        case level::Dir::Left:
            return Key::Left;
        case level::Dir::Right:
            return Key::Right;
        case level::Dir::Up:
            return Key::Up;
        case level::Dir::Down:
            return Key::Down;
    }
    // Reached only by a value outside the four directions.
    return Key::Left;
}
}  // namespace

Autoplay::Autoplay(platform::Engine& engine, int levels, double level_timeout, double pause)
    : engine_(engine), levels_(levels), timeout_(level_timeout), pause_(pause) {}

// False means only that no object has this name; whether the tap had an effect is not reported.
bool Autoplay::click(const std::string& name) {
    platform::GameObject* o = engine_.find(name);
    if (!o) return false;
    platform::Vector2 at = platform::screen_center(*o);
    platform::Input::of(engine_).tap(at);
    return true;
}

void Autoplay::fail(const std::string& why) {
    // A push may be under way, and its key must not stay held after the failure.
    release_keys();
    failure_ = why;
    state_ = State::Failed;
    platform::log_error("autoplay: " + why);
}

void Autoplay::release_keys() {
    platform::Input& in = platform::Input::of(engine_);
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down})
        in.release(k);
}

void Autoplay::input() {
    if (done()) return;
    const double now = engine_.clock().time();
    const int64_t frame = engine_.clock().frame_count();
    level::LevelPaths* lp = level::LevelPaths::instance.get();
    auto enter = [&](State s) {
        state_ = s;
        state_frame_ = frame;
    };
    // Before Play is pressed no level time has been set, and in Finish no level is being played,
    // so these states are left out of the limit.
    if (state_ != State::Consent && state_ != State::PressPlay && state_ != State::Finish &&
        now - level_started_ > timeout_) {
        fail("level " + std::to_string(level_number_) + " not won within " +
             std::to_string(static_cast<int>(timeout_)) + " s");
        return;
    }
    // The mower is kept as a handle and looked up on each call, so one destroyed in the meantime
    // gives null instead of a dangling pointer.
    auto* mower = static_cast<platform::GameObject*>(platform::registry::resolve(mower_));
    level::movePlayer* mp = mower ? mower->get_component<level::movePlayer>() : nullptr;

    switch (state_) {
        case State::Consent:
            // An existing LevelPaths shows that the play scene is open, whether or not the consent
            // was asked for.
            if (lp) {
                enter(State::PressPlay);
                return;
            }
            // The splash asks on launches until the policy is accepted; a player accepts,
            // with one press.
            if (!consent_pressed_ && engine_.find("AcceptButton"))
                consent_pressed_ = click("AcceptButton");
            // No level has started yet, so the limit is measured from the clock's zero.
            if (now > timeout_) fail("the play scene did not open");
            return;

        case State::PressPlay:
            // Remembers the first frame in this state: entered at 100, Play is pressed at 102 at
            // the earliest.
            if (menu_frame_ < 0) menu_frame_ = frame;
            if (!lp || frame < menu_frame_ + 2) return;  // the scene's components start first
            if (!click("PlayButton")) return fail("no Play button to press");
            level_started_ = now;
            enter(State::WaitBuilt);
            return;

        case State::WaitBuilt: {
            // Built, the swing over, and the mower started (it has found the joystick).
            if (!lp || lp->cameraInTransition || !lp->playerInHeir) return;
            auto* m = lp->playerInHeir->get_component<level::movePlayer>();
            if (!m || !m->variableJoystick) return;
            mower_ = lp->playerInHeir->handle();
            // The store counts levels from 0 and the messages from 1: a stored 4 is reported as
            // level 5.
            level_number_ = int64_t{engine_.store().get_int("savelevel", 0)} + 1;
            std::string error;
            auto model = lp->lvl ? level::SlideModel::from_texture(
                                       *lp->lvl, static_cast<int>(lp->MatrixSize.x),
                                       static_cast<int>(lp->MatrixSize.y), error)
                                 : std::nullopt;
            if (!model) return fail("level " + std::to_string(level_number_) + ": " + error);
            auto solution = level::solve(*model);
            if (!solution)
                return fail("level " + std::to_string(level_number_) + " has no solution");
            moves_ = solution->moves;
            next_move_ = 0;
            wait_until_ = now + pause_;
            enter(State::Push);
            return;
        }

        case State::Push:
            if (!mp) return fail("the mower is gone before the level is won");
            // Taken by a solution without moves; otherwise WaitRest has already gone on to WaitWin
            // after the last one.
            if (next_move_ >= moves_.size()) {
                enter(State::WaitWin);
                return;
            }
            if (now < wait_until_) return;
            platform::Input::of(engine_).press(key_for(moves_[next_move_]));
            enter(State::WaitSlide);
            return;

        case State::WaitSlide:
            // Hold the push until the slide has begun, then let go, as a player would.
            if (!mp) return fail("the mower is gone before the level is won");
            // state_frame_ holds the frame of the key press, and the slide has 30 frames to begin:
            // a push at frame 500 that moves nothing fails at 531.
            if (!mp->stationary) {
                release_keys();
                enter(State::WaitRest);
            } else if (frame - state_frame_ > 30) {
                fail("level " + std::to_string(level_number_) + ": the push " +
                     level::dir_name(moves_[next_move_]) + " did not slide");
            }
            return;

        case State::WaitRest:
            // A mower that is gone counts as at rest: after the last move the win is awaited,
            // while with moves left Push reports the loss.
            if (mp && !mp->stationary) return;
            ++next_move_;
            wait_until_ = now + pause_;
            enter(next_move_ < moves_.size() ? State::Push : State::WaitWin);
            return;

        case State::WaitWin: {
            platform::GameObject* win = engine_.find("WinPanel");
            if (!win) return;
            platform::GameObject* next = engine_.find("ContinueButton");
            if (!next) return fail("no Continue button to press");
            platform::Vector2 at = platform::screen_center(*next);
            // The tap waits until the button's centre has moved less than half a unit on both axes
            // since the previous call, so it is not aimed at a button still in motion. The first
            // sighting has nothing to compare with and only stores the position.
            bool resting = continue_at_ && std::abs(at.x - continue_at_->x) < 0.5f &&
                           std::abs(at.y - continue_at_->y) < 0.5f;
            continue_at_ = at;
            if (!resting) return;
            // Cleared so that the next win panel is not compared with this one's position.
            continue_at_.reset();
            std::printf("level %lld won: %zu slides, %.1f s\n",
                        static_cast<long long>(level_number_), moves_.size(), now - level_started_);
            std::fflush(stdout);
            ++won_;
            // Continue after every win, the last one too: it pays the coins and moves on.
            if (!click("ContinueButton")) return fail("no Continue button to press");
            // The next level's time limit runs from this press, and the old mower's handle is
            // dropped until WaitBuilt stores a new one.
            level_started_ = now;
            mower_ = {};
            enter(won_ >= levels_ ? State::Finish : State::WaitBuilt);
            return;
        }

        case State::Finish:
            if (!engine_.find("WinPanel")) enter(State::Done);  // the advance has been made
            return;

        case State::Done:
        case State::Failed:
            return;
    }
}

}  // namespace app
