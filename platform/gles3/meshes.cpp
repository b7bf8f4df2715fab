// Mesh upload: vertex and index buffers, the instance buffer's layout, and a custom mesh's
// triangles sorted into pieces across the ground.
#include "platform/gles3/meshes.h"

#include <algorithm>

namespace platform::gles3 {
namespace {

// Turns mesh data in memory into vertex arrays and their buffers, so it needs a current GL context
// throughout. Built-in kinds are uploaded in one pass; a mesh of the caller's own is looked up by
// address, and uploaded when its entry is new or belongs to another mesh. Both ways end in the
// same upload step, which sets up the instance attributes but gives their buffer no storage.
// Entries stay until a sweep finds their source mesh gone.
constexpr int kPiecesAcross = 8;  // a custom mesh is cut into at most 8 x 8 pieces

// The names in `g` keep their old values, so the caller resets or erases the entry afterwards.
void delete_mesh(const GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    GLuint buffers[] = {g.vbo, g.ebo, g.instances};
    glDeleteBuffers(3, buffers);
}

// The vertices of `d`, drawn by `indices` (d's own or an order of them).
void upload_mesh(GpuMesh& g, const MeshData& d, const std::vector<uint32_t>& indices) {
    // Position and normal interleaved, six floats a vertex; there must be a normal for every
    // position.
    std::vector<float> v;
    for (size_t i = 0; i < d.positions.size(); ++i)
        v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, d.normals[i].x,
                           d.normals[i].y, d.normals[i].z});
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.ebo);
    // The vertex array records this binding, so it has to be bound while the index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                 GL_STATIC_DRAW);
    g.index_count = static_cast<GLsizei>(indices.size());
    glGenBuffers(1, &g.instances);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    // Follows the field order of Instance: locations 2 to 5 take the matrix, 6 the colour at byte
    // 64, 7 the single shine float at byte 80.
    for (int c = 0; c < 6; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(2 + c, c < 5 ? 4 : 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(c * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + c, 1);
    }
    glBindVertexArray(0);
}

}  // namespace

void Meshes::init() {
    for (int k = 0; k < kMeshKinds; ++k) {
        MeshKind kind = static_cast<MeshKind>(k);
        const MeshData m = build_mesh(kind, drawn_segments(kind));
        upload_mesh(kinds_[k], m, m.indices);
    }
}

const GpuCustomMesh& Meshes::custom(const std::shared_ptr<const MeshData>& m) {
    auto [it, added] = custom_.try_emplace(m.get());
    GpuCustomMesh& g = it->second;
    // Neither owner ordering before the other means the same control block. The weak reference
    // keeps that block alive, so a new mesh at the same address compares as different.
    if (!added && !g.source.owner_before(m) && !m.owner_before(g.source)) return g;
    // New, or a new mesh where a freed one was.
    if (!added) {
        delete_mesh(g.gpu);
        g = {};
    }
    g.source = m;
    g.serial = ++uploads_;
    auto grow = [](Vector3& lo, Vector3& hi, Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    g.lo = g.hi = m->positions.empty() ? Vector3{} : m->positions.front();
    for (Vector3 p : m->positions)
        grow(g.lo, g.hi, p);
    // Each triangle goes to the piece its middle falls in.
    const float w = std::max(g.hi.x - g.lo.x, 1e-3f), d = std::max(g.hi.z - g.lo.z, 1e-3f);
    std::vector<std::vector<uint32_t>> bins(kPiecesAcross * kPiecesAcross);
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        Vector3 c = (m->positions[m->indices[t]] + m->positions[m->indices[t + 1]] +
                     m->positions[m->indices[t + 2]]) *
                    (1.0f / 3);
        // With x from 0 to 16, a middle at 5 gives 2.5, so column 2; one at 16 gives 8, clamped to
        // 7.
        int i =
            std::clamp(static_cast<int>((c.x - g.lo.x) / w * kPiecesAcross), 0, kPiecesAcross - 1);
        int k =
            std::clamp(static_cast<int>((c.z - g.lo.z) / d * kPiecesAcross), 0, kPiecesAcross - 1);
        bins[i * kPiecesAcross + k].insert(bins[i * kPiecesAcross + k].end(),
                                           m->indices.begin() + t, m->indices.begin() + t + 3);
    }
    std::vector<uint32_t> sorted;
    sorted.reserve(m->indices.size());
    for (const auto& bin : bins) {
        if (bin.empty()) continue;
        GpuCustomMesh::Piece piece;
        piece.first = static_cast<GLsizei>(sorted.size());
        piece.count = static_cast<GLsizei>(bin.size());
        // Bounds come from the vertices, not the grid cell, as triangles can reach past their
        // cell.
        piece.lo = piece.hi = m->positions[bin.front()];
        for (uint32_t v : bin)
            grow(piece.lo, piece.hi, m->positions[v]);
        g.pieces.push_back(piece);
        sorted.insert(sorted.end(), bin.begin(), bin.end());
    }
    upload_mesh(g.gpu, *m, sorted);
    return g;
}

void Meshes::free_unused() {
    for (auto it = custom_.begin(); it != custom_.end();) {
        // Erasing ends the references custom() returned for this mesh.
        if (it->second.source.expired()) {
            delete_mesh(it->second.gpu);
            it = custom_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gles3
