// Physics queries and trigger contacts. Box colliders are axis-aligned boxes (a rotated
// object uses the bounds of its rotated box). Colliders without a body are static: they
// live in a dense uniform grid that is rebuilt when the set changes, so a ray walks only the
// cells it crosses; a ray along a grid axis is mostly answered inline from what the grid
// keeps per cell (the face of the first box ahead). Objects with a PhysicsBody move; every physics
// step sweeps each body from where it was to where it is and reports each trigger it entered, in
// path order.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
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
    [[gnu::always_inline]] std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction,
                                                             float max_distance,
                                                             LayerMask mask = kAllLayers) const {
        // Inline for the common case, a ray along a grid axis over an up-to-date grid with no
        // body on the mask (the mower's casts between its moves): no call, and the caller
        // computes only the parts of the hit it reads.
        if (quick_ && changes_seen_ == GameObject::changes() && mask == ahead_mask_) [[likely]] {
            std::optional<RaycastHit> out;
            if (quick_cast<true>(origin, direction, max_distance, mask, out) != Quick::Walk)
                [[likely]]
                return out;
        }
        return raycast_walk(origin.x, origin.y, origin.z, direction.x, direction.y, direction.z,
                            max_distance, mask);
    }

    void physics(float dt) override;
    void set_cell_size(float s);
    // Off: rays along a grid axis take the general cell walk too (the reference the axis
    // walk over the occupancy grid is checked against). On by default.
    void set_axis_walk(bool on) {
        axis_walk_ = on;
        fresh_ = quick_ = false;
    }

    size_t collider_count() const { return colliders_.size() + bodies_.size(); }

  private:
    friend class BoxCollider;
    friend class PhysicsBody;

    struct Entry {
        BoxCollider* collider;
        Bounds bounds;  // cached when enabled (bodies read theirs fresh)
        // Live (enabled, active, not destroyed) when the grid last looked: only live boxes
        // count in the occupancy and the cells' lone boxes.
        bool live = true;
    };
    enum class Quick { Miss, Hit, Walk };
    struct Contact {
        Handle body, trigger;
        friend bool operator==(const Contact&, const Contact&) = default;
    };

    // Something the quick axis cast relies on changed: the grid is built again before the
    // next query.
    void invalidate() {
        grid_dirty_ = true;
        fresh_ = quick_ = false;
    }
    // raycast() past the inline axis case: brings the grid up to date, then the axis walk
    // or the general walk. (The vectors come as floats, each in its own register: the
    // inline caller then keeps no packed copies of them for this call.)
    std::optional<RaycastHit> raycast_walk(float ox, float oy, float oz, float dx, float dy,
                                           float dz, float max_distance, LayerMask mask) const;
    template <int A>
    static float coord(const Vector3& v) {
        if constexpr (A == 0) return v.x;
        if constexpr (A == 1) return v.y;
        if constexpr (A == 2) return v.z;
    }
    // A float's bits (std::bit_cast, which the browser build's library lacks).
    static uint32_t bits_of(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    // floor() for the grid's small coordinates, without a library call.
    static int ifloor(float v) {
        int i = static_cast<int>(v);
        return i - (v < static_cast<float>(i));
    }
    void add(BoxCollider& c);
    void remove(BoxCollider& c);
    void refresh(BoxCollider& c);
    void rebuild_grid() const;
    // Brings the grid, the cells' lone boxes, the occupancy and the bodies' layers up to date
    // with what changed since the last query.
    void update_grid() const;
    // Drops from the cells the boxes that stopped being live (or takes back those live
    // again) since the grid last looked; only their cells are worked out again.
    void update_liveness() const;
    // What the quick axis cast reads of cell (x, y, z) (index c): `e` is its lone live box,
    // or null.
    void set_lone(size_t c, int x, int y, int z, const Entry* e) const;
    // lone_, faces_ and bands_ for the whole grid (the first quick cast after a build).
    void fill_faces() const;
    // The extent along axis `a` of each cell along it (bands_).
    void fill_cell_ranges(int a) const;
    // The ahead_ table for `mask`.
    void fill_ahead(LayerMask mask) const;
    static constexpr float kNothingAhead = std::numeric_limits<float>::infinity();
    // The lone box and the occupancy of cell (x, y, z), from its live boxes.
    void fill_cell(int x, int y, int z) const;
    // Refills the occupancy grid from the cells' live colliders and their layers now.
    void fill_occupancy() const;
    // A fresh mark for "this box was tested already" in one query.
    void next_stamp() const;
    // The general cast: bodies, then the statics' cells along the ray (a unit `dir`).
    void raycast_cells(Vector3 origin, Vector3 dir, float max_distance, LayerMask mask,
                       std::optional<RaycastHit>& out) const;
    // The common axis ray over the statics alone (a grid whose cell size is a power of two
    // and whose lines fit in one word), for a unit `dir` along a grid axis and a mask with
    // no body on it: the first occupied cell on the line holds one box that the ray enters
    // from outside, or nothing is in reach. Walk when the answer needs the full walk
    // (several boxes, a box beside the line or around the origin, anything else).
    // With `Ahead` the first box ahead comes from the ahead_ table (built for ahead_mask_,
    // which `mask` is), else from a bit scan over the line.
    template <bool Ahead>
    [[gnu::always_inline]] Quick quick_cast(Vector3 origin, Vector3 dir, float max_distance,
                                            LayerMask mask, std::optional<RaycastHit>& out) const {
        // The ahead table is only built for a mask with no body on it.
        if (!Ahead && (mask & body_layers_)) return Quick::Walk;
        // By the bits: a unit axis vector is one component of +-1 and two of +-0.
        const uint32_t x = bits_of(dir.x), y = bits_of(dir.y), z = bits_of(dir.z);
        constexpr uint32_t kPlus = 0x3f800000u, kMinus = 0xbf800000u;
        if (((y | z) << 1) == 0) {
            if (x == kPlus) return quick_axis<0, true, Ahead>(origin, dir, max_distance, mask, out);
            if (x == kMinus)
                return quick_axis<0, false, Ahead>(origin, dir, max_distance, mask, out);
        } else if (((x | y) << 1) == 0) {
            if (z == kPlus) return quick_axis<2, true, Ahead>(origin, dir, max_distance, mask, out);
            if (z == kMinus)
                return quick_axis<2, false, Ahead>(origin, dir, max_distance, mask, out);
        } else if (((x | z) << 1) == 0) {
            if (y == kPlus) return quick_axis<1, true, Ahead>(origin, dir, max_distance, mask, out);
            if (y == kMinus)
                return quick_axis<1, false, Ahead>(origin, dir, max_distance, mask, out);
        }
        return Quick::Walk;
    }
    // The same cells, reach and tests as walk_axis, so the answers are the same to the bit.
    template <int A, bool Up, bool Ahead>
    [[gnu::always_inline]] Quick quick_axis(Vector3 origin, Vector3 dir, float max_distance,
                                            LayerMask mask, std::optional<RaycastHit>& out) const {
        constexpr int B = (A + 1) % 3, C = (A + 2) % 3;
        const float inv = cell_inverse_;
        const float oa = coord<A>(origin), ob = coord<B>(origin), oc = coord<C>(origin);
        // The line's cell across: any coordinate past the grid's low edge gives a cell in the
        // grid, and the ray is answered here only when it starts within that cell's extent
        // across, where the faces were worked out for. A ray beside the grid takes the walk.
        const float rb = (ob - coord<B>(grid_min_)) * inv, rc = (oc - coord<C>(grid_min_)) * inv;
        if (!(rb >= 0 && rc >= 0)) [[unlikely]]
            return Quick::Walk;
        const int cb = std::min(static_cast<int>(std::min(counts_[B], rb)), n(B) - 1);
        const int cc = std::min(static_cast<int>(std::min(counts_[C], rc)), n(C) - 1);
        const float* band_b = bands_[B].data() + 2 * cb;
        const float* band_c = bands_[C].data() + 2 * cc;
        if (!(ob >= band_b[0] && ob <= band_b[1] && oc >= band_c[0] && oc <= band_c[1]))
            [[unlikely]]
            return Quick::Walk;
        // The first cell on the line, or the grid's edge when the ray comes in from outside.
        const float ra = (oa - coord<A>(grid_min_)) * inv;
        int ca;
        if (ra < 0) {
            if (!Up) return Quick::Miss;
            ca = 0;
        } else if (ra < counts_[A]) {
            ca = static_cast<int>(ra);
        } else {
            if (Up) return Quick::Miss;
            ca = n(A) - 1;
        }
        const size_t from = static_cast<size_t>(ca * stride(A) + cb * stride(B) + cc * stride(C));
        float face;  // the near face of the first box ahead, NaN or infinite
        size_t c;    // its cell
        if constexpr (Ahead) {
            face = ahead_[A][2 * from + Up];
            c = ahead_cell_[A][2 * from + Up];
        } else {
            // The scan runs to the grid's edge: a box in a cell past walk_axis's last one is
            // more than a cell beyond the reach, and is refused below just as walk_axis stops
            // short.
            const uint64_t bits = occupancy_.template line<A>(cb, cc, mask);
            constexpr uint64_t kAll = ~uint64_t{0};
            const uint64_t ahead = bits & (Up ? kAll << ca : kAll >> (63 - ca));
            if (!ahead) return Quick::Miss;
            const int cell = Up ? std::countr_zero(ahead) : 63 - std::countl_zero(ahead);
            c = from + static_cast<size_t>((cell - ca) * stride(A));
            face = faces_[A][2 * c + Up];
        }
        // Entry along the ray, as the general slab test works it out; the face is NaN where
        // the cell cannot answer alone, infinite where nothing is ahead.
        const float ta = Up ? face - oa : oa - face;
        if (ta > 0.0f && ta <= max_distance && ta < kNothingAhead) [[likely]] {
            const float s = Up ? -1.0f : 1.0f;
            out.emplace(
                RaycastHit{lone_[c], ta, origin + dir * ta,
                           Vector3{A == 0 ? s : 0.0f, A == 1 ? s : 0.0f, A == 2 ? s : 0.0f}});
            return Quick::Hit;
        }
        // Past the reach, and so is the cell's far edge: walk_axis would stop here too.
        if (ta > max_distance) return Quick::Miss;
        return Quick::Walk;
    }
    int n(int a) const { return a == 0 ? nx_ : (a == 1 ? ny_ : nz_); }
    int stride(int a) const { return a == 0 ? 1 : (a == 1 ? nx_ : nxy_); }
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
    mutable uint64_t changes_seen_ = 0;    // GameObject::changes() when the grid last looked
    mutable int nxy_ = 0;                  // cells in one z layer
    mutable float counts_[3] = {0, 0, 0};  // nx_, ny_, nz_ as floats
    // The grid and the bodies' layers are up to date as of changes_seen_.
    mutable bool fresh_ = false;
    // And the grid suits the quick axis cast (a cell size that is a power of two, lines of
    // one word each, the axis walk on).
    mutable bool scan_ok_ = false;
    // And the ahead_ table is built: the inline cast may run (for ahead_mask_).
    mutable bool quick_ = false;
    // Per axis a and cell c, for an axis ray in the cell: faces_[a][2c + 1] the lower face
    // along a of the cell's lone live box (rays going up a), [2c] its upper face (rays going
    // down). NaN unless that face answers the ray alone: a lone live box, the face no
    // further than the cell's far edge, and the box covering the cell's extent across (so
    // a ray starting within that extent meets it).
    mutable std::vector<float> faces_[3];
    mutable std::vector<BoxCollider*> lone_;  // per cell: its lone live box, or null
    mutable bool faces_ready_ = false;        // lone_, faces_ and bands_ fit the grid
    // Per axis, each cell's extent along it: bands_[a][2k] .. bands_[a][2k + 1].
    mutable std::vector<float> bands_[3];
    // For rays on ahead_mask_ (one mask with no body on it, the first the quick cast met
    // since the grid last changed; 0 for none): per axis a, cell c and way (as faces_), the
    // face of the first cell at or past c along a that holds a box on the mask, infinite
    // where there is none, and that cell (ahead_cell_).
    mutable LayerMask ahead_mask_ = 0;
    mutable std::vector<float> ahead_[3];
    mutable std::vector<uint32_t> ahead_cell_[3];
    // Layers of the body objects' colliders: an axis ray whose mask misses them all needs
    // no body tests.
    mutable LayerMask body_layers_ = 0;
    mutable bool bodies_dirty_ = true;
};

}  // namespace platform
