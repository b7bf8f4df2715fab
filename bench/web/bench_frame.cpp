// The benchmark build of the page (mowmaze-bench.js, loaded by ?bench=1): once the menu is
// up, the frame time of the largest level (the one with the most grass), whole frames drawn
// and waited for on the GPU, as the desktop's render benchmark does.
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/GameSession.h"
#include "level/LevelPaths.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "web/first_menu_frame.h"

namespace {
// clang-format off
EM_JS(double, bench_page_ms, (), { return performance.now(); });
// clang-format on
}  // namespace

void on_first_menu_frame(app::GameSession& game) {
    platform::Engine& engine = game.engine();
    level::LevelPaths& lp = *level::LevelPaths::instance;
    const auto [best, most] = lp.most_grass_level();
    lp.count = lp.storeLvlNumber = best;
    lp.build_level();
    engine.find("MainMenu")->set_active(false);
    for (int i = 0; i < 30; ++i)
        game.frame();
    auto* renderer = engine.system<platform::gles3::Renderer>();
    int w = engine.display().width(), h = engine.display().height();
    // Whole frames, each waited for by reading one pixel back; then each read back whole.
    std::vector<double> ms, whole_read;
    uint8_t pixel[4];
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < 60; ++i) {
        double t0 = bench_page_ms();
        renderer->draw(w, h);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ms.push_back(bench_page_ms() - t0);
    }
    for (int i = 0; i < 60; ++i) {
        double t0 = bench_page_ms();
        renderer->draw(w, h);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        whole_read.push_back(bench_page_ms() - t0);
    }
    auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "mowmaze: largest level %d (%d grass) at %dx%d: frame %.3f ms median, %.3f ms "
        "with the whole frame read back\n",
        best + 1, most, w, h, med(ms), med(whole_read));
}
