// Physics queries and trigger contacts. Box colliders are axis-aligned boxes (a rotated
// object uses the bounds of its rotated box). Colliders without a body are static: they keep
// the bounds they had when enabled and sit in a uniform grid, built again when they change,
// so a ray walks only the cells it crosses and a sweep looks only at the cells it covers.
// Objects with a PhysicsBody move; every physics step sweeps each body from where it was to
// where it is and reports each trigger it entered, in path order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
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

    // The grid cells a box touches, inclusive.
    struct Span {
        int x0, x1, y0, y1, z0, z1;
    };

    void add(BoxCollider& c);
    void remove(BoxCollider& c);
    void refresh(BoxCollider& c);
    // Reads again the bounds of the static colliders rearmed since the last look, and
    // builds the grid again if anything changed.
    void update_grid() const;
    void rebuild_grid() const;
    // A stored box takes its upper faces as open, so a unit box on a unit grid sits in one
    // cell, not eight.
    Span cell_span(const Bounds& b, bool open_max) const;
    // Calls f(c) for each cell c of the span.
    template <class F>
    void for_span(const Span& s, F&& f) const;
    // A fresh mark for "this collider was tested already" in one query.
    void next_stamp() const;
    bool is_body(const BoxCollider& c) const;
    void sweep(PhysicsBody& body, std::vector<Contact>& now_touching);

    // Enabled colliders: static ones and those on body objects apart; a collider's index_
    // is its place in its list.
    mutable std::vector<Entry> colliders_;
    std::vector<BoxCollider*> bodies_;
    // Objects with an enabled PhysicsBody: a handful, so a scan beats a component search.
    std::vector<Handle> body_objects_;
    std::vector<Contact> contacts_;
    mutable bool any_moved_ = false;  // some static collider's bounds are to be read again

    // The grid of static colliders: cell c holds the indices
    // cell_items_[cell_start_[c] .. cell_start_[c + 1]).
    mutable bool grid_dirty_ = true;
    mutable Vector3 grid_min_{};
    mutable float cell_size_ = 1.0f;
    mutable int nx_ = 0, ny_ = 0, nz_ = 0;
    mutable std::vector<uint32_t> cell_start_, cell_items_;
    mutable std::vector<uint32_t> seen_;  // per collider, so a box in many cells is tested once
    mutable uint32_t stamp_ = 0;
};

}  // namespace platform
