// The engine log: information and error lines, written to pluggable sinks. By default
// information goes to stdout and errors to stderr; tests capture lines with LogCapture.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void log_info(std::string_view line);
void log_error(std::string_view line);

// Sinks are called in the order added, under the log's lock (lines may come from any thread).
int add_log_sink(LogSink sink);
void remove_log_sink(int id);
// Turns the console sink on or off (tests switch it off to keep their output quiet).
void set_console_log(bool on);

// Collects the lines written while it lives: the latest ones, at least kKept (a long run
// keeps a bounded log), and how many older ones were let go.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    static constexpr size_t kKept = 50000;
    std::vector<Line> lines() const;
    // How many lines came before those lines() holds.
    size_t dropped() const;
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    int errors() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    size_t dropped_ = 0;
    int id_;
};

}  // namespace platform
