/*
 * One coroutine loads the play scene while the two button handlers decide when it may appear. They
 * share answered_, sceneLoader and the stored consent, so an answer counts whether it comes before
 * or after the load begins.
 */
#include "frontend/SplashLoading.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace frontend {

using platform::engine;
using platform::log_info;

void SplashLoading::bind(platform::BindTable& t) {
    t.bind("loadGamePlay", &SplashLoading::loadGamePlay);
    t.bind("Accept", &SplashLoading::Accept);
    t.bind("Close", &SplashLoading::Close);
    t.field("ppShown", &SplashLoading::ppShown);
}

void SplashLoading::start() {
    start_routine("loadGamePlay");
}

// Before the load exists only the flag is set; loadGamePlay copies it into the new load.
void SplashLoading::allow() {
    answered_ = true;
    if (sceneLoader) sceneLoader->allow_scene_activation = true;
}

void SplashLoading::Accept() {
    log_info("accepted");
    if (pp) pp->set_active(false);
    engine().store().set_int(kAcceptedKey, 1);
    allow();
}

void SplashLoading::Close() {
    log_info("closed");
    if (pp) pp->set_active(false);
    allow();
}

platform::Routine SplashLoading::loadGamePlay() {
    co_await platform::wait_seconds(0.5f);
    sceneLoader = engine().load_scene_async(kScene);
    if (!sceneLoader) co_return;  // no such scene: the engine said so
    sceneLoader->allow_scene_activation = answered_;
    if (sceneLoader->is_done()) co_return;
    co_await platform::next_frame();
    for (;;) {
        log_info("scene loading!");
        // Read anew every frame: consent stored by Accept is seen here as well.
        if (engine().store().get_int(kAcceptedKey, 0) != 0) {
            log_info("no pp");
            sceneLoader->allow_scene_activation = true;
        } else if (sceneLoader->progress() >= 0.9f && !ppShown && !answered_) {
            // Close stores no consent, so answered_ keeps the panel from opening after an early
            // Close, and ppShown keeps it from opening twice.
            log_info("activating pp");
            if (pp) pp->set_active(true);
            ppShown = true;
        }
        // A held load is not done, so the loop keeps running until an answer releases it.
        if (sceneLoader->is_done()) co_return;
        co_await platform::next_frame();
    }
}

}  // namespace frontend
