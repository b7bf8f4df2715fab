/*
 * Two mirrored coroutines swap the menu and the shop by fading canvas groups and moving the menu's
 * model group between its home position and the shop's spot. CharacterPanel and PlayMode start one
 * only while running_ is false. start must have recorded the home position before a switch or
 * ResetPanel uses it.
 */
#include "frontend/MenuToCharacterTransition.h"

#include <algorithm>

#include "platform/engine.h"

namespace frontend {

using platform::Vector3;

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float frame_time() {
    return platform::engine().clock().delta_time();
}
void set_alpha(platform::Ref<platform::CanvasGroup>& g, float a) {
    if (g) g->alpha = a;
}
void show(platform::Ref<platform::GameObject>& o, bool on) {
    if (o) o->set_active(on);
}
Vector3 position_of(const platform::Ref<platform::GameObject>& o) {
    return o ? o->transform().position() : Vector3{};
}
// Walks a copy of the list, so a handler may add or remove handlers without invalidating this
// loop. Empty entries are skipped.
void run(std::vector<std::function<void()>>& event) {
    for (auto& f : std::vector(event))
        if (f) f();
}
}  // namespace

void MenuToCharacterTransition::bind(platform::BindTable& t) {
    t.bind("CharacterPanel", &MenuToCharacterTransition::CharacterPanel);
    t.bind("PlayMode", &MenuToCharacterTransition::PlayMode);
    t.bind("ResetPanel", &MenuToCharacterTransition::ResetPanel);
    t.bind("GoingToCharacter", &MenuToCharacterTransition::GoingToCharacter);
    t.bind("ComingFromCharacter", &MenuToCharacterTransition::ComingFromCharacter);
    t.field("running", &MenuToCharacterTransition::running_);
}

void MenuToCharacterTransition::start() {
    menuCharOrigPos = position_of(menuPanelCharacters);
}

void MenuToCharacterTransition::CharacterPanel() {
    if (!running_) start_routine(GoingToCharacter());
}

void MenuToCharacterTransition::PlayMode() {
    if (!running_) start_routine(ComingFromCharacter());
}

// Sets the menu's end values at once, with no frames in between.
void MenuToCharacterTransition::ResetPanel() {
    set_alpha(menuItems, 1);
    set_alpha(cutterItems, 0);
    show(cutterPanelCharacters, false);
    show(menuPanelCharacters, true);
    if (menuPanelCharacters) menuPanelCharacters->transform().set_position(menuCharOrigPos);
}

void MenuToCharacterTransition::set_input(bool on) {
    if (menuItems) menuItems->interactable = on;
    if (cutterItems) cutterItems->interactable = on;
}

platform::Routine MenuToCharacterTransition::GoingToCharacter() {
    running_ = true;
    set_input(false);
    // The guard lives in the coroutine's frame, so the flag and the input come back when the
    // routine ends, after its last statement.
    auto done = platform::on_exit([this] {
        running_ = false;
        set_input(true);
    });
    show(cutterPanel, true);
    float t = 0.001f;
    // The step adds the frame time, then waits a frame. With a duration of 0.25 and frames of 0.1
    // s, t is 0.001, 0.101, 0.201 and alpha 0.996, 0.596, 0.196; 0.301 ends the loop. A duration
    // of 0 skips the loop, so nothing divides by zero.
    for (; t < menuFadeOutduration; t += frame_time(), co_await platform::next_frame())
        set_alpha(menuItems, lerp(1, 0, t / menuFadeOutduration));
    // The loop stops short of the end value, so it is set exactly here.
    set_alpha(menuItems, 0);
    // The target is read again each frame, so the group still lands on the shop's spot if that
    // spot moves meanwhile.
    for (t = 0.001f; t < cutterTravelDuration; t += frame_time(), co_await platform::next_frame())
        if (menuPanelCharacters)
            menuPanelCharacters->transform().set_position(lerp(
                menuCharOrigPos, position_of(cutterPanelCharacters), t / cutterTravelDuration));
    if (menuPanelCharacters)
        menuPanelCharacters->transform().set_position(position_of(cutterPanelCharacters));
    for (t = 0.001f; t < cutterFadeInDuration; t += frame_time(), co_await platform::next_frame())
        set_alpha(cutterItems, lerp(0, 1, t / cutterFadeInDuration));
    set_alpha(cutterItems, 1);
    // The menu's group has stood in for the shop's models since the travel; it gives way only now
    // that the shop is fully faded in.
    show(menuPanelCharacters, false);
    // The menu goes before the shop's cutters come, the cutters before the menu comes back:
    // what each of them asks for while shown (a banner) never overlaps the other's.
    show(playMode, false);
    show(cutterPanelCharacters, true);
    // The guard has not run yet: a handler still sees running() true, and a call to PlayMode from
    // it does nothing.
    run(onShopShown);
}

platform::Routine MenuToCharacterTransition::ComingFromCharacter() {
    running_ = true;
    set_input(false);
    auto done = platform::on_exit([this] {
        running_ = false;
        set_input(true);
    });
    show(cutterPanelCharacters, false);
    show(playMode, true);
    show(menuPanelCharacters, true);
    float t = 0.001f;
    for (; t < cutterFadeOutDuration; t += frame_time(), co_await platform::next_frame())
        set_alpha(cutterItems, lerp(1, 0, t / cutterFadeOutDuration));
    set_alpha(cutterItems, 0);
    for (t = 0.001f; t < cutterTravelDuration; t += frame_time(), co_await platform::next_frame())
        if (menuPanelCharacters)
            menuPanelCharacters->transform().set_position(lerp(
                position_of(cutterPanelCharacters), menuCharOrigPos, t / cutterTravelDuration));
    // Ends exactly on the home position, from which the next trip to the shop starts.
    if (menuPanelCharacters) menuPanelCharacters->transform().set_position(menuCharOrigPos);
    for (t = 0.001f; t < menuFadeInduration; t += frame_time(), co_await platform::next_frame())
        set_alpha(menuItems, lerp(0, 1, t / menuFadeInduration));
    set_alpha(menuItems, 1);
    show(cutterPanel, false);
    run(onMenuShown);
}

}  // namespace frontend
