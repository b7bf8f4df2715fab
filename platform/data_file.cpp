/*
 * Reads, creates and renames files by path, taking only regular files for reading and writing.
 * Opened files are checked through their descriptor, so the answer concerns the very file in use
 * even if the path is replaced meanwhile. Refusals come back as a return value, with the reason
 * put in `why`, and the descriptor is closed first.
 */
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// Worded to follow "it is" in messages. The link case can come only from lstat, since fstat on an
// opened file describes what was opened.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

}  // namespace

// lstat looks at the link itself, so a link whose target is gone still counts as Link, not
// Nothing.
Standing standing_at(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Standing::Nothing;
    if (S_ISREG(st.st_mode)) return Standing::File;
    if (S_ISLNK(st.st_mode)) return Standing::Link;
    return Standing::Other;
}

std::string standing_name(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    return S_ISREG(st.st_mode) ? "a file" : kind_of(st.st_mode);
}

// `bytes` holds the whole file on Read and is empty on any other outcome. Missing leaves `why`
// untouched. Links are followed here, unlike in create_data_file, so a dangling one is Missing.
ReadOutcome read_data_file(const std::filesystem::path& file, size_t max_bytes, std::string& bytes,
                           std::string& why) {
    bytes.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        why = std::strerror(errno);
        return ReadOutcome::Refused;
    }
    struct stat st {};
    ReadOutcome out = ReadOutcome::Read;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        out = ReadOutcome::Refused;
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is " + kind_of(st.st_mode) + ", not a regular file";
        out = ReadOutcome::Refused;
    } else if (static_cast<uintmax_t>(st.st_size) > max_bytes) {
        why = "it holds " + std::to_string(st.st_size) + " bytes, more than the " +
              std::to_string(max_bytes) + " it may";
        out = ReadOutcome::Refused;
    } else if (const BoundedRead r = read_bounded(fd, max_bytes, bytes, why);
               r != BoundedRead::Whole) {
        // Read to the end, but never past the limit, whatever the size said.
        if (r == BoundedRead::TooLong)
            why = "it grew past the " + std::to_string(max_bytes) + " bytes it may hold";
        out = ReadOutcome::Refused;
    }
    ::close(fd);
    if (out != ReadOutcome::Read) bytes.clear();
    return out;
}

// Appends to `bytes` without clearing it, so what it already holds counts towards the limit;
// exactly max_bytes still passes. After TooLong or Failed the earlier chunks remain, and the
// caller drops them. The descriptor stays open for the caller to close.
BoundedRead read_bounded(int fd, size_t max_bytes, std::string& bytes, std::string& why) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data was read; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return BoundedRead::Failed;
        }
        if (n == 0) return BoundedRead::Whole;
        if (bytes.size() + static_cast<size_t>(n) > max_bytes) return BoundedRead::TooLong;
        bytes.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::filesystem::path> set_aside(const std::filesystem::path& path, std::string& why,
                                               const char* label) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string tail = std::string(".") + label + "-" + stamp;
    std::filesystem::path target = path;
    target += tail;
    // rename would replace an existing file, so taken names are skipped. With label "bad", a
    // second call for the same path within one second adds "-2" after the stamp, a third "-3".
    for (int n = 2; standing_at(target) != Standing::Nothing; ++n) {
        target = path;
        target += tail + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path, target, ec);  // a link is renamed, not what it points at
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    return target;
}

// Returns a descriptor the caller must close, or -1. An existing regular file is emptied by the
// open itself.
int create_data_file(const std::filesystem::path& file, std::string& why) {
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP. O_NONBLOCK keeps a FIFO
    // without a reader from stalling the open; it is cleared again before the descriptor is
    // returned.
    const int fd = ::open(file.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link, which the game does not follow"
                             : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is " + kind_of(st.st_mode) + ", not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace platform
