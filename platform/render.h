// The render model: cameras, materials with named colour properties, mesh renderers and
// the meshes they draw. Nothing here talks to a device; a backend reads the model and draws.
#pragma once

#include <algorithm>
#include <cstdint>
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
