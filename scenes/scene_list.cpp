// The authored scenes are added here as they are written.
#include "scenes/scene_list.h"

#include "platform/engine.h"

namespace scenes {

void register_all(platform::Engine& /*engine*/) {}

}  // namespace scenes
