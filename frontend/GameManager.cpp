/*
 * Holds the first instance to wake and reads and writes the selected cutter index straight through
 * the store, keeping no copy in memory.
 */
#include "frontend/GameManager.h"

#include "platform/engine.h"

namespace frontend {

platform::Ref<GameManager> GameManager::Instance;

int GameManager::SelectedCharacter() {
    return platform::engine().store().get_int("SelectedCharacter", 0);
}

void GameManager::SetSelectedCharacter(int index) {
    platform::engine().store().set_int("SelectedCharacter", index);
}

void GameManager::awake() {
    if (Instance) {
        platform::engine().destroy(game_object());
        return;
    }
    Instance = this;
}

}  // namespace frontend
