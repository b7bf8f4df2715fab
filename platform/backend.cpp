#include "platform/backend.h"

#include "platform/engine.h"

namespace platform {

bool run_frame(Engine& engine, Backend& backend) {
    if (!backend.begin_frame()) return false;
    engine.step(backend.frame_delta());
    backend.end_frame();
    return true;
}

}  // namespace platform
