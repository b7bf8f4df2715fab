// The splash scene's logic: loads "GamePlay" in the background and lets it replace the splash
// once the privacy consent is settled: at once when it was accepted on an earlier launch,
// else after the player answers the consent panel, shown when the load is held at 0.9.
#pragma once

#include <memory>

#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace frontend {

class SplashLoading : public platform::BoundComponent<SplashLoading> {
  public:
    static constexpr const char* kScene = "GamePlay";
    static constexpr const char* kAcceptedKey = "PPAccepted";

    platform::Ref<platform::GameObject> pp;            // the consent panel, hidden at start
    std::shared_ptr<platform::SceneLoad> sceneLoader;  // set by loadGamePlay
    bool ppShown = false;                              // the panel was shown this launch

    static void bind(platform::BindTable& t);

    void start() override;
    // Accept button: stores the consent and lets the play scene in.
    void Accept();
    // Close button: lets the play scene in without storing anything; asked again next launch.
    void Close();
    platform::Routine loadGamePlay();

  private:
    void allow();
    bool answered_ = false;  // answered before the load began: allow it as soon as it does
};

}  // namespace frontend
