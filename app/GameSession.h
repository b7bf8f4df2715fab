// The running game as main() and scripted runs see it: the settings store on the data
// folder, the engine with the scene list, and the backend picked by the command line.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/backend.h"
#include "platform/engine.h"

namespace app {

class GameSession {
  public:
    // Opens everything and the first scene (or the one --scene names). Nothing, a reason and
    // the exit code to end with (1: cannot run here, 2: a bad option value) when it fails;
    // `store_failed`, when given, tells whether it was the settings store that could not open.
    static std::unique_ptr<GameSession> start(const Options& options, std::string& error,
                                              int& exit_code, bool* store_failed = nullptr);
    // As a player closing the game: the store is committed, the backend shut down.
    ~GameSession();

    platform::Engine& engine() { return *engine_; }
    platform::Backend& backend() { return *backend_; }
    // One frame; false once the player closed the window, or a stop signal came.
    bool frame() { return stop_signal() == 0 && platform::run_frame(*engine_, *backend_); }
    // From now on SIGINT and SIGTERM end the run after the frame they come in (the store is
    // committed as at any end) instead of killing the process. Before the window opens, so
    // the window's own handlers leave them to this.
    static void catch_stop_signals();
    // The stop signal that came, or 0.
    static int stop_signal();
    // Commits the store once more; when that fails (a full disk, a read-only folder), says
    // plainly how far progress is saved and what this run's is lost, and returns false.
    bool save_progress();

  private:
    GameSession() = default;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::Backend> backend_;
};

}  // namespace app
