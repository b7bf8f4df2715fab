// Shows the selected cutter's model in the main menu, and switches to a new selection as
// soon as the menu is visible again.
#pragma once

#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"

namespace frontend {

class MenuCutterDisplay : public platform::BoundComponent<MenuCutterDisplay> {
  public:
    std::vector<platform::Ref<platform::GameObject>> cutters;  // one per cutter index

    static void bind(platform::BindTable& t);

    void on_enable() override { Bruh(); }
    void update() override;
    // Hides every menu model but the selected one, and shows that one.
    void Bruh();

  private:
    // The stored selection, or 0 (once reported) when the store names no cutter.
    int selected();
    int reported_ = -1;
};

}  // namespace frontend
