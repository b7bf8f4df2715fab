// The simulated Android host of --sdk android-sim: its Java side installed on the engine, and
// its screens (the rewarded video with its countdown, the purchase dialog, the banner strip,
// the interstitial and the big native card) on an overlay above the ad placeholders, kept
// across scene loads like them.
#pragma once

namespace platform {
class Engine;
}

namespace sim {

inline constexpr const char* kHostCanvas = "AndroidHostCanvas";
// Above the editor's ad placeholders: the host's screens cover everything the game draws.
inline constexpr int kHostSortOrder = 110;

// Installs the host's Java bridge on `e` and builds the overlay with its AndroidHostSim; the
// overlay part does nothing when it exists. Called before the first scene opens, so the
// Android channel finds the host activity when it is first made.
void install_android_host(platform::Engine& e);

}  // namespace sim
