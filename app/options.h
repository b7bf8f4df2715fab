// The command line of mowmaze.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "scenes/scene_list.h"
#include "sdk/VeskSDKInterface.h"

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> data_dir;
    std::optional<uint32_t> seed;
    bool autoplay = false;
    std::optional<int> levels;          // with --autoplay: stop after this many won levels
    std::optional<std::string> script;  // a script file, or "-" for standard input
    std::optional<std::filesystem::path> screenshot;  // written from the last frame
    int width = 540, height = 960;                    // the window or offscreen screen
    bool size_given = false;                          // by --size
    std::optional<std::string> scene;                 // start in this scene, not the first
    std::optional<std::filesystem::path> levels_dir;  // level images to play instead
    std::optional<int> hz;  // with --headless: steps per second of game time (default 60)
    sdk::SdkKind sdk = sdk::SdkKind::Editor;         // the SDK implementation of the run
    bool ad_log = false;                             // the ad orchestrator's log switch
    std::optional<std::filesystem::path> frame_log;  // one line per frame shown
    // A phone's safe insets stood in for, in canvas units (a 1080 x 1920 layout scaled).
    std::optional<platform::Insets> safe_area;
    // Set by main(), not by the command line: what this build stands in with for a phone.
    scenes::StandIns stand_ins;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
};

ParsedOptions parse_options(const std::vector<std::string_view>& args);
const char* usage();

}  // namespace app
