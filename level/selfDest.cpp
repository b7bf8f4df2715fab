/*
 * Starts a coroutine by its bound name, which waits in the engine's time and then destroys the
 * owning object.
 */
#include "level/selfDest.h"

#include "platform/engine.h"

namespace level {

void selfDest::bind(platform::BindTable& t) {
    t.bind("selfDestruct_", &selfDest::selfDestruct_);
}

void selfDest::start() {
    start_routine("selfDestruct_");
}

platform::Routine selfDest::selfDestruct_() {
    co_await platform::wait_seconds(time_);
    platform::engine().destroy(game_object());
}

}  // namespace level
