// Runs a command line through the shell (stderr joined to stdout) and returns its exit code
// and output. A command still running after `limit_seconds` is killed with everything it
// started, so a run that hangs fails its test instead of stalling the suite.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

namespace test {

struct CommandResult {
    int code;  // -1 when the command did not exit normally (or was killed)
    std::string output;
};

inline CommandResult run_command(const std::string& command, int limit_seconds = 300) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "cannot make a pipe for: " + command};
    const char* line = command.c_str();
    pid_t pid = fork();
    if (pid < 0) return {-1, "cannot start: " + command};
    if (pid == 0) {
        setpgid(0, 0);  // its own group, so a time-out takes its children too
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", line, static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    close(fds[1]);

    std::string out;
    std::array<char, 4096> buf;
    bool killed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) == 0) {
            kill(-pid, SIGKILL);
            killed = true;
            break;
        }
        ssize_t n = read(fds[0], buf.data(), buf.size());
        if (n <= 0) break;
        out.append(buf.data(), static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (killed)
        return {-1,
                out + "\n[killed: still running after " + std::to_string(limit_seconds) + " s]"};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace test
