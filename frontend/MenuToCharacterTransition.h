// The animated switch between the main menu and the cutter shop: the menu fades out, the
// menu's model group travels to the shop's spot, the shop fades in; and the way back.
// While a switch runs neither group takes input, so a second press cannot start another.
#pragma once

#include <functional>
#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace frontend {

class MenuToCharacterTransition : public platform::BoundComponent<MenuToCharacterTransition> {
  public:
    float menuFadeInduration = 0.25f;
    float menuFadeOutduration = 0.25f;
    float cutterTravelDuration = 0.4f;
    float cutterFadeInDuration = 0.25f;
    float cutterFadeOutDuration = 0.25f;
    platform::Ref<platform::CanvasGroup> menuItems;
    platform::Ref<platform::CanvasGroup> cutterItems;
    platform::Ref<platform::GameObject> menuPanelCharacters;
    platform::Ref<platform::GameObject> cutterPanelCharacters;
    platform::Ref<platform::GameObject> playMode;
    platform::Ref<platform::GameObject> cutterPanel;
    platform::Vector3 menuCharOrigPos{};
    // Run when each switch has ended: the scene wires the panel handlers here.
    std::vector<std::function<void()>> onShopShown;
    std::vector<std::function<void()>> onMenuShown;

    static void bind(platform::BindTable& t);

    void start() override;
    void CharacterPanel();
    void PlayMode();
    void ResetPanel();
    platform::Routine GoingToCharacter();
    platform::Routine ComingFromCharacter();

    bool running() const { return running_; }

  private:
    void set_input(bool on);
    bool running_ = false;
};

}  // namespace frontend
