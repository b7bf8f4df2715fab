// The sliding rules of a level, as a pure model: the level tool, the autoplay and the tests
// share it; the game itself moves the mower by ray casts against the wall cubes, which this
// model mirrors. A ray reaches 10 units; the mower starts on a cell centre, so a wall n
// cells away is hit at n - 0.5 and the slide stops n - 1 cells on. Cells inside the grid
// but outside the image are walls; outside the grid there is nothing to hit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Texture;
}

namespace level {

// The order in which the mower checks its requests.
enum class Dir { Left, Right, Up, Down };
const char* dir_name(Dir d);
inline constexpr Dir kDirs[4] = {Dir::Left, Dir::Right, Dir::Up, Dir::Down};

struct Cell {
    int x = 0, y = 0;
    friend bool operator==(Cell, Cell) = default;
};

class SlideModel {
  public:
    static constexpr float kRayReach = 10.0f;

    SlideModel(int grid_width, int grid_height);
    // Reads a level image: white is grass, red grass with the start, anything else wall.
    // Refuses (with `error`) an image that breaks the authoring limits: exactly one red
    // pixel, and no larger than the grid.
    static std::optional<SlideModel> from_texture(const platform::Texture& image, int grid_width,
                                                  int grid_height, std::string& error);

    int grid_width() const { return width_; }
    int grid_height() const { return height_; }
    bool inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    bool grass(Cell c) const { return inside(c) && grass_[index(c)]; }
    // A wall cube stands there (inside the grid and not grass).
    bool wall(Cell c) const { return inside(c) && !grass_[index(c)]; }
    void set_grass(Cell c, bool on) { grass_[index(c)] = on; }
    Cell start() const { return start_; }
    void set_start(Cell c) { start_ = c; }
    int grass_count() const;

    struct Slide {
        Cell to;
        int length;  // cells moved; 0 when a wall is right beside
    };
    // The slide from `from` in `d`, or nothing when no wall is within the ray's reach.
    std::optional<Slide> slide(Cell from, Dir d) const;

    int index(Cell c) const { return c.y * width_ + c.x; }

  private:
    int width_, height_;
    std::vector<uint8_t> grass_;
    Cell start_;
};

struct Solution {
    std::vector<Dir> moves;
};

struct SolveStats {
    size_t states = 0;  // search states expanded
    int stops = 0;      // distinct resting cells reachable from the start
};

// A sequence of slides that cuts every grass cell (the start cell is cut where the mower
// appears), or nothing when none exists or the search budget runs out.
std::optional<Solution> solve(const SlideModel& m, SolveStats* stats = nullptr,
                              size_t max_states = 4'000'000);

// Replays moves from the start; returns the cells left uncut (0: solved). A move that
// does not slide (no wall in reach) counts as an error: returns -1.
int replay(const SlideModel& m, const std::vector<Dir>& moves);

}  // namespace level
