// The scene's single GameManager: the selected cutter, kept in the settings store, and the
// event raised when the player presses PLAY in the shop.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"

namespace frontend {

class GameManager : public platform::Component {
  public:
    static platform::Ref<GameManager> Instance;
    std::vector<std::function<void()>> OnGameStart;

    // The stored "SelectedCharacter" (0 when absent); writing stores it at once.
    static int SelectedCharacter();
    static void SetSelectedCharacter(int index);

    // A second GameManager removes its own object.
    void awake() override;
};

}  // namespace frontend
