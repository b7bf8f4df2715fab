// The game's scene list, in build order: 0 the start-up scene, 1 the splash, 2 "GamePlay",
// then the SDK example scenes (3 to 6).
#pragma once

#include <functional>

namespace platform {
class Engine;
}

namespace scenes {

// The stand-ins a build has for what a phone's platform does (sim/), given by its main():
// where no SDK reports a log-in (a desktop, a browser), the stand-in added to the start-up
// scene; for --sdk android-sim, the simulated host activity. A device build has none.
struct StandIns {
    std::function<void()> start_up;                       // ends the start-up scene's build
    std::function<void(platform::Engine&)> android_host;  // installs the simulated host
};

void register_all(platform::Engine& engine, const StandIns& stand_ins = {});

}  // namespace scenes
