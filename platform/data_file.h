// Files of the game's data folder, read and made so that whatever stands there cannot hang
// the game, exhaust its memory or send its writes elsewhere: only a regular file of a bounded
// size is read (not a folder, a FIFO, a device or a link to one), and a file is made without
// following a symbolic link.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// What stands at a path, without following a link: nothing, a regular file, a symbolic link,
// or something else (a folder, a FIFO, a socket, a device).
enum class Standing { Nothing, File, Link, Other };
Standing standing_at(const std::filesystem::path& path);
// "a folder", "a FIFO", "a symbolic link", ... for error lines.
std::string standing_name(const std::filesystem::path& path);

enum class ReadOutcome { Read, Missing, Refused };
// Reads `file` whole into `bytes` when it is a regular file (a link to one is followed) of at
// most `max_bytes`; Refused, with the reason in `why`, for anything else. Never blocks on a FIFO.
ReadOutcome read_data_file(const std::filesystem::path& file, size_t max_bytes, std::string& bytes,
                           std::string& why);

// Reads what is left of the open `fd` (a file, a pipe, standard input) onto `bytes`, stopping
// once they would pass `max_bytes`, whatever a size said: Failed carries the reason in `why`.
enum class BoundedRead { Whole, TooLong, Failed };
BoundedRead read_bounded(int fd, size_t max_bytes, std::string& bytes, std::string& why);

// Moves what stands at `path` out of the way (to "<path>.<label>-<time>") so a good file can
// be made there; the new name, or nothing with the reason in `why`.
std::optional<std::filesystem::path> set_aside(const std::filesystem::path& path, std::string& why,
                                               const char* label = "set-aside");

// Opens `file` for writing, made new or emptied, refusing a symbolic link there (and anything
// but a regular file); the descriptor, or -1 with the reason in `why`.
int create_data_file(const std::filesystem::path& file, std::string& why);

}  // namespace platform
