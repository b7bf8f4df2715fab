// Script text through the parser and its per-line checks: any bytes give commands or an
// error line, never a crash. Nothing runs, so no game is needed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::set_console_log(false), true);
    (void)quiet;
    app::ParsedScript parsed =
        app::parse_script(std::string(reinterpret_cast<const char*>(data), size));
    // A script is either refused with a reason or accepted with every line parsed.
    if (!parsed.error.empty() && !parsed.commands.empty()) __builtin_trap();
    return 0;
}
