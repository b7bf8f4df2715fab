#include "app/GameSession.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "ads/KorviManager.h"
#include "bus/GlobalObjectManager.h"
#include "platform/backend.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/frame_timing.h"
#include "platform/log.h"
#include "scenes/AdPanels.h"
#include "scenes/scene_list.h"
#include "sdk/VeskSDKInterface.h"

namespace app {

std::unique_ptr<GameSession> GameSession::start(const Options& opt, std::string& error,
                                                int& exit_code, bool* store_failed) {
    if (store_failed) *store_failed = false;
    exit_code = 2;
    std::error_code ec;
    if (opt.levels_dir && !std::filesystem::is_directory(*opt.levels_dir, ec)) {
        error = "--levels-dir: " + opt.levels_dir->string() + " is not a folder";
        return nullptr;
    }
    exit_code = 1;
    auto store =
        platform::Store::open(opt.data_dir ? *opt.data_dir : platform::Store::default_dir(), error);
    if (!store) {
        if (store_failed) *store_failed = true;
        return nullptr;
    }

    // A run starts as a launch does: a fresh SDK implementation of its kind with every
    // callback slot empty, and a bus with no listeners.
    bus::GlobalObjectManager::Release();
    sdk::VeskSDKInterface::StartRun(opt.sdk);
    ads::KorviManager::DebugByDefault = opt.ad_log;
    std::unique_ptr<GameSession> s(new GameSession);
    s->engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{std::move(store)});
    platform::Engine& engine = *s->engine_;
    if (opt.levels_dir) engine.resources().mount("levels", *opt.levels_dir);
    // The scenes are known before any window opens, so a bad --scene shows nothing.
    scenes::register_all(engine, opt.stand_ins);
    // Off the device the Android kind runs over the simulated host, there before any scene
    // can make the SDK implementation.
    if (opt.sdk == sdk::SdkKind::Android) {
        if (!opt.stand_ins.android_host) {
            error = "--sdk android-sim: this build has no simulated Android host";
            exit_code = 2;
            return nullptr;
        }
        opt.stand_ins.android_host(engine);
    }
    int first = 0;
    if (opt.scene) {
        std::optional<int> found = engine.scene_index(*opt.scene);
        if (!found) {
            error = "--scene: no scene named \"" + *opt.scene + "\"; the scenes are:";
            for (int i = 0; i < engine.scene_count(); ++i)
                error += " " + engine.scene_name(i);
            exit_code = 2;
            return nullptr;
        }
        first = *found;
    }
    exit_code = 1;
    // Every backend opens alike; the one a window needs is the one this target links.
    const platform::BackendOptions window{opt.width, opt.height, "Mow Maze",
                                          opt.hz.value_or(platform::headless::kDefaultHz),
                                          !opt.size_given};
    s->backend_ = opt.headless ? platform::headless::open(engine, window, error)
                               : platform::open_window(engine, window, error);
    if (!s->backend_) return nullptr;
    if (opt.safe_area) engine.display().simulate_safe_insets(*opt.safe_area, {1080, 1920});
    const char* log_env = std::getenv("MOWMAZE_FRAME_LOG");
    std::optional<std::filesystem::path> frame_log =
        opt.frame_log                          ? opt.frame_log
        : log_env && *log_env && !opt.headless ? std::optional<std::filesystem::path>(log_env)
                                               : std::nullopt;
    if (frame_log && !engine.frame_timing().open_log(*frame_log, error)) return nullptr;
    // A scene other than the first finds the ad overlay as the start-up scene leaves it.
    if (opt.scene)
        scenes::open_scene_with_ads(engine, first);
    else if (engine.scene_count() > 0)
        engine.open_scene_now(first);
    exit_code = 0;
    return s;
}

namespace {
volatile std::sig_atomic_t g_stop_signal = 0;
}  // namespace

void GameSession::catch_stop_signals() {
    struct sigaction act {};
    act.sa_handler = [](int sig) { g_stop_signal = sig; };
    sigemptyset(&act.sa_mask);
    for (int sig : {SIGINT, SIGTERM})
        sigaction(sig, &act, nullptr);
}

int GameSession::stop_signal() {
    return g_stop_signal;
}

bool GameSession::save_progress() {
    platform::Store& store = engine_->store();
    if (store.commit()) return true;
    const std::string why =
        !store.unsaved_reason().empty() ? store.unsaved_reason() : store.commit_error();
    // The level counter is what a player calls progress: as the file holds it, against this run.
    const int32_t reached = store.get_int("savelevel", 0);
    const std::optional<int32_t> saved = store.int_on_disk("savelevel");
    std::string said = "progress could not be saved (" + why + "): ";
    if (!saved) {
        said += "nothing of this run is saved";
    } else {
        // "savelevel" counts the levels won: the saved game goes on from the one after.
        const std::string from = std::to_string(int64_t{*saved} + 1);
        said += "the saved game goes on from level " + from;
        if (*saved + 1 == reached)
            said += "; level " + from + ", won in this run, is lost";
        else if (*saved < reached)
            said += "; levels " + from + " to " + std::to_string(reached) +
                    ", won in this run, are lost";
        else
            said += "; coins and settings changed in this run are lost";
    }
    platform::log_error(said);
    return false;
}

GameSession::~GameSession() {
    if (engine_) engine_->store().commit();
    backend_.reset();  // before the engine it draws
}

}  // namespace app
