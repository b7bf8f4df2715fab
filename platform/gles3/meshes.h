// Meshes on the GPU: one of each built-in kind, drawn instanced, and the meshes of the
// game's own uploaded on first use and freed once nobody holds them any more.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace platform::gles3 {

constexpr int kMeshKinds = kMeshKindCount;

// One drawn copy of a mesh, as the mesh program's per-instance inputs read it.
struct Instance {
    float model[16];
    float color[4];
    float shine = 0;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
    GLsizei index_count = 0;
};

// A mesh of the caller's own on the GPU, and the mesh it was made from (told apart from a
// new one at a reused address by the weak reference, as pictures are). `lo`..`hi` bound it.
// Its triangles are sorted into pieces by where they lie across x and z, each a stretch of
// the index buffer with bounds of its own: a redraw of part of the screen draws only the
// pieces there, not the vertices of a whole board.
struct GpuCustomMesh {
    struct Piece {
        GLsizei first = 0, count = 0;  // indices
        Vector3 lo, hi;
    };
    std::weak_ptr<const MeshData> source;
    GpuMesh gpu;
    uint64_t serial = 0;  // new for every upload: what the frame comparison knows it by
    Vector3 lo, hi;
    std::vector<Piece> pieces;
};

class Meshes {
  public:
    // Uploads a mesh of every built-in kind; needs a current GL context.
    void init();
    const GpuMesh& of(int kind) const { return kinds_[kind]; }
    const GpuMesh& of(MeshKind kind) const { return kinds_[static_cast<int>(kind)]; }
    // The GPU copy of a mesh of the caller's own, uploaded on first use.
    const GpuCustomMesh& custom(const std::shared_ptr<const MeshData>& m);
    // Frees the copies of meshes nobody holds any more.
    void free_unused();

  private:
    std::array<GpuMesh, kMeshKinds> kinds_;
    // Freed one by one as nobody holds their meshes any more, like pictures.
    std::unordered_map<const MeshData*, GpuCustomMesh> custom_;
    uint64_t uploads_ = 0;
};

}  // namespace platform::gles3
