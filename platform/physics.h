// Physics queries and trigger contacts. Box colliders are axis-aligned boxes (a rotated
// object uses the bounds of its rotated box). Colliders without a body are static: they
// live in a dense uniform grid that is rebuilt when the set changes, so a ray walks only the
// cells it crosses. Objects with a PhysicsBody move; every physics step sweeps each body from
// where it was to where it is and reports each trigger it entered, in path order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/occupancy_grid.h"
#include "platform/system.h"

namespace platform {

class Engine;
class PhysicsWorld;

struct Bounds {
    Vector3 min, max;
    bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool contains(Vector3 p) const {
        return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y && p.z > min.z &&
               p.z < max.z;
    }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
};

// A bit per layer; layers are 0..31.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask layer_bit(int layer) {
    return 1u << layer;
}

class BoxCollider : public Component {
  public:
    Vector3 center{};
    Vector3 size{1, 1, 1};
    bool is_trigger = false;

    // World bounds now, from the transform.
    Bounds world_bounds() const;
    // A static collider keeps the bounds it had when it was enabled; call this after
    // moving one.
    void refresh();

    void on_enable() override;
    void on_disable() override;
    // A static one reads its bounds again before the next query, once it has been placed.
    void on_rearm() override;

  private:
    friend class PhysicsWorld;
    int index_ = -1;  // position in the world's list while enabled
    bool on_body_ = false;
    bool moved_ = false;  // its cached bounds are to be read again
};

// Marks an object as one that moves and raises trigger contacts.
class PhysicsBody : public Component {
  public:
    void on_enable() override;
    void on_disable() override;
    void on_rearm() override { has_previous_ = false; }  // no sweep from where it was

  private:
    friend class PhysicsWorld;
    bool has_previous_ = false;
    Vector3 previous_{};
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    float distance = 0;
    Vector3 point{};
    Vector3 normal{};
};

class PhysicsWorld : public System {
  public:
    // The engine's physics world, added on first use.
    static PhysicsWorld& of(Engine& engine);

    // The nearest enabled collider on `mask` that the ray reaches within `max_distance`.
    // A collider that contains the origin is not hit, nor one the ray starts on the surface of
    // and leaves at once.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float max_distance,
                                      LayerMask mask = kAllLayers) const;

    void physics(float dt) override;
    void set_cell_size(float s);
    // Off: rays along a grid axis take the general cell walk too (the reference the axis
    // walk over the occupancy grid is checked against). On by default.
    void set_axis_walk(bool on) { axis_walk_ = on; }

    size_t collider_count() const { return colliders_.size() + bodies_.size(); }

  private:
    friend class BoxCollider;
    friend class PhysicsBody;

    struct Entry {
        BoxCollider* collider;
        Bounds bounds;  // cached when enabled (bodies read theirs fresh)
    };
    struct Contact {
        Handle body, trigger;
        friend bool operator==(const Contact&, const Contact&) = default;
    };

    void add(BoxCollider& c);
    void remove(BoxCollider& c);
    void refresh(BoxCollider& c);
    void rebuild_grid() const;
    // Refills the occupancy grid from the cells' colliders and their layers now.
    void fill_occupancy() const;
    // A fresh mark for "this box was tested already" in one query.
    void next_stamp() const;
    // The general cast: bodies, then the statics' cells along the ray (a unit `dir`).
    void raycast_cells(Vector3 origin, Vector3 dir, float max_distance, LayerMask mask,
                       std::optional<RaycastHit>& out) const;
    // The cast of a ray along a grid axis over the statics alone; false when `dir` is not
    // a unit vector along an axis.
    bool cast_along_axis(Vector3 origin, Vector3 dir, float max_distance, LayerMask mask,
                         std::optional<RaycastHit>& out) const;
    // The walk of a ray along grid axis A (what the mower casts): from occupied cell to
    // occupied cell of the ray's layers on one line, a one-dimensional test per box there.
    // `sign` is the ray's direction on the axis. Updates `best`/`hit`/`entry_axis` when it
    // finds something nearer.
    template <int A>
    void walk_axis(Vector3 origin, float sign, LayerMask mask, float& best, BoxCollider*& hit,
                   int& entry_axis) const;
    bool is_body(const BoxCollider& c) const;
    void sweep(PhysicsBody& body, std::vector<Contact>& now_touching);
    // The grid cells the bounds touch, inclusive. Stored boxes take their upper faces as
    // open, so a unit box on a unit grid sits in one cell, not eight.
    struct Span {
        int x0, x1, y0, y1, z0, z1;
    };
    Span cell_span(const Bounds& b, bool open_max) const;
    template <class F>
    void for_span(const Span& s, F&& f) const;
    // Calls f(cell) for each grid cell the bounds touch.
    template <class F>
    void for_cells(const Bounds& b, bool open_max, F&& f) const;

    // Enabled colliders: static ones in the grid, those on body objects apart; a collider's
    // index_ is its place in its list.
    std::vector<Entry> colliders_;
    std::vector<BoxCollider*> bodies_;
    // Objects with an enabled PhysicsBody: a handful, so a scan beats a component search.
    std::vector<Handle> body_objects_;
    std::vector<Contact> contacts_;
    float cell_size_ = 1.0f;
    bool axis_walk_ = true;

    // Grid of static colliders, in compressed rows: cell c holds
    // cell_items_[cell_start_[c] .. cell_start_[c + 1]).
    mutable bool grid_dirty_ = true;
    mutable bool any_moved_ = false;  // some static collider's bounds are to be read again
    mutable Vector3 grid_min_{};
    mutable float cell_inverse_ = 0;  // 1 / cell size where that is exact, else 0
    mutable int nx_ = 0, ny_ = 0, nz_ = 0;
    mutable std::vector<uint32_t> cell_start_;
    mutable std::vector<uint32_t> cell_items_;
    mutable std::vector<uint32_t>
        seen_;  // per-collider stamp, so a box in many cells is tested once
    mutable uint32_t stamp_ = 0;
    // Each static collider's cells (parallel to colliders_), worked out again only when its
    // bounds or the grid's size and place changed: span_serial_[i] == grid_serial_.
    mutable std::vector<Span> spans_;
    mutable std::vector<uint32_t> span_serial_;
    mutable uint32_t grid_serial_ = 1;
    mutable std::vector<uint32_t> fill_;  // rebuild scratch: next free item per cell
    // The grid's cells by layer, filled with the grid and again when any layer changes.
    mutable OccupancyGrid occupancy_;
    mutable uint64_t occupancy_layer_changes_ = 0;
};

}  // namespace platform
