// Scripted runs: one command per line, acting on the running game through its real
// controls, with expectations checked against the scene and the store. The command set is
// described in docs/scripts.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/options.h"
#include "platform/log.h"
#include "platform/math.h"

namespace platform {
class Input;
}

namespace app {

struct ScriptCommand {
    int line;
    std::string text;               // the line as written, for reports
    std::vector<std::string> args;  // the words; the first is the command
    std::string rest;               // for free-text commands: everything after the fixed words
    std::vector<double> numbers;    // the command's numbers, read and range-checked once
    size_t verb;                    // its entry in ScriptRunner::verbs()
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line L: reason" for the first malformed line
};

// Checks every line; a malformed one is reported and nothing runs.
ParsedScript parse_script(const std::string& text);

// The rows of the command table of docs/scripts.md, in order, as the language's own table
// has them: "| `usage` | effect |".
std::vector<std::string> script_command_rows();

class ScriptRunner {
  public:
    // Runs against `game`; `options` are what `restart` starts the game again with.
    ScriptRunner(const Options& options, std::unique_ptr<GameSession> game);

    // Runs one frame (the first scene starts), then the commands in order; prints failures
    // as they happen and the summary at the end. Returns 0 when every expectation held,
    // 1 otherwise.
    int run(const std::vector<ScriptCommand>& commands);
    // The game as the script left it.
    std::unique_ptr<GameSession> release() { return std::move(game_); }

    int expectations() const { return expectations_; }
    int failures() const { return failures_; }

    // The commands of the language, each with its usage, its effect, its check and its run.
    struct Verb;
    static const std::vector<Verb>& verbs();

  private:
    platform::Engine& engine() { return game_->engine(); }
    void execute(const ScriptCommand& c);
    void expect(const ScriptCommand& c, bool ok, const std::string& found);
    void frames(int64_t n);
    // Runs the game for `seconds` of game time. At time scale 0 game time stands still, so
    // the wait then counts 60 frames a second instead; either way it ends.
    void run_for(double seconds);
    // Holds the joystick at a deflection: `seconds`, or until the mower rests again.
    void hold_stick(const ScriptCommand& c, platform::Vector2 deflection,
                    std::optional<double> seconds);
    void restart(const ScriptCommand& c);
    platform::Input& input();
    // One per command of verbs().
    void run_wait(const ScriptCommand& c);
    void run_frames(const ScriptCommand& c);
    void run_press(const ScriptCommand& c);
    void run_push(const ScriptCommand& c);
    void run_stick(const ScriptCommand& c);
    void run_slide(const ScriptCommand& c);
    void run_call(const ScriptCommand& c);
    void run_type(const ScriptCommand& c);
    void run_clock_set(const ScriptCommand& c);
    void run_clock_advance(const ScriptCommand& c);
    void run_clock_system(const ScriptCommand& c);
    void run_key(const ScriptCommand& c);
    void run_message(const ScriptCommand& c);
    void run_set(const ScriptCommand& c);
    void expect_store(const ScriptCommand& c);
    void expect_active(const ScriptCommand& c);
    void expect_text(const ScriptCommand& c);
    void expect_interactable(const ScriptCommand& c);
    void expect_log(const ScriptCommand& c);
    void expect_no_log(const ScriptCommand& c);
    void expect_value(const ScriptCommand& c);
    void expect_clock(const ScriptCommand& c);
    void expect_count(const ScriptCommand& c);
    void expect_sound(const ScriptCommand& c);
    void expect_vibration(const ScriptCommand& c);
    void expect_capture(const ScriptCommand& c);
    void run_timescale(const ScriptCommand& c);
    void run_screenshot(const ScriptCommand& c);
    void run_mark(const ScriptCommand& c);
    // The first log line after the mark that contains `fragment`; the mark moves just past
    // it. When none does, the mark stays, so the lines are still there for the next look.
    std::optional<std::string> next_log_line(const std::string& fragment);
    void dump(const ScriptCommand& c);

    Options options_;
    std::unique_ptr<GameSession> game_;
    platform::LogCapture log_;
    size_t log_seen_ = 0;  // the mark: log expectations look at the lines from here on
    // What the device records held at the previous expectation of its kind.
    std::map<std::string, int> sounds_seen_;
    uint64_t vibrations_seen_ = 0, captures_seen_ = 0;
    int expectations_ = 0, failures_ = 0;
};

}  // namespace app
