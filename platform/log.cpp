// Log lines fan out to the registered sinks under one lock.
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/check.h"

namespace platform {
namespace {

// Sends each line to the console and then to a list of callbacks, all held in one process-wide
// state. Callers on different threads take turns on its mutex, so lines stay whole and reach the
// sinks in one order. A capture is such a callback too: it stores copies under a second mutex of
// its own, taken after the first. A sink must not log, nor add or remove sinks, because the first
// mutex is not recursive and is held during the call.
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, LogSink>> sinks;
    int next_id = 1;
    bool console = true;
};

LogState& state() {
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        // Flushed line by line, so the text is out even if the process dies soon after.
        std::fflush(out);
    }
    for (auto& [id, sink] : s.sinks)
        sink(level, line);
}

}  // namespace

void log_info(std::string_view line) {
    write(LogLevel::Info, line);
}
void log_error(std::string_view line) {
    write(LogLevel::Error, line);
}

int add_log_sink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next_id++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void remove_log_sink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& e) { return e.first == id; });
}

void set_console_log(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

LogCapture::LogCapture() {
    id_ = add_log_sink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        // Half the store goes at once instead of one line per call: at 100000 lines the oldest
        // 50000 are erased, and the new line makes 50001.
        if (lines_.size() >= 2 * kKept) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKept));
            dropped_ += kKept;
        }
        lines_.push_back({level, std::string(text)});
    });
}

size_t LogCapture::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

LogCapture::~LogCapture() {
    // Removal waits for the log's lock, so no line is still being delivered when the members go.
    remove_log_sink(id_);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Counts lines, not occurrences; an empty fragment matches each line.
int LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
        n += l.text.find(fragment) != std::string::npos;
    return n;
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int LogCapture::errors() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
        n += l.level == LogLevel::Error;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    // Cleared lines count as dropped too.
    dropped_ += lines_.size();
    lines_.clear();
}

void check_failed(std::string_view condition, std::string_view message, const char* file,
                  int line) {
    std::string text = "check failed: " + std::string(condition) + " (" + std::string(message) +
                       ") at " + file + ":" + std::to_string(line);
    // Always on stderr, whatever sinks are set: this is the last thing the process says.
    std::fprintf(stderr, "%s\n", text.c_str());
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks)
            sink(LogLevel::Error, text);
    }
    std::abort();
}

}  // namespace platform
