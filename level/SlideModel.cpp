// Sliding rules, and a best-first search over (resting cell, cut cells).
#include "level/SlideModel.h"

#include <algorithm>
#include <array>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "platform/texture.h"

namespace level {

const char* dir_name(Dir d) {
    switch (d) {
        case Dir::Left:
            return "left";
        case Dir::Right:
            return "right";
        case Dir::Up:
            return "up";
        case Dir::Down:
            return "down";
    }
    return "?";
}

namespace {
// The neighbour may lie outside the grid; wall() and grass() accept such cells, while index() does
// not check.
Cell step(Cell c, Dir d) {
    switch (d) {
        case Dir::Left:
            return {c.x - 1, c.y};
        case Dir::Right:
            return {c.x + 1, c.y};
        case Dir::Up:
            return {c.x, c.y + 1};
        case Dir::Down:
            return {c.x, c.y - 1};
    }
    return c;
}
}  // namespace

SlideModel::SlideModel(int w, int h)
    : width_(w), height_(h), grass_(static_cast<size_t>(w) * h, 0) {}

std::optional<SlideModel> SlideModel::from_texture(const platform::Texture& img, int gw, int gh,
                                                   std::string& error) {
    // Checked before any cell is written, as set_grass() does no bounds check of its own.
    if (img.width() > gw || img.height() > gh) {
        error = "image is " + std::to_string(img.width()) + "x" + std::to_string(img.height()) +
                ", larger than the " + std::to_string(gw) + "x" + std::to_string(gh) + " grid";
        return std::nullopt;
    }
    SlideModel m(gw, gh);
    int reds = 0;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            platform::Color c = img.pixel(x, y);
            if (c == platform::Color::white()) {
                m.set_grass({x, y}, true);
            } else if (c == platform::Color::red()) {
                m.set_grass({x, y}, true);
                m.set_start({x, y});
                ++reds;
            }
        }
    if (reds != 1) {
        error = "has " + std::to_string(reds) + " red pixels; a level has exactly one";
        return std::nullopt;
    }
    return m;
}

int SlideModel::grass_count() const {
    return static_cast<int>(std::count(grass_.begin(), grass_.end(), 1));
}

// Walks cell by cell until the next one is a wall and returns the last free cell. With a wall 4
// cells away the loop ends at n = 4 and gives a slide of 3. n runs to 10, as 10 - 0.5 is within
// reach and 11 - 0.5 is not, so the longest slide is 9 cells.
std::optional<SlideModel::Slide> SlideModel::slide(Cell from, Dir d) const {
    Cell c = from;
    for (int n = 1; static_cast<float>(n) - 0.5f <= kRayReach; ++n) {
        Cell next = step(c, d);
        // wall() is false outside the grid, so a path that leaves it runs on until the reach is
        // spent and yields nothing. A returned slide therefore crosses grass cells only, which
        // replay() and solve() rely on when they index by cell.
        if (wall(next)) return Slide{c, n - 1};
        c = next;
    }
    return std::nullopt;  // the nearest wall lies beyond the ray's reach, or there is none
}

int replay(const SlideModel& m, const std::vector<Dir>& moves) {
    std::vector<uint8_t> cut(static_cast<size_t>(m.grid_width()) * m.grid_height(), 0);
    Cell at = m.start();
    cut[m.index(at)] = 1;
    for (Dir d : moves) {
        auto s = m.slide(at, d);
        // A slide of length 0 is legal here and leaves the mower and the cut cells as they were;
        // only a missing wall ends the replay early.
        if (!s) return -1;
        for (int i = 0; i < s->length; ++i) {
            at = step(at, d);
            cut[m.index(at)] = 1;
        }
    }
    int left = 0;
    for (int y = 0; y < m.grid_height(); ++y)
        for (int x = 0; x < m.grid_width(); ++x)
            left += m.grass({x, y}) && !cut[m.index({x, y})];
    return left;
}

namespace {

// Grass cells as bits; a board has at most a few hundred of them.
struct Bits {
    std::vector<uint64_t> w;
    // Cell 70 is bit 6 of word 1. w must already be long enough, since set() does not grow it.
    void set(int i) { w[i >> 6] |= uint64_t(1) << (i & 63); }
    int count() const {
        int n = 0;
        for (uint64_t x : w)
            n += __builtin_popcountll(x);
        return n;
    }
    friend bool operator==(const Bits&, const Bits&) = default;
};

struct StateKey {
    int at;
    Bits cut;
    friend bool operator==(const StateKey&, const StateKey&) = default;
};

struct StateHash {
    size_t operator()(const StateKey& k) const {
        uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(k.at);
        for (uint64_t x : k.cut.w)
            h = (h ^ x) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

}  // namespace

// Best-first search whose states pair the resting cell with the set of cut cells, so the same cell
// with more grass cut is a new state. The path found is not necessarily the shortest. max_states
// bounds the expansions, so an empty result does not by itself prove the level unsolvable.
std::optional<Solution> solve(const SlideModel& m, SolveStats* stats, size_t max_states) {
    // Number the grass cells.
    std::vector<int> grass_id(static_cast<size_t>(m.grid_width()) * m.grid_height(), -1);
    int total = 0;
    for (int y = 0; y < m.grid_height(); ++y)
        for (int x = 0; x < m.grid_width(); ++x)
            if (m.grass({x, y})) grass_id[m.index({x, y})] = total++;
    // Rounds up: 64 cells take 1 word, 65 take 2.
    const size_t words = static_cast<size_t>(total + 63) / 64;

    // Every move from every resting cell, found once: where it ends and what it cuts.
    struct Move {
        int to = -1;  // -1: no slide
        Bits cuts;
    };
    std::unordered_map<int, std::array<Move, 4>> moves;
    // Fills a cell's four moves on the first request. The returned reference stays valid while
    // later calls add cells, since an unordered_map does not move its elements on a rehash.
    auto moves_from = [&](Cell from) -> const std::array<Move, 4>& {
        auto [it, fresh] = moves.try_emplace(m.index(from));
        if (fresh)
            for (int d = 0; d < 4; ++d) {
                Move& mv = it->second[d];
                mv.cuts.w.assign(words, 0);
                auto s = m.slide(from, kDirs[d]);
                if (!s) continue;
                Cell c = from;
                for (int i = 0; i < s->length; ++i) {
                    c = step(c, kDirs[d]);
                    mv.cuts.set(grass_id[m.index(c)]);
                }
                mv.to = m.index(s->to);
            }
        return it->second;
    };

    struct Node {
        StateKey key;
        int parent;
        int dir;
        int depth;
    };
    std::vector<Node> nodes;
    std::unordered_map<StateKey, int, StateHash> seen;
    // Fewest uncut cells first, then the shorter path: finds long solutions quickly.
    using Entry = std::tuple<int, int, int>;  // uncut, depth, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;

    Bits start_cut{std::vector<uint64_t>(words, 0)};
    // The start of a model built by hand may be a wall, whose id of -1 must not reach set().
    if (m.grass(m.start())) start_cut.set(grass_id[m.index(m.start())]);
    nodes.push_back({{m.index(m.start()), start_cut}, -1, -1, 0});
    seen.emplace(nodes[0].key, 0);
    open.push({total - start_cut.count(), 0, 0});

    // Walks from the given node to the root, whose parent and dir are -1, and so collects the
    // moves backwards.
    auto path = [&](int n) {
        Solution s;
        for (; nodes[n].parent >= 0; n = nodes[n].parent)
            s.moves.push_back(kDirs[nodes[n].dir]);
        std::reverse(s.moves.begin(), s.moves.end());
        return s;
    };
    std::optional<Solution> found;
    size_t expanded = 0;
    while (!open.empty() && expanded < max_states) {
        auto [uncut, depth, n] = open.top();
        open.pop();
        // No uncut count is lower than 0, so a solved node leaves the queue before any unsolved
        // one.
        if (uncut == 0) {
            found = path(n);
            break;
        }
        ++expanded;
        int at = nodes[n].key.at;
        // Undoes index(): on a grid 20 wide, 65 is x = 5, y = 3.
        Cell here{at % m.grid_width(), at / m.grid_width()};
        const auto& mv = moves_from(here);
        for (int d = 0; d < 4; ++d) {
            if (mv[d].to < 0 || mv[d].to == at) continue;
            StateKey next{mv[d].to, nodes[n].key.cut};
            for (size_t i = 0; i < words; ++i)
                next.cut.w[i] |= mv[d].cuts.w[i];
            // A state is marked when queued, not when expanded, so it enters the queue once, with
            // the first path that reached it.
            if (seen.count(next)) continue;
            int id = static_cast<int>(nodes.size());
            int left = total - next.cut.count();
            nodes.push_back({next, n, d, depth + 1});
            seen.emplace(std::move(next), id);
            open.push({left, depth + 1, id});
        }
    }
    if (stats) {
        stats->states = expanded;
        // Resting cells reachable at all, whatever was cut (the moves table holds them).
        std::vector<int> stack{m.index(m.start())};
        // moves_from() also works out cells the search did not expand, so the count is complete
        // even after an early stop. It includes the start cell.
        std::vector<uint8_t> reached(grass_id.size(), 0);
        reached[stack[0]] = 1;
        while (!stack.empty()) {
            int at = stack.back();
            stack.pop_back();
            for (const Move& mv : moves_from({at % m.grid_width(), at / m.grid_width()}))
                if (mv.to >= 0 && !reached[mv.to]) {
                    reached[mv.to] = 1;
                    stack.push_back(mv.to);
                }
        }
        stats->stops = static_cast<int>(std::count(reached.begin(), reached.end(), 1));
    }
    return found;
}

}  // namespace level
