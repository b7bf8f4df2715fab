// Level carving, difficulty by index, and the checks every generated level passes.
#include "tools/levels/LevelGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "scenes/GamePlayLayout.h"

namespace tools {

using level::Cell;
using level::Dir;
using level::SlideModel;

Difficulty difficulty_for(int index, int count) {
    // The first levels teach the rule: one, two, three slides on tiny boards.
    if (index == 0) return {1, 4, 1, 1, false, 2};
    if (index == 1) return {3, 3, 2, 2, false, 3};
    if (index == 2) return {3, 4, 3, 3, false, 3};
    if (index < 100) {
        double t = index / 100.0;
        int slides = static_cast<int>(std::lround(3 + 22 * std::pow(t, 0.85)));
        return {static_cast<int>(std::lround(3 + 9 * t)),
                static_cast<int>(std::lround(4 + 14 * t)),
                slides,
                std::max(3, slides * 2 / 3),
                index >= 35,
                index < 20 ? 3 : 6};
    }
    // The random pool (100 to the second-to-last) and the rest: large and never trivial,
    // varied in shape so that random draws feel different.
    int w = 12 + (index * 7) % 7;   // 12..18
    int h = 18 + (index * 5) % 11;  // 18..28
    int slides = 26 + (index * 3) % 15;
    (void)count;
    return {w, h, slides, 18, true, 12};
}

LevelGenerator::LevelGenerator(int w, int h, uint64_t seed)
    : width_(w), height_(h), state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

uint32_t LevelGenerator::next() {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int LevelGenerator::range(int lo, int hi) {
    return lo + static_cast<int>((static_cast<uint64_t>(next()) * (hi - lo + 1)) >> 32);
}

namespace {
Cell step(Cell c, Dir d, int n = 1) {
    switch (d) {
        case Dir::Left:
            return {c.x - n, c.y};
        case Dir::Right:
            return {c.x + n, c.y};
        case Dir::Up:
            return {c.x, c.y + n};
        case Dir::Down:
            return {c.x, c.y - n};
    }
    return c;
}
}  // namespace

bool LevelGenerator::carve(const Difficulty& want, SlideModel& m, std::vector<Dir>& walk) {
    // The region is centred under the camera: its middle cell centre at (9, 14).
    int x0 = static_cast<int>(std::lround(scenes::kBoardMiddleX + 1 - want.region_width / 2.0));
    int y0 = static_cast<int>(std::lround(scenes::kBoardMiddleZ + 1 - want.region_height / 2.0));
    x0 = std::clamp(x0, 1, width_ - 1 - want.region_width);
    y0 = std::clamp(y0, 1, height_ - 1 - want.region_height);
    auto in_region = [&](Cell c) {
        return c.x >= x0 && c.y >= y0 && c.x < x0 + want.region_width &&
               c.y < y0 + want.region_height;
    };
    std::vector<uint8_t> kept_wall(static_cast<size_t>(width_) * height_, 0);
    auto idx = [&](Cell c) { return static_cast<size_t>(c.y) * width_ + c.x; };

    Cell at{range(x0, x0 + want.region_width - 1), range(y0, y0 + want.region_height - 1)};
    m.set_start(at);
    m.set_grass(at, true);
    auto side_grass = [&](Cell c, Dir d) {  // grass beside a new cell, across the slide
        bool horizontal = d == Dir::Left || d == Dir::Right;
        Cell a = horizontal ? Cell{c.x, c.y + 1} : Cell{c.x + 1, c.y};
        Cell b = horizontal ? Cell{c.x, c.y - 1} : Cell{c.x - 1, c.y};
        return int(m.grass(a)) + int(m.grass(b));
    };
    auto opposite = [](Dir a, Dir b) {
        return (a == Dir::Left && b == Dir::Right) || (a == Dir::Right && b == Dir::Left) ||
               (a == Dir::Up && b == Dir::Down) || (a == Dir::Down && b == Dir::Up);
    };
    while (static_cast<int>(walk.size()) < want.slides) {
        // Every possible next slide, scored: new cells are good, cells that widen an
        // existing lane are not, and going straight back is dull.
        struct Option {
            Dir d;
            int len;
            float score;
        };
        std::vector<Option> options;
        for (Dir d : level::kDirs) {
            int fresh = 0, beside = 0;
            for (int len = 1; len <= 9; ++len) {
                Cell c = step(at, d, len);
                if (!in_region(c) || kept_wall[idx(c)]) break;
                if (!m.grass(c)) {
                    ++fresh;
                    beside += side_grass(c, d);
                }
                if (m.grass(step(at, d, len + 1)) || fresh == 0) continue;  // cannot stop here
                float score = fresh - 0.9f * beside + range(0, 200) / 100.0f;
                if (!walk.empty() && opposite(walk.back(), d)) score -= 2.0f;
                options.push_back({d, len, score});
            }
        }
        if (options.empty()) return false;
        const Option& best =
            *std::max_element(options.begin(), options.end(),
                              [](const Option& x, const Option& y) { return x.score < y.score; });
        for (int i = 1; i <= best.len; ++i)
            m.set_grass(step(at, best.d, i), true);
        Cell after = step(at, best.d, best.len + 1);
        if (m.inside(after)) kept_wall[idx(after)] = 1;
        at = step(at, best.d, best.len);
        walk.push_back(best.d);
    }
    return static_cast<int>(walk.size()) == want.slides;
}

GeneratedLevel LevelGenerator::generate(const Difficulty& wanted, std::vector<std::string>& taken) {
    Difficulty want = wanted;
    for (int attempt = 1;; ++attempt) {
        if (attempt % 400 == 0) {  // loosen a little rather than search forever
            want.min_solution = std::max(1, want.min_solution - 1);
            want.min_stops = std::max(2, want.min_stops - 1);
        }
        SlideModel m(width_, height_);
        std::vector<Dir> walk;
        if (!carve(want, m, walk)) continue;
        if (level::replay(m, walk) != 0) continue;  // cannot happen by construction; cheap to check
        level::SolveStats stats;
        auto solution = level::solve(m, &stats, 400'000);
        if (!solution || static_cast<int>(solution->moves.size()) < want.min_solution) continue;
        if (stats.stops < want.min_stops) continue;
        if (want.needs_one_way && !has_one_way_move(m)) continue;
        std::string fp = fingerprint(m);
        if (std::find(taken.begin(), taken.end(), fp) != taken.end()) continue;
        taken.push_back(fp);
        int fov = field_of_view_for(m);
        return {std::move(m), std::move(walk), fov};
    }
}

std::string LevelGenerator::fingerprint(const SlideModel& m) {
    std::string s;
    s.reserve(static_cast<size_t>(m.grid_width()) * m.grid_height() + 8);
    for (int y = 0; y < m.grid_height(); ++y)
        for (int x = 0; x < m.grid_width(); ++x)
            s += m.start() == Cell{x, y} ? 'S' : (m.grass({x, y}) ? 'g' : '#');
    return s;
}

int LevelGenerator::field_of_view_for(const SlideModel& m) {
    // Distance from the view's centre to the farthest grass cell edge, with a margin.
    float half_w = 0, half_h = 0;
    for (int y = 0; y < m.grid_height(); ++y)
        for (int x = 0; x < m.grid_width(); ++x)
            if (m.grass({x, y})) {
                float cx = x - 0.5f, cz = y - 0.5f;
                half_w = std::max(half_w, std::fabs(cx - scenes::kBoardMiddleX) + 0.5f);
                half_h = std::max(half_h, std::fabs(cz - scenes::kBoardMiddleZ) + 0.5f);
            }
    const float margin = 2.0f;
    float need = std::max(half_h + margin, (half_w + margin) / scenes::kPortraitAspect);
    float fov = 2.0f * std::atan(need / scenes::kCameraHeight) * 180.0f / 3.14159265f;
    // Then widened, a degree at a time, until no grass lies off the screen or under the HUD.
    int degrees = std::clamp(static_cast<int>(std::ceil(fov)), 15, 90);
    while (degrees < 90 && !framed_clear_of_hud(m, degrees))
        ++degrees;
    return degrees;
}

bool LevelGenerator::framed_clear_of_hud(const SlideModel& m, int fov) {
    using platform::Vector2;
    using platform::Vector3;
    const Vector3 eye{scenes::kBoardMiddleX, scenes::kCameraHeight,
                      scenes::kBoardMiddleZ - scenes::kCameraBackZ};
    const platform::Matrix4 view =
        platform::Matrix4::view(eye, platform::Quaternion::euler(scenes::kCameraPitch, 0, 0));
    for (scenes::ScreenPixels screen : scenes::kFramedScreens) {
        float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        // The canvas keeps its 1080 x 1920 layout whole; controls hang from its corners.
        float s = std::min(w / 1080.0f, h / 1920.0f);
        float cw = w / s, ch = h / s;
        const platform::Matrix4 vp =
            platform::Matrix4::perspective(static_cast<float>(fov), w / h, 0.1f, 500) * view;
        for (int y = 0; y < m.grid_height(); ++y)
            for (int x = 0; x < m.grid_width(); ++x) {
                if (!m.grass({x, y})) continue;
                // The cell's tile and tuft, in screen pixels (origin top left).
                Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
                for (float dx : {-0.48f, 0.48f})
                    for (float dz : {-0.48f, 0.48f})
                        for (float dy : {0.0f, 0.4f}) {
                            Vector3 ndc = vp.project({x - 0.5f + dx, dy, y - 0.5f + dz});
                            Vector2 p{(ndc.x + 1) * 0.5f * w, (1 - ndc.y) * 0.5f * h};
                            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                        }
                if (lo.x < 0 || lo.y < 0 || hi.x > w || hi.y > h) return false;
                for (scenes::HudBox b : scenes::kHudBoxes) {
                    // The box in canvas units from the bottom left, then in screen pixels.
                    float left = b.corner_x * cw + b.x - b.corner_x * b.width;
                    float bottom = b.corner_y * ch + b.y - b.corner_y * b.height;
                    Vector2 bmin{left * s, h - (bottom + b.height) * s};
                    Vector2 bmax{(left + b.width) * s, h - bottom * s};
                    if (lo.x < bmax.x && bmin.x < hi.x && lo.y < bmax.y && bmin.y < hi.y)
                        return false;
                }
            }
    }
    return true;
}

bool has_one_way_move(const SlideModel& m) {
    // Resting cells and the moves between them.
    std::vector<int> stops{m.index(m.start())};
    std::vector<std::vector<int>> next;
    auto id_of = [&](int cell) {
        auto it = std::find(stops.begin(), stops.end(), cell);
        if (it != stops.end()) return static_cast<int>(it - stops.begin());
        stops.push_back(cell);
        return static_cast<int>(stops.size()) - 1;
    };
    for (size_t i = 0; i < stops.size(); ++i) {
        Cell c{stops[i] % m.grid_width(), stops[i] / m.grid_width()};
        std::vector<int> out;
        for (Dir d : level::kDirs)
            if (auto s = m.slide(c, d); s && s->length > 0) out.push_back(id_of(m.index(s->to)));
        next.push_back(std::move(out));
    }
    // Every stop must lead back to the start, else a move somewhere is one-way.
    std::vector<std::vector<int>> back(stops.size());
    for (size_t i = 0; i < next.size(); ++i)
        for (int j : next[i])
            back[j].push_back(static_cast<int>(i));
    std::vector<uint8_t> seen(stops.size(), 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        for (int j : back[i])
            if (!seen[j]) {
                seen[j] = 1;
                stack.push_back(j);
            }
    }
    return std::count(seen.begin(), seen.end(), 1) < static_cast<long>(stops.size());
}

}  // namespace tools
