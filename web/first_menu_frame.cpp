// The game's page does nothing more once the menu is up.
#include "web/first_menu_frame.h"

void on_first_menu_frame(app::GameSession&) {}
