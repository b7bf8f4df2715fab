// Engine invariants: checks that stay on in release builds. Bad input from outside is
// logged and refused elsewhere; a failed check here is a programming error.
#pragma once

#include <string_view>

namespace platform {

[[noreturn]] void check_failed(std::string_view condition, std::string_view message,
                               const char* file, int line);

}  // namespace platform

#define MM_CHECK(cond, msg)                                                      \
    do {                                                                         \
        if (!(cond)) ::platform::check_failed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)
