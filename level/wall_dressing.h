// The walls of a board as meshes: each wall on show drawn in the look its distance from the
// nearest grass asks for, one mesh per look, and the ground in the seams between walls
// narrower than their cells. Pure functions of the grid: no objects, no renderers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace level {

// How a wall is drawn: a block of `mesh` standing on the ground, `scale` its size and
// `position` its place from the cell's cube.
struct WallLook {
    std::shared_ptr<platform::Material> material;
    platform::MeshKind mesh = platform::MeshKind::Cube;  // Cube or RoundedBox
    platform::Vector3 position, scale{1, 1, 1};
};

// A board's cells, column-major ([column * rows + row]).
struct WallCells {
    int columns = 0, rows = 0;
    std::vector<bool> wall;   // a wall stands there, on show
    std::vector<bool> grass;  // grass is there
};

// The look of every wall by its distance from the nearest grass in cells (a diagonal step
// counting as one): look 0 next to grass, each further look one cell farther out, the last
// for all beyond; with no grass every wall takes the last. -1 where no wall stands.
std::vector<int> looks_by_distance(const WallCells& cells, int looks);

struct WallMeshes {
    std::vector<platform::MeshData> looks;  // one per look, in the order of `looks`
    std::optional<platform::MeshData> seams;
};

// The meshes of the walls, each cell in look `look[cell]` (-1: none). `base` is where cell
// (0, 0)'s cube stands in the meshes' space. The seams' strips are `seam_width` wide along
// each cell edge a narrow wall touches, made only when `seams` is set.
WallMeshes wall_meshes(const std::vector<int>& look, int columns, int rows,
                       const std::vector<WallLook>& looks, platform::Vector3 base, bool seams,
                       float seam_width);

}  // namespace level
