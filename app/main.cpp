// mowmaze: reads the command line, starts the game on the backend it asks for and runs
// the frame loop, a script or the autoplay.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "app/options.h"
#include "platform/data_file.h"
#include "platform/log.h"
#include "platform/random.h"
#include "sim/AndroidHostPanels.h"
#include "sim/DesktopLogin.h"

namespace {

// Reads and checks a whole script before the game starts: a bad line runs nothing.
// The script of FILE, or of standard input for "-": a regular file or a pipe of at most
// kMaxScriptBytes. Anything else (a folder, a device, an endless stream) is refused.
constexpr size_t kMaxScriptBytes = size_t(4) << 20;

bool read_script(const std::string& from, std::vector<app::ScriptCommand>& out) {
    const int fd = from == "-" ? STDIN_FILENO : ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "mowmaze: cannot read script %s: %s\n", from.c_str(), why.c_str());
        if (fd >= 0 && fd != STDIN_FILENO) ::close(fd);
        return false;
    };
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return refuse("it is neither a file nor a pipe");
    std::string text, why;
    switch (platform::read_bounded(fd, kMaxScriptBytes, text, why)) {
        case platform::BoundedRead::Whole:
            break;
        case platform::BoundedRead::TooLong:
            return refuse("it is longer than the " + std::to_string(kMaxScriptBytes >> 20) +
                          " MiB a script may be");
        case platform::BoundedRead::Failed:
            return refuse(why);
    }
    if (fd != STDIN_FILENO) ::close(fd);
    app::ParsedScript parsed = app::parse_script(text);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return false;
    }
    out = std::move(parsed.commands);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    app::ParsedOptions parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "mowmaze: %s\n%s", parsed.error.c_str(), app::usage());
        return 2;
    }
    app::Options& opt = parsed.options;
    opt.stand_ins = {sim::add_desktop_login, sim::install_android_host};
    if (opt.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }

    platform::random::seed(
        opt.seed
            ? *opt.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    std::vector<app::ScriptCommand> script;
    if (opt.script && !read_script(*opt.script, script)) return 2;

    std::string error;
    int code = 0;
    app::GameSession::catch_stop_signals();
    std::unique_ptr<app::GameSession> game = app::GameSession::start(opt, error, code);
    if (!game) {
        std::fprintf(stderr, "mowmaze: %s\n", error.c_str());
        return code;
    }

    platform::Engine::RunLimits limits{opt.frames, opt.seconds};
    if (opt.script) {
        app::ScriptRunner runner(opt, std::move(game));
        code = runner.run(script);
        game = runner.release();
        if (!game) return code;  // a restart could not start the game again
    } else if (opt.autoplay) {
        int levels = opt.levels.value_or(opt.frames || opt.seconds ? 1000 : 1);
        // When frames are drawn the solver plays at a pace a person can follow.
        double pause = game->backend().draws() ? 0.35 : 0.0;
        auto& autoplay = static_cast<app::Autoplay&>(game->engine().add_system(
            std::make_unique<app::Autoplay>(game->engine(), levels, 120, pause)));
        while (!autoplay.done() && game->engine().within(limits) && game->frame()) {
        }
        if (!opt.frames && !opt.seconds) std::printf("%d/%d levels won\n", autoplay.won(), levels);
        code = autoplay.failed() ? 1 : 0;
    } else {
        while (game->engine().within(limits) && game->frame()) {
        }
        platform::log_info("mowmaze: " + std::to_string(game->engine().clock().frame_count()) +
                           " frames, " + std::to_string(game->engine().clock().time()) +
                           " s of game time");
    }

    // A run that could not save its progress says so; a headless one fails with it.
    if (!game->save_progress() && (opt.autoplay || opt.script) && code == 0) code = 1;
    // Stopped by a signal: its progress is saved as at any end, and the exit says how it ended.
    if (const int sig = app::GameSession::stop_signal()) {
        std::fprintf(stderr, "mowmaze: stopped by signal %d\n", sig);
        code = 128 + sig;
    }

    if (opt.screenshot) {
        auto shot = game->backend().capture(1, error);
        if (!shot || !shot->write_png(*opt.screenshot, error)) {
            std::fprintf(stderr, "mowmaze: cannot write screenshot %s %s\n",
                         opt.screenshot->c_str(), error.c_str());
            return 1;
        }
    }
    return code;
}
