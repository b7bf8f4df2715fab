// mowmaze: reads the command line, opens the settings store, registers the scenes and
// runs the frame loop.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/ScriptRunner.h"
#include "app/options.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scenes/scene_list.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    app::ParsedOptions parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "mowmaze: %s\n%s", parsed.error.c_str(), app::usage());
        return 2;
    }
    const app::Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }

    platform::random::seed(
        opt.seed
            ? *opt.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // A script is read and checked whole before the game starts: a bad line runs nothing.
    std::vector<app::ScriptCommand> script;
    if (opt.script) {
        std::ostringstream text;
        if (*opt.script == "-") {
            text << std::cin.rdbuf();
        } else {
            std::ifstream in(*opt.script, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "mowmaze: cannot read script %s\n", opt.script->c_str());
                return 2;
            }
            text << in.rdbuf();
        }
        app::ParsedScript parsed_script = app::parse_script(text.str());
        if (!parsed_script.error.empty()) {
            std::fprintf(stderr, "%s\n", parsed_script.error.c_str());
            return 2;
        }
        script = std::move(parsed_script.commands);
    }

    std::string error;
    auto store =
        platform::Store::open(opt.data_dir ? *opt.data_dir : platform::Store::default_dir(), error);
    if (!store) {
        std::fprintf(stderr, "mowmaze: %s\n", error.c_str());
        return 1;
    }

    platform::Engine engine({std::move(store)});
    std::unique_ptr<platform::sdl::Backend> window;
    if (opt.headless) {
        platform::headless::install(engine);
    } else {
        window = platform::sdl::Backend::open(engine, {}, error);
        if (!window) {
            std::fprintf(stderr, "mowmaze: %s\n", error.c_str());
            return 1;
        }
    }
    scenes::register_all(engine);
    if (engine.scene_count() > 0) engine.open_scene_now(0);

    // One frame of whichever backend runs the game.
    auto frame = [&]() {
        if (!window) {
            engine.step(platform::headless::kStep);
            return true;
        }
        return platform::sdl::frame(engine, *window);
    };
    auto finish = [&](int code) {
        engine.store().commit();
        if (opt.screenshot && window) {
            auto shot = window->capture(1);
            std::string why;
            if (!shot || !shot->write_png(*opt.screenshot, why)) {
                std::fprintf(stderr, "mowmaze: cannot write screenshot %s %s\n",
                             opt.screenshot->c_str(), why.c_str());
                return 1;
            }
        }
        return code;
    };

    platform::Engine::RunLimits limits{opt.frames, opt.seconds};
    if (opt.script) {
        app::ScriptRunner runner(engine);
        runner.step = [&] { frame(); };
        if (window)
            runner.screenshot = [&](const std::string& path, std::string& why) {
                auto shot = window->capture(1);
                return shot && shot->write_png(path, why);
            };
        frame();  // the first scene starts
        return finish(runner.run(script));
    }
    if (opt.autoplay) {
        int levels = opt.levels.value_or(opt.frames || opt.seconds ? 1000 : 1);
        // In a window the solver plays at a pace a person can follow.
        double pause = window ? 0.35 : 0.0;
        auto& autoplay = static_cast<app::Autoplay&>(
            engine.add_system(std::make_unique<app::Autoplay>(engine, levels, 120, pause)));
        while (!autoplay.done() && engine.within(limits) && frame()) {
        }
        if (!opt.frames && !opt.seconds) std::printf("%d/%d levels won\n", autoplay.won(), levels);
        return finish(autoplay.failed() ? 1 : 0);
    }
    while (engine.within(limits) && frame()) {
    }
    platform::log_info("mowmaze: " + std::to_string(engine.clock().frame_count()) + " frames, " +
                       std::to_string(engine.clock().time()) + " s of game time");
    return finish(0);
}
