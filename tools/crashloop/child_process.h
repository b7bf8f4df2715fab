// Starts a program with posix_spawn (no shell), its standard output and error joined on one
// pipe, and reads that pipe until the program ends or a deadline passes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace crashloop {

class ChildProcess {
  public:
    // Starts argv[0] (a path) with argv; on failure nothing runs and `error` says why.
    static std::optional<ChildProcess> start(const std::vector<std::string>& argv,
                                             std::string& error);
    ChildProcess(ChildProcess&& o) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();  // a child still running is killed and reaped

    // Collects output until the child closes its end (it ended) or `deadline` passes;
    // true when it ended before the deadline.
    bool read_until(std::chrono::steady_clock::time_point deadline);
    // SIGKILL now, then collects what is left and reaps it.
    void kill_now();
    // Reaps the child (after read_until said it ended, or after kill_now); returns the exit
    // code, or -signal when a signal ended it.
    int wait();

    const std::string& output() const { return output_; }

  private:
    ChildProcess(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    pid_t pid_;
    int fd_;
    bool reaped_ = false;
    int status_ = 0;
    std::string output_;
};

}  // namespace crashloop
