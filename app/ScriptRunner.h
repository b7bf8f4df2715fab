// Scripted runs: one command per line, acting on the running game through its real
// controls, with expectations checked against the scene and the store. The command set is
// described in docs/scripts.md.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace platform {
class Engine;
}

namespace app {

struct ScriptCommand {
    int line;
    std::string text;               // the line as written, for reports
    std::vector<std::string> args;  // the words; the first is the command
    std::string rest;               // for free-text commands: everything after the fixed words
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line L: reason" for the first malformed line
};

// Checks every line; a malformed one is reported and nothing runs.
ParsedScript parse_script(const std::string& text);

class ScriptRunner {
  public:
    explicit ScriptRunner(platform::Engine& engine);
    // How frames are run (headless steps unless set) and how a screenshot is written
    // (none available unless set; returns false with a reason when it fails).
    std::function<void()> step;
    std::function<bool(const std::string& path, std::string& error)> screenshot;

    // Runs the commands in order; prints failures as they happen and the summary at the end.
    // Returns 0 when every expectation held, 1 otherwise.
    int run(const std::vector<ScriptCommand>& commands);

    int expectations() const { return expectations_; }
    int failures() const { return failures_; }

  private:
    void execute(const ScriptCommand& c);
    void expect(const ScriptCommand& c, bool ok, const std::string& found);
    void frames(int64_t n);
    void dump();

    platform::Engine& engine_;
    platform::LogCapture log_;
    size_t log_seen_ = 0;
    int expectations_ = 0, failures_ = 0;
};

}  // namespace app
