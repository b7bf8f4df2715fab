// The render model: cameras, materials with named colour properties, mesh renderers and
// the meshes they draw. Nothing here talks to a device; a backend reads the model and draws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/system.h"

namespace platform {

class Engine;

class Camera : public Component {
  public:
    float field_of_view = 60;  // vertical, in degrees
    float near_plane = 0.1f, far_plane = 500;
    Color background{0.55f, 0.8f, 0.95f, 1};
    Color background_bottom{0.85f, 0.95f, 0.85f, 1};  // a vertical gradient to the top colour

    // The first active, enabled camera of the running scenes, or nullptr.
    static Camera* main();
};

// A set of named colours shared by every renderer that uses it. "_Color" is the main colour.
class Material {
  public:
    static constexpr const char* kMainColor = "_Color";
    static constexpr const char* kTintColor = "_TintColor";

    explicit Material(std::string name = "Default", Color main = Color::white());
    // The material of renderers that were given none. Shared: tinting it tints them all.
    static const std::shared_ptr<Material>& default_material();

    const std::string& name() const { return name_; }
    Color color() const { return get_color(kMainColor); }
    void set_color(Color c) { set_color(kMainColor, c); }
    // A colour never set reads as white.
    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, Color c);
    bool has_color(std::string_view property) const;

    float shininess = 0.3f;  // 0 matte .. 1 glossy
    bool unlit = false;      // drawn in its colour without lighting (effects)

  private:
    std::string name_;
    std::vector<std::pair<std::string, Color>> colors_;  // a handful at most
};

// Spikes: a jittered grid of thin upright spikes on a square cover on the bottom face.
// BandedTile: a thin tile on the bottom face whose top is two bands with their normals tilted
// apart, so lighting shades the bands differently. Both are made at their true height: draw
// them with a y scale of 1.
enum class MeshKind { Cube, Sphere, Disc, Cylinder, RoundedBox, Spikes, BandedTile };
inline constexpr int kMeshKindCount = 7;
static_assert(static_cast<int>(MeshKind::BandedTile) + 1 == kMeshKindCount, "one slot per kind");

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;  // triangles
    size_t triangle_count() const { return indices.size() / 3; }
};

// Unit-sized, centred meshes, kept low-poly on purpose: frame time under software rendering
// follows the triangle count. A disc lies in the xz-plane facing up; a cylinder stands on y;
// a rounded box is open at the bottom.
MeshData build_mesh(MeshKind kind, int segments = 16);
// The segments renderers build each kind with: hundreds of rounded boxes and other instances
// share a frame, so they are kept coarse; at phone size nobody sees more.
int drawn_segments(MeshKind kind);

// A grid of blocks standing on the ground, such as the walls of a board: at most one block
// per cell, a mesh of build_mesh scaled to the cell's width across and its height.
struct BlockGrid {
    struct Block {
        float height = 0;  // 0: no block in that cell
        float width = 1;   // under 1 leaves a seam to the next cell
    };
    int columns = 0, rows = 0;
    std::vector<Block> cells;  // [column * rows + row]
    Vector3 origin;            // where the middle of cell (0, 0) meets the ground
    Block at(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return {};
        return cells[static_cast<size_t>(column) * rows + row];
    }
};

// The blocks of `grid` in the cells `pick(column, row)` names, as one mesh in the grid's
// space: `kind` (Cube or RoundedBox, as renderers draw it), its normals turned as a
// renderer's model matrix would turn them, so that it looks as one renderer per block would.
// Left out is what no view from above the ground sees: bottoms, and the side of a block a cell or
// more across that meets one at least as tall and as wide (a narrower one leaves a seam, through
// which both sides show). Tops stay one per block: lighting is worked out at the corners,
// and a top shared by many blocks would light them otherwise.
MeshData build_blocks(const BlockGrid& grid, const std::function<bool(int, int)>& pick,
                      MeshKind kind);

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

// What there is to draw: every enabled renderer, particle effect and trail on an active
// object, kept up to date by their enable and disable calls so a frame never searches the
// scene. Order within a list means nothing.
class RenderList : public System {
  public:
    static RenderList& of(Engine& engine);
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;

    // Each listed component remembers its place, so leaving is a swap with the last.
    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        if (item->render_slot_ >= 0) return;
        item->render_slot_ = static_cast<int>(list.size());
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, T* item) {
        int i = item->render_slot_;
        if (i < 0) return;
        list[i] = list.back();
        list[i]->render_slot_ = i;
        list.pop_back();
        item->render_slot_ = -1;
    }
};

// The place of a component in its RenderList list (-1: not listed).
struct RenderListed {
    int render_slot_ = -1;
};

class MeshRenderer : public Component, public RenderListed {
  public:
    MeshKind mesh = MeshKind::Cube;
    // A mesh of the caller's own (such as build_blocks makes), drawn instead of `mesh` while
    // set, in the turn `mesh` is drawn in. The renderer reads it once, when first drawn: to
    // change it, set another.
    std::shared_ptr<const MeshData> custom_mesh;
    std::shared_ptr<Material> shared_material = Material::default_material();
    bool casts_shadow = false;  // a soft contact shadow under the object

    // The renderer's own copy of its material, made from the shared one on first use: writes
    // through it change this object only.
    Material& material();
    bool has_own_material() const { return static_cast<bool>(own_); }
    // The material that is drawn: the own copy if there is one, else the shared one.
    const Material& drawn_material() const { return own_ ? *own_ : *shared_material; }

    void on_enable() override;
    void on_disable() override;

  private:
    std::shared_ptr<Material> own_;
};

}  // namespace platform
