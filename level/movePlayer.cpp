/*
 * Turns joystick deflection into slides run by a coroutine. update() refreshes the four direction
 * flags and calls move(), which returns at once unless stationary is set; otherwise it casts the
 * ray, works out time and target, and starts _cometoplace. That routine clears stationary, steps
 * the position once a frame and sets the flag again on arrival, so a push during a slide changes
 * nothing.
 */
#include "level/movePlayer.h"

#include "frontend/GameManager.h"
#include "platform/eased_move.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace level {

using platform::Vector3;

void movePlayer::bind(platform::BindTable& t) {
    t.field("stationary", &movePlayer::stationary);
}

void movePlayer::start() {
    tweenAnimation = game_object().get_component_in_children<platform::Tween>();
    // The scene has one joystick and a mower starts with every level: keep the answer while
    // it stays valid instead of walking the whole scene at each build.
    static platform::Ref<platform::Joystick> found;
    if (platform::Joystick* j = found.get(); !j || !j->game_object().active_in_hierarchy())
        found = platform::engine().find_object_of_type<platform::Joystick>();
    variableJoystick = found;
    bladeNum = frontend::GameManager::SelectedCharacter();
    if (bladeNum < 0 || bladeNum >= static_cast<int>(blades.size())) {
        // A stored index the shop cannot produce: play with the first cutter.
        if (!blades.empty())
            platform::log_error("movePlayer: no blade " + std::to_string(bladeNum) +
                                "; using blade 0");
        bladeNum = 0;
    }
    // With no blades at all bladeNum is 0 and this test fails, so the mower gets no cutter
    // attached.
    if (bladeNum < static_cast<int>(blades.size()) && blades[bladeNum]) {
        platform::GameObject& b = platform::engine().instantiate(
            blades[bladeNum], transform().position(), transform().rotation(), &game_object());
        selectedBlade = b;
    }
}

void movePlayer::update() {
    float h = variableJoystick ? variableJoystick->horizontal() : 0.0f;
    float v = variableJoystick ? variableJoystick->vertical() : 0.0f;
    left = h < -Joystickdeadzone;
    right = h > Joystickdeadzone;
    up = v > Joystickdeadzone;
    down = v < -Joystickdeadzone;
    move();
}

void movePlayer::move() {
    if (!stationary) return;
    Vector3 p = transform().position();
    Vector3 dir;
    // A diagonal push can set two flags; the first in this order wins, so left and up together
    // slide left.
    if (left)
        dir = {-1, 0, 0};
    else if (right)
        dir = {1, 0, 0};
    else if (up)
        dir = {0, 0, 1};
    else if (down)
        dir = {0, 0, -1};
    else
        return;
    hit = platform::PhysicsWorld::of(platform::engine()).raycast(p, dir, kRayReach, wallMask);
    if (!hit) return;
    float d = hit->distance;
    // With the default TimeNeeded, a wall face 3.5 units off gives 0.5 * 0.35 = 0.175 seconds and
    // a target 3 units on, half a unit short of the face.
    finalTime = TimeNeeded * (d * 0.1f);
    slideTarget = p + dir * (d - 0.5f);
    start_routine(_cometoplace(slideTarget));
}

platform::Routine movePlayer::_cometoplace(Vector3 target) {
    stationary = false;
    if (!tweenAnimation)
        tweenAnimation = game_object().get_component_in_children<platform::Tween>();
    i = 0;
    rate = 1.0f / finalTime;
    platform::Transform& t = transform();
    platform::EasedMove slide;
    // A wall face 0.5 units off makes the target the present position, so the loop is skipped and
    // neither the stop effect nor the tween plays.
    while (!(t.position() == target)) {
        Vector3 p = t.position();
        slide.step(p, target, platform::engine().clock().delta_time(), finalTime, comeToPlaceCurve);
        t.set_position(p);
        i = slide.progress;
        // Happens at most once per slide, when the curve has passed 0.7; the flag blocks repeats
        // until it is reset after the loop.
        if (slide.curve_value > 0.7f && !alreadyCreated) {
            alreadyCreated = true;
            createStopParticle();
            if (tweenAnimation) tweenAnimation->restart();
        }
        co_await platform::next_frame();
    }
    stationary = true;
    alreadyCreated = false;
}

void movePlayer::createStopParticle() {
    if (!Stop_particle) return;
    // Turned as the mower is, so the effect's own front is where the mower met the wall.
    platform::engine().instantiate(Stop_particle, transform().position(), transform().rotation(),
                                   &game_object());
}

}  // namespace level
