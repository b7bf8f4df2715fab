#include "level/wall_dressing.h"

#include <algorithm>
#include <cstdint>

namespace level {

using platform::Vector3;

std::vector<int> looks_by_distance(const WallCells& cells, int looks) {
    const int cols = cells.columns, rows = cells.rows;
    const size_t n = static_cast<size_t>(std::max(cols, 0)) * std::max(rows, 0);
    // A sweep outwards from every grass cell at once.
    const int far = looks;
    std::vector<int> dist(n, far);
    std::vector<int> front, next;
    for (size_t i = 0; i < n && i < cells.grass.size(); ++i)
        if (cells.grass[i]) {
            dist[i] = 0;
            front.push_back(static_cast<int>(i));
        }
    for (int d = 1; d < far && !front.empty(); ++d) {
        next.clear();
        for (int at : front)
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) {
                    int c = at / rows + dc, r = at % rows + dr;
                    if (c < 0 || r < 0 || c >= cols || r >= rows || dist[c * rows + r] <= d)
                        continue;
                    dist[c * rows + r] = d;
                    next.push_back(c * rows + r);
                }
        front.swap(next);
    }
    std::vector<int> look(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (i < cells.wall.size() && cells.wall[i])
            look[i] = std::clamp(std::max(dist[i], 1) - 1, 0, std::max(looks - 1, 0));
    return look;
}

namespace {

// The ground in the seams: along each line between cells, the stretches where a narrow
// wall stands on either side, each a flat strip reaching half a strip past its ends.
platform::MeshData seam_ground(const std::vector<int>& look, int cols, int rows,
                               const std::vector<WallLook>& looks, Vector3 base, float width) {
    auto narrow = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return false;
        int k = look[static_cast<size_t>(c) * rows + r];
        return k >= 0 && looks[k].scale.x < 1;
    };
    // Cell (c, r) spans corner + (c, r) .. corner + (c + 1, r + 1).
    const Vector3 corner =
        base + Vector3{looks[0].position.x - 0.5f, 0, looks[0].position.z - 0.5f};
    const float half = width * 0.5f;
    platform::MeshData ground;
    auto strip = [&](float x0, float x1, float z0, float z1) {
        uint32_t a = static_cast<uint32_t>(ground.positions.size());
        for (Vector3 p :
             {Vector3{x0, 0, z1}, Vector3{x1, 0, z1}, Vector3{x1, 0, z0}, Vector3{x0, 0, z0}}) {
            ground.positions.push_back(corner + p);
            ground.normals.push_back({0, 1, 0});
        }
        ground.indices.insert(ground.indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    };
    for (int line = 0; line <= cols; ++line)  // x = line, between columns line-1 and line
        for (int r = 0; r < rows;) {
            if (!narrow(line - 1, r) && !narrow(line, r)) {
                ++r;
                continue;
            }
            int end = r;
            while (end < rows && (narrow(line - 1, end) || narrow(line, end)))
                ++end;
            strip(line - half, line + half, r - half, end + half);
            r = end;
        }
    for (int line = 0; line <= rows; ++line)  // z = line, between rows line-1 and line
        for (int c = 0; c < cols;) {
            if (!narrow(c, line - 1) && !narrow(c, line)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && (narrow(end, line - 1) || narrow(end, line)))
                ++end;
            strip(c - half, end + half, line - half, line + half);
            c = end;
        }
    return ground;
}

}  // namespace

WallMeshes wall_meshes(const std::vector<int>& look, int columns, int rows,
                       const std::vector<WallLook>& looks, Vector3 base, bool seams,
                       float seam_width) {
    WallMeshes out;
    if (looks.empty()) return out;
    // Every block is in the grid, so that each look's mesh knows how its neighbours of
    // other looks stand.
    platform::BlockGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.cells.assign(look.size(), {});
    for (size_t i = 0; i < look.size(); ++i)
        if (look[i] >= 0) grid.cells[i] = {looks[look[i]].scale.y, looks[look[i]].scale.x};
    for (size_t k = 0; k < looks.size(); ++k) {
        const WallLook& w = looks[k];
        grid.origin = base + Vector3{w.position.x, w.position.y - w.scale.y * 0.5f, w.position.z};
        out.looks.push_back(platform::build_blocks(
            grid, [&](int c, int r) { return look[c * rows + r] == static_cast<int>(k); }, w.mesh));
    }
    if (seams) out.seams = seam_ground(look, columns, rows, looks, base, seam_width);
    return out;
}

}  // namespace level
