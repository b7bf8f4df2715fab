// Makes levels by carving: a walk of slides from the start cell turns walls into grass,
// and the wall that ends each slide is kept forever, so every slide of the walk still
// behaves the same once the whole level is carved. The walk is therefore a solution by
// construction; the solver proves it again independently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/SlideModel.h"

namespace tools {

struct Difficulty {
    int region_width, region_height;  // the carved area, centred in the grid
    int slides;                       // length of the carving walk
    int min_solution;                 // the found solution must be at least this long
    bool needs_one_way;               // some move cannot be undone: the order matters
    int min_stops;                    // distinct resting cells
};

// How hard level `index` of `count` should be.
Difficulty difficulty_for(int index, int count);

struct GeneratedLevel {
    level::SlideModel model;
    std::vector<level::Dir> walk;
    int field_of_view;
};

class LevelGenerator {
  public:
    LevelGenerator(int grid_width, int grid_height, uint64_t seed);

    // A level meeting `want` whose layout differs from every one in `taken`; tries until
    // one fits (the difficulty is eased a little after many misses).
    GeneratedLevel generate(const Difficulty& want, std::vector<std::string>& taken);

    // The layout as text, for telling levels apart.
    static std::string fingerprint(const level::SlideModel& m);
    // Field of view (degrees) that shows the carved area whole from the play camera.
    static int field_of_view_for(const level::SlideModel& m);
    // Whether at field of view `fov` the play camera at rest shows every grass cell of `m`
    // whole on each framed screen and under none of the HUD's controls.
    static bool framed_clear_of_hud(const level::SlideModel& m, int fov);

  private:
    uint32_t next();
    int range(int lo, int hi);  // [lo, hi]
    bool carve(const Difficulty& want, level::SlideModel& m, std::vector<level::Dir>& walk);

    int width_, height_;
    uint64_t state_;
};

// True when some resting cell reachable from the start cannot get back to it.
bool has_one_way_move(const level::SlideModel& m);

}  // namespace tools
