// mowmaze in the browser: the page passes its URL's settings as the command line; the game
// runs one frame per animation frame. The data folder is the browser's persistent storage
// (mounted and read back by the page before main runs); when that cannot be used the game
// keeps its progress in memory for the visit and the page says so.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scenes/GamePlayScene.h"
#include "sim/DesktopLogin.h"
#include "web/first_menu_frame.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kMemoryDir = "/tmp/mowmaze";  // in memory only: lost on reload

// clang-format off
EM_JS(int, mm_storage_ready, (), { return Module.mmStorageError ? 0 : 1; });
EM_JS(void, mm_notice, (const char* text), {
    const line = UTF8ToString(text);
    if (Module.showNotice) Module.showNotice(line);
});
EM_JS(double, mm_page_ms, (), { return performance.now(); });
// clang-format on

struct WebRun {
    std::unique_ptr<app::GameSession> game;
    app::Autoplay* autoplay = nullptr;
    int levels = 0;
    bool reported = false;
    int64_t menu_frame = -1;  // the frame the play scene was first seen
};

WebRun run;

void frame() {
    WebRun& r = run;
    if (!r.game) return;
    if (!r.game->frame()) {
        emscripten_cancel_main_loop();
        r.game.reset();  // the store is committed
        return;
    }
    platform::Engine& engine = r.game->engine();
    if (r.menu_frame < 0 && engine.active_scene().name == scenes::kGamePlay) {
        r.menu_frame = engine.clock().frame_count();
    } else if (r.menu_frame >= 0 && engine.clock().frame_count() == r.menu_frame + 2) {
        // One frame to start the play scene, one to draw it.
        std::printf("mowmaze: first menu frame at %.1f ms\n", mm_page_ms());
        on_first_menu_frame(*r.game);
    }
    if (r.autoplay && r.autoplay->done() && !r.reported) {
        r.reported = true;
        std::printf("mowmaze: %d/%d levels won\n", r.autoplay->won(), r.levels);
        if (r.autoplay->failed())
            std::printf("mowmaze: autoplay failed: %s\n", r.autoplay->failure().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The browser's own setting: --autoplay-pause SECONDS (the wait between the autoplay's
    // pushes).
    std::vector<std::string_view> args;
    double pause = 0.35;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--autoplay-pause" && i + 1 < argc)
            pause = std::atof(argv[++i]);
        else
            args.push_back(a);
    }
    app::ParsedOptions parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "mowmaze: %s\n", parsed.error.c_str());
        return 2;
    }
    app::Options opt = parsed.options;
    opt.stand_ins.start_up = sim::add_desktop_login;  // no SDK reports a log-in here
    platform::random::seed(
        opt.seed
            ? *opt.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    std::string error;
    int code = 0;
    std::string notice;
    auto cannot_start = [&] {
        std::fprintf(stderr, "mowmaze: %s\n", error.c_str());
        mm_notice(("The game cannot start: " + error).c_str());
        return code;
    };
    if (!mm_storage_ready()) {
        notice =
            "This browser keeps no saved data for this page: progress lasts until it is closed.";
    } else {
        opt.data_dir = kDataDir;
        bool store_failed = false;
        run.game = app::GameSession::start(opt, error, code, &store_failed);
        // Not the storage (no WebGL 2, say): a store in memory would fail alike.
        if (!run.game && !store_failed) return cannot_start();
        if (!run.game) {
            platform::log_error("mowmaze: the saved progress cannot be opened: " + error);
            notice =
                "Saved progress cannot be opened here: this visit's progress will not be kept.";
        } else if (const std::string& why = run.game->engine().store().unsaved_reason();
                   !why.empty()) {
            notice = "Progress cannot be saved: " + why;
        }
    }
    if (!run.game) {
        opt.data_dir = kMemoryDir;
        run.game = app::GameSession::start(opt, error, code);
    }
    if (!run.game) return cannot_start();
    if (!notice.empty()) mm_notice(notice.c_str());
    if (opt.autoplay) {
        run.levels = opt.levels.value_or(1);
        platform::Engine& engine = run.game->engine();
        run.autoplay = &static_cast<app::Autoplay&>(
            engine.add_system(std::make_unique<app::Autoplay>(engine, run.levels, 120, pause)));
    }
    emscripten_set_main_loop(frame, 0, EM_TRUE);
    return 0;
}
