// Level images: the bytes are written to a file and read the way the game reads a level
// (PNG at most the grid's size), then turned into the sliding model and replayed a little.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "level/SlideModel.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "scenes/GamePlayLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::set_console_log(false), true);
    (void)quiet;
    // One file per process, so parallel fuzzing jobs do not share it.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("mowmaze-fuzz-level-" + std::to_string(getpid()) + ".png");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    auto image = platform::Texture::read_png(file, error, scenes::kGridColumns, scenes::kGridRows);
    if (!image) return 0;
    auto model =
        level::SlideModel::from_texture(*image, scenes::kGridColumns, scenes::kGridRows, error);
    if (!model) return 0;
    // Every slide from the start, as the mower's first move would take it.
    for (level::Dir d : level::kDirs)
        (void)model->slide(model->start(), d);
    (void)model->grass_count();
    return 0;
}
