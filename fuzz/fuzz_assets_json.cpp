// The authored JSON files: the bytes become both "colors.json" and "cutters.json" in an
// asset folder of their own and are read by the loaders the play scene uses.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/resources.h"
#include "scenes/GameAssets.h"

namespace {

void write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::set_console_log(false), true);
    (void)quiet;
    // One folder per process, so parallel fuzzing jobs do not share it.
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("mowmaze-fuzz-assets-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    write(root / "colors.json", data, size);
    write(root / "cutters.json", data, size);
    platform::Resources res(root);
    (void)scenes::load_color_pairs(res);
    (void)scenes::load_cutters(res);
    return 0;
}
