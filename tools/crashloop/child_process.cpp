/*
 * Spawns a child with its output on a pipe, drains that pipe into output_ under a deadline, and
 * reaps the child. The usual order is start, read_until, then wait, or kill_now when the deadline
 * passes first. fd_ and reaped_ record what the object still owns, so the destructor and repeated
 * calls know what is left to do.
 */
#include "tools/crashloop/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace crashloop {

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                std::string& error) {
    int fds[2];
    // Close-on-exec keeps both original pipe ends out of the child; the copies dup2 makes on
    // stdout and stderr survive the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, the pipe would never report end of file and read_until
    // would run to its deadline.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return std::nullopt;
    }
    return ChildProcess(pid, fds[0]);
}

ChildProcess::ChildProcess(ChildProcess&& o) noexcept
    : pid_(o.pid_),
      fd_(o.fd_),
      reaped_(o.reaped_),
      status_(o.status_),
      output_(std::move(o.output_)) {
    // The source gives up pipe and child, or its destructor would kill the process the new object
    // now owns.
    o.fd_ = -1;
    o.reaped_ = true;
}

ChildProcess::~ChildProcess() {
    if (!reaped_) kill_now();
    if (fd_ >= 0) close(fd_);
}

bool ChildProcess::read_until(std::chrono::steady_clock::time_point deadline) {
    std::array<char, 4096> buf;
    while (fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        // Under a millisecond left rounds to 0, so poll still looks once without waiting.
        if (left < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return false;
        ssize_t got = read(fd_, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fd_);
            // Later calls skip the loop and return true at once.
            fd_ = -1;
            break;
        }
        output_.append(buf.data(), static_cast<size_t>(got));
    }
    return true;
}

void ChildProcess::kill_now() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    // The pipe closes once the child is gone (it starts nothing that keeps it open).
    read_until(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    wait();
}

int ChildProcess::wait() {
    if (!reaped_) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    // A child ended by SIGKILL gives -9; one that exited with 3 gives 3 above.
    if (WIFSIGNALED(status_)) return -WTERMSIG(status_);
    return -1;
}

}  // namespace crashloop
