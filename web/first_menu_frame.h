// What the page runs once, when the first menu frame has been drawn: nothing in the game
// (web/first_menu_frame.cpp); the benchmark build of the page measures there
// (bench/web/bench_frame.cpp).
#pragma once

namespace app {
class GameSession;
}

void on_first_menu_frame(app::GameSession& game);
