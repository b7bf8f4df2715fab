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
// wall stands on either side, each a flat strip as wide as the gaps its walls leave beside
// the line, and where rounded corners meet, a square turned on its corner over the ground
// they leave open. Each reaches `under` beneath what stands beside it (a wall, a tile, the
// frame), so that no crack opens where they meet.
platform::MeshData seam_ground(const std::vector<int>& look, int cols, int rows,
                               const std::vector<WallLook>& looks, Vector3 base, float under) {
    auto at = [&](int c, int r) -> const WallLook* {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return nullptr;
        int k = look[static_cast<size_t>(c) * rows + r];
        return k >= 0 && looks[k].scale.x < 1 ? &looks[k] : nullptr;
    };
    // The open ground a narrow wall leaves between its side and the cell's edge.
    auto gap = [&](int c, int r) {
        const WallLook* w = at(c, r);
        return w ? 0.5f - w->scale.x * 0.5f : 0.0f;
    };
    // Cell (c, r) spans corner + (c, r) .. corner + (c + 1, r + 1).
    const Vector3 corner =
        base + Vector3{looks[0].position.x - 0.5f, 0, looks[0].position.z - 0.5f};
    platform::MeshData ground;
    // Four corners clockwise seen from above, as two triangles.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        uint32_t i = static_cast<uint32_t>(ground.positions.size());
        for (Vector3 p : {a, b, c, d}) {
            ground.positions.push_back(corner + p);
            ground.normals.push_back({0, 1, 0});
        }
        ground.indices.insert(ground.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    };
    auto strip = [&](float x0, float x1, float z0, float z1) {
        quad({x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0});
    };
    for (int line = 0; line <= cols; ++line)  // x = line, between columns line-1 and line
        for (int r = 0; r < rows;) {
            if (!at(line - 1, r) && !at(line, r)) {
                ++r;
                continue;
            }
            float left = 0, right = 0;
            int end = r;
            for (; end < rows && (at(line - 1, end) || at(line, end)); ++end)
                left = std::max(left, gap(line - 1, end)), right = std::max(right, gap(line, end));
            strip(line - left - under, line + right + under, r, end);
            r = end;
        }
    for (int line = 0; line <= rows; ++line)  // z = line, between rows line-1 and line
        for (int c = 0; c < cols;) {
            if (!at(c, line - 1) && !at(c, line)) {
                ++c;
                continue;
            }
            float near = 0, far = 0;
            int end = c;
            for (; end < cols && (at(end, line - 1) || at(end, line)); ++end)
                near = std::max(near, gap(end, line - 1)), far = std::max(far, gap(end, line));
            strip(c, end, line - near - under, line + far + under);
            c = end;
        }
    // A corner of a wall `w` across is open to the cell's corner beyond the line through the
    // ends of its sides' flat stretches, (w/2, f w) and (f w, w/2) from its middle.
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j <= rows; ++j) {
            float reach = 0;
            for (int dc = -1; dc <= 0; ++dc)
                for (int dr = -1; dr <= 0; ++dr) {
                    const WallLook* w = at(i + dc, j + dr);
                    const float flat = w ? platform::flat_side_half(w->mesh) : 0.5f;
                    if (flat < 0.5f) reach = std::max(reach, 1 - (0.5f + flat) * w->scale.x);
                }
            if (reach <= 0) continue;  // no corner turns in there
            reach += under;
            const float x = float(i), z = float(j);
            quad({x, 0, z + reach}, {x + reach, 0, z}, {x, 0, z - reach}, {x - reach, 0, z});
        }
    return ground;
}

}  // namespace

WallMeshes wall_meshes(const std::vector<int>& look, int columns, int rows,
                       const std::vector<WallLook>& looks, Vector3 base, bool seams,
                       float seam_under, std::optional<platform::BlockGrid::Eyes> eyes) {
    WallMeshes out;
    if (looks.empty()) return out;
    // Every block is in the grid, so that each look's mesh knows how its neighbours of
    // other looks stand.
    platform::BlockGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.cells.assign(look.size(), {});
    grid.eyes = eyes;
    for (size_t i = 0; i < look.size(); ++i)
        if (look[i] >= 0) grid.cells[i] = {looks[look[i]].scale.y, looks[look[i]].scale.x};
    for (size_t k = 0; k < looks.size(); ++k) {
        const WallLook& w = looks[k];
        grid.origin = base + Vector3{w.position.x, w.position.y - w.scale.y * 0.5f, w.position.z};
        out.looks.push_back(platform::build_blocks(
            grid, [&](int c, int r) { return look[c * rows + r] == static_cast<int>(k); }, w.mesh));
    }
    if (seams) out.seams = seam_ground(look, columns, rows, looks, base, seam_under);
    return out;
}

}  // namespace level
