// The tab switcher of the example scene: each of the four tab buttons hides every panel of
// GamePanel and then shows its own.
#pragma once

#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class CanvasManager : public platform::BoundComponent<CanvasManager> {
  public:
    std::vector<platform::Ref<platform::GameObject>> GamePanel;
    platform::Ref<platform::Button> LoginButton;
    platform::Ref<platform::GameObject> LoginPanel;
    platform::Ref<platform::Button> AdsButton;
    platform::Ref<platform::GameObject> AdsPanel;
    platform::Ref<platform::Button> PayButton;
    platform::Ref<platform::GameObject> PayPanel;
    platform::Ref<platform::Button> OtherMethodsButton;
    platform::Ref<platform::GameObject> OtherMethodsPanel;

    static void bind(platform::BindTable& t);
    void start() override;
    void ResetPanel();

  private:
    void Show(const platform::Ref<platform::GameObject>& panel);
};

}  // namespace sdk
