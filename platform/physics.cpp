// Ray casts over a dense grid of static boxes, and swept trigger contacts of bodies.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"

namespace platform {
namespace {

// Answers ray casts and reports trigger entries for box colliders. Static boxes are listed by cell
// of a uniform grid that is brought up to date when a query or physics step next needs it;
// colliders on an object with an enabled PhysicsBody stay out of it and are kept in a plain list.
// A cast starts in raycast_walk, tries a quick lookup where the grid allows one, and otherwise
// goes through cells in raycast_cells. physics() sweeps the bodies through the same cells.
// colliders_, spans_ and span_serial_ run in parallel, and a static collider's index_ is its place
// in all three.
constexpr float kInf = std::numeric_limits<float>::infinity();

float axis(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Entry of the ray origin + t * dir into the box, for t in [0, t_max]; `inv` holds
// 1 / dir per axis (infinite on a zero axis). The axis of entry goes into `entry_axis`
// (-1 when the origin is on or in the box).
bool slab(const Bounds& b, Vector3 origin, Vector3 dir, Vector3 inv, float t_max, float& t_hit,
          int& entry_axis) {
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float iv[3] = {inv.x, inv.y, inv.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    float t0 = 0.0f, t1 = t_max;
    entry_axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray that does not move on this axis lies between the two faces for its whole length or
        // misses the box. Skipping the axis also avoids 0 * infinity, which is NaN, when the
        // origin is exactly on a face.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - o[i]) * iv[i], tb = (hi[i] - o[i]) * iv[i];
        if (ta > tb) std::swap(ta, tb);
        // t0 keeps the latest entry and t1 the earliest exit. From x = -2 going up x, a box from 1
        // to 3 gives ta = 3 and tb = 5; with t_max = 2, t1 stays 2 and the box is out of reach. A
        // tie keeps the lower axis as the entry.
        if (ta > t0) {
            t0 = ta;
            entry_axis = i;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    t_hit = t0;
    return true;
}

Vector3 inverse(Vector3 d) {
    auto inv = [](float v) { return v != 0.0f ? 1.0f / v : kInf; };
    return {inv(d.x), inv(d.y), inv(d.z)};
}

Bounds grow(const Bounds& b, Vector3 by) {
    return {b.min - by, b.max + by};
}

}  // namespace

// --- Components -------------------------------------------------------------------------

Bounds BoxCollider::world_bounds() const {
    const Transform& t = transform();
    Vector3 c = t.transform_point(center);
    Vector3 h = Vector3::scale(t.lossy_scale(), size) * 0.5f;
    // A negative scale would otherwise swap min and max.
    h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    Quaternion r = t.rotation();
    // For example, half sizes (2, 1, 1) turned 90 degrees about z give the half axes (0, 2, 0),
    // (-1, 0, 0) and (0, 0, 1), so h becomes (1, 2, 1). At other angles the result is larger than
    // the box itself.
    if (!(r == Quaternion::identity())) {
        // Bounds of the rotated box: sum of the rotated half axes, component-wise.
        Vector3 ax = r * Vector3{h.x, 0, 0}, ay = r * Vector3{0, h.y, 0},
                az = r * Vector3{0, 0, h.z};
        h = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
             std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
             std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    }
    return {c - h, c + h};
}

void BoxCollider::on_enable() {
    PhysicsWorld::of(engine()).add(*this);
}
void BoxCollider::on_disable() {
    PhysicsWorld::of(engine()).remove(*this);
}
void BoxCollider::on_rearm() {
    // A collider on a body needs nothing here: casts and sweeps work out its bounds afresh each
    // time.
    if (index_ < 0 || on_body_) return;
    // Read when the grid is next needed: the object is placed after its components rearm.
    moved_ = true;
    PhysicsWorld& w = PhysicsWorld::of(engine());
    // rebuild_grid() steps over serial 0 when it wraps, so this makes it work out the box's cells
    // again even when the grid keeps its shape.
    w.span_serial_[index_] = 0;
    w.any_moved_ = true;
    w.invalidate();
}
void BoxCollider::refresh() {
    if (index_ >= 0) PhysicsWorld::of(engine()).refresh(*this);
}

void PhysicsBody::on_enable() {
    // The first sweep after enabling starts where the body then is, so a move made while it was
    // disabled is not swept.
    has_previous_ = false;
    // Must come before the refreshes: each one adds its collider again, and add() asks is_body(),
    // which searches this list. In the other order the colliders would stay in the grid.
    PhysicsWorld::of(engine()).body_objects_.push_back(game_object().handle());
    for (BoxCollider* c : game_object().get_components<BoxCollider>())
        c->refresh();
}
void PhysicsBody::on_disable() {
    auto& bodies = PhysicsWorld::of(engine()).body_objects_;
    auto it = std::find(bodies.begin(), bodies.end(), game_object().handle());
    // Erased before the refreshes, so that the colliders go back to the grid. Only one entry goes:
    // an object with a second enabled body is still listed and its colliders stay body colliders.
    if (it != bodies.end()) bodies.erase(it);
    for (BoxCollider* c : game_object().get_components<BoxCollider>())
        c->refresh();
}

// --- World ------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    // The first caller creates the world; later callers find it among the engine's systems.
    return static_cast<PhysicsWorld&>(engine.add_system(std::make_unique<PhysicsWorld>()));
}

void PhysicsWorld::set_cell_size(float s) {
    // NaN fails this comparison too. The value is a lower bound rather than a fixed size:
    // rebuild_grid() doubles it for widely spread boxes and does not bring it back down.
    MM_CHECK(s > 0.0f, "cell size must be positive");
    cell_size_ = s;
    invalidate();
}

bool PhysicsWorld::is_body(const BoxCollider& c) const {
    Handle o = c.game_object().handle();
    return std::find(body_objects_.begin(), body_objects_.end(), o) != body_objects_.end();
}

void PhysicsWorld::add(BoxCollider& c) {
    MM_CHECK(c.index_ < 0, "collider added twice");
    // Recorded because remove() must know which list index_ points into, and by then body_objects_
    // may already say something else.
    c.on_body_ = is_body(c);
    if (c.on_body_) {
        c.index_ = static_cast<int>(bodies_.size());
        bodies_.push_back(&c);
        bodies_dirty_ = true;
        // The grid does not hold this box and stays as it is. Clearing fresh_ makes the next cast
        // run update_grid(), which collects the layers of the bodies again.
        fresh_ = quick_ = false;
        return;
    }
    c.index_ = static_cast<int>(colliders_.size());
    c.moved_ = false;
    colliders_.push_back({&c, c.world_bounds()});
    spans_.push_back({});
    // 0 means that the empty span just added still has to be worked out.
    span_serial_.push_back(0);
    invalidate();
}

void PhysicsWorld::remove(BoxCollider& c) {
    if (c.index_ < 0) return;
    size_t i = static_cast<size_t>(c.index_);
    if (c.on_body_) {
        // The last entry fills the gap, so removal takes constant time but changes the order, and
        // the moved collider needs its new index.
        bodies_[i] = bodies_.back();
        bodies_[i]->index_ = static_cast<int>(i);
        bodies_.pop_back();
        bodies_dirty_ = true;
        fresh_ = quick_ = false;
    } else {
        colliders_[i] = colliders_.back();
        colliders_[i].collider->index_ = static_cast<int>(i);
        colliders_.pop_back();
        // A span depends on the box and the grid, not on the place in the list, so it moves along
        // with its serial and stays usable.
        spans_[i] = spans_.back();
        spans_.pop_back();
        span_serial_[i] = span_serial_.back();
        span_serial_.pop_back();
        invalidate();
    }
    // Must come last: when c is the final entry, the swap above has just written an index back
    // into c itself.
    c.index_ = -1;
}

void PhysicsWorld::refresh(BoxCollider& c) {
    // This is how a collider crosses between grid and body list: remove() goes by the old
    // on_body_, then add() works out the new one. A collider not in the world is simply added.
    remove(c);
    add(c);
}

void PhysicsWorld::next_stamp() const {
    // A new stamp makes the marks in seen_ stale without clearing the array. After a wrap, old
    // marks could equal a new stamp and hide boxes from a query, hence the fill.
    if (++stamp_ == 0) {  // wrapped: start the stamps afresh
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
}

PhysicsWorld::Span PhysicsWorld::cell_span(const Bounds& b, bool open_max) const {
    // Grid coordinates are clamped to just outside the grid before they become integers, so
    // a box far away cannot overflow the conversion.
    auto rel = [&](float v, float lo, int n) {
        return std::clamp((v - lo) / cell_size_, -1.0f, static_cast<float>(n) + 1.0f);
    };
    auto lo_cell = [&](float v, float lo, int n) {
        // A box wholly outside the grid still gets border cells. The sweep can take these as
        // candidates because it tests the boxes exactly afterwards.
        return std::clamp(ifloor(rel(v, lo, n)), 0, n - 1);
    };
    auto hi_cell = [&](float v, float lo, int n, int first) {
        // With cells of size 2 from 0, a box ending at 4 has r = 2: open gives cell 1, closed
        // gives cell 2. The grid is filled with open ends, so a box is not listed in a cell it
        // only touches at its max. Clamping to `first` keeps one cell for a flat box, whose open
        // end would come before its start.
        float r = rel(v, lo, n);
        int i = open_max ? -ifloor(-r) - 1 : ifloor(r);  // ceil(r) - 1 or floor(r)
        return std::clamp(i, first, n - 1);
    };
    Span s;
    s.x0 = lo_cell(b.min.x, grid_min_.x, nx_), s.x1 = hi_cell(b.max.x, grid_min_.x, nx_, s.x0);
    s.y0 = lo_cell(b.min.y, grid_min_.y, ny_), s.y1 = hi_cell(b.max.y, grid_min_.y, ny_, s.y0);
    s.z0 = lo_cell(b.min.z, grid_min_.z, nz_), s.z1 = hi_cell(b.max.z, grid_min_.z, nz_, s.z0);
    return s;
}

template <class F>
void PhysicsWorld::for_span(const Span& s, F&& f) const {
    // x runs fastest, then y, then z. Loops elsewhere that count cells with a plain ++c rely on
    // this same order.
    for (int z = s.z0; z <= s.z1; ++z)
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                f((z * ny_ + y) * nx_ + x);
}

template <class F>
void PhysicsWorld::for_cells(const Bounds& b, bool open_max, F&& f) const {
    for_span(cell_span(b, open_max), f);
}

void PhysicsWorld::rebuild_grid() const {
    grid_dirty_ = false;
    if (any_moved_) {
        any_moved_ = false;
        // Bounds of rearmed boxes are read only now, once the objects have been placed; the other
        // entries keep their stored bounds.
        for (Entry& e : const_cast<std::vector<Entry>&>(colliders_))
            if (e.collider->moved_) {
                e.collider->moved_ = false;
                e.bounds = e.collider->world_bounds();
            }
    }
    // Anything destroyed, hidden or moved to another layer from here on is seen by the next
    // query's look.
    changes_seen_ = GameObject::changes();
    // Sized for the current boxes. With stamp_ at 0 the next query takes stamp 1, which matches
    // none of the zeros.
    seen_.assign(colliders_.size(), 0);
    stamp_ = 0;
    // Inside out on purpose, so the first box replaces both corners.
    Bounds all{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
    size_t statics = 0;
    for (const Entry& e : colliders_) {
        ++statics;
        all.min = {std::min(all.min.x, e.bounds.min.x), std::min(all.min.y, e.bounds.min.y),
                   std::min(all.min.z, e.bounds.min.z)};
        all.max = {std::max(all.max.x, e.bounds.max.x), std::max(all.max.y, e.bounds.max.y),
                   std::max(all.max.z, e.bounds.max.z)};
    }
    if (statics == 0) {
        // Zero cells is the sign for "no statics": casts and sweeps check nx_ > 0 before they read
        // the cell tables. It also makes the next filled grid differ from this one, so that all
        // spans are worked out then.
        nx_ = ny_ = nz_ = 0;
        cell_start_.assign(1, 0);
        cell_items_.clear();
        faces_ready_ = false;
        fill_occupancy();
        return;
    }
    // Grow the cells when the boxes are spread so far apart that the grid would be huge.
    const double max_cells = 64.0 * static_cast<double>(statics) + 4096.0;
    auto dims = [&](float cs, int& x, int& y, int& z) {
        // At least one cell on each axis, also when all boxes lie in one plane.
        x = std::max(1, static_cast<int>(std::ceil((all.max.x - all.min.x) / cs)));
        y = std::max(1, static_cast<int>(std::ceil((all.max.y - all.min.y) / cs)));
        z = std::max(1, static_cast<int>(std::ceil((all.max.z - all.min.z) / cs)));
        return static_cast<double>(x) * y * z;
    };
    const int was[3] = {nx_, ny_, nz_};
    const float was_size = cell_size_;
    // 100 boxes allow 64 * 100 + 4096 = 10496 cells. A spread of 400 x 10 x 400 with cells of 1
    // wants 1,600,000; sizes 2 and 4 give 200,000 and 30,000, and size 8 gives 50 * 2 * 50 =
    // 5,000, which fits. The product is a double because it could overflow an int.
    while (dims(cell_size_, nx_, ny_, nz_) > max_cells)
        const_cast<float&>(cell_size_) *= 2.0f;
    // The same grid as last time: the boxes that did not change keep their cells.
    if (!(grid_min_ == all.min) || was[0] != nx_ || was[1] != ny_ || was[2] != nz_ ||
        was_size != cell_size_) {
        // Raising the serial makes every stored span stale at once. While it stands, only boxes
        // whose own serial was zeroed, the added and the rearmed ones, are worked out again below.
        if (++grid_serial_ == 0) {  // wrapped: 0 marks a span never worked out
            std::fill(span_serial_.begin(), span_serial_.end(), 0);
            grid_serial_ = 1;
        }
    }
    grid_min_ = all.min;
    nxy_ = nx_ * ny_;
    counts_[0] = static_cast<float>(nx_), counts_[1] = static_cast<float>(ny_),
    counts_[2] = static_cast<float>(nz_);
    int exponent;
    // frexp gives exactly 0.5 only for powers of two, whose reciprocal is exact: size 4 is 0.5 *
    // 2^3 and stores 0.25. Size 3 is 0.75 * 2^2 and stores 0, which makes walk_axis divide and
    // turns scan_ok_ off.
    cell_inverse_ = std::frexp(cell_size_, &exponent) == 0.5f ? 1.0f / cell_size_ : 0.0f;

    size_t ncells = static_cast<size_t>(nx_) * ny_ * nz_;
    // A counting sort puts the lists of all cells into one array. Counts are stored one place up,
    // then summed: cells with 2, 0 and 1 boxes go from 0 2 0 1 to 0 2 2 3. The boxes of cell c are
    // the items from cell_start_[c] up to, but not including, cell_start_[c + 1].
    cell_start_.assign(ncells + 1, 0);
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (span_serial_[i] != grid_serial_) {
            spans_[i] = cell_span(colliders_[i].bounds, true);
            span_serial_[i] = grid_serial_;
        }
        for_span(spans_[i], [&](int c) { ++cell_start_[c + 1]; });
    }
    for (size_t c = 0; c < ncells; ++c)
        cell_start_[c + 1] += cell_start_[c];
    cell_items_.resize(cell_start_[ncells]);
    // A copy, because the write positions move on while cell_start_ must keep the starts.
    fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
    for (size_t i = 0; i < colliders_.size(); ++i)
        for_span(spans_[i], [&](int c) { cell_items_[fill_[c]++] = static_cast<uint32_t>(i); });
    faces_ready_ = false;  // worked out for the next quick cast
    // One pass over the cells: each box's liveness (read with its layer, from the same
    // objects) and the occupancy.
    occupancy_layer_changes_ = GameObject::layer_changes();
    occupancy_.reset(nx_, ny_, nz_);
    for (int z = 0, c = 0; z < nz_; ++z)
        for (int y = 0; y < ny_; ++y)
            for (int x = 0; x < nx_; ++x, ++c)
                for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
                    Entry& e = const_cast<Entry&>(colliders_[cell_items_[k]]);
                    // Spans are never empty, so each box is reached and gets its flag; one in
                    // several cells is just asked again. A box that is not live stays in
                    // cell_items_ but sets no bit, so it can come back without a rebuild.
                    e.live = e.collider->is_active_and_enabled();
                    if (e.live) occupancy_.set(x, y, z, e.collider->game_object().layer());
                }
}

void PhysicsWorld::fill_faces() const {
    faces_ready_ = true;
    const size_t ncells = static_cast<size_t>(nx_) * ny_ * nz_;
    // Only cells with exactly one live box get an entry here and in faces_; the others keep null
    // and NaN. Each axis holds two values per cell: 2c + 1 is the min face, met by rays going up,
    // and 2c the max face, met by rays going down. The bands are filled first because set_lone()
    // reads them.
    lone_.assign(ncells, nullptr);
    for (int a = 0; a < 3; ++a) {
        faces_[a].assign(2 * ncells, std::numeric_limits<float>::quiet_NaN());
        fill_cell_ranges(a);
    }
    for (int z = 0, c = 0; z < nz_; ++z)
        for (int y = 0; y < ny_; ++y)
            for (int x = 0; x < nx_; ++x, ++c) {
                const Entry* lone = nullptr;
                int live = 0;
                for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k)
                    if (const Entry& e = colliders_[cell_items_[k]]; e.live) {
                        lone = &e;
                        ++live;
                    }
                if (live == 1) set_lone(static_cast<size_t>(c), x, y, z, lone);
            }
}

void PhysicsWorld::fill_cell_ranges(int a) const {
    const int n = a == 0 ? nx_ : (a == 1 ? ny_ : nz_);
    const float g = axis(grid_min_, a);
    bands_[a].resize(2 * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Multiplied out from k rather than added up, so the far edge of one cell equals the near
        // edge of the next to the last bit.
        bands_[a][2 * static_cast<size_t>(k)] = g + static_cast<float>(k) * cell_size_;
        bands_[a][2 * static_cast<size_t>(k) + 1] = g + static_cast<float>(k + 1) * cell_size_;
    }
}

void PhysicsWorld::fill_ahead(LayerMask mask) const {
    // Needs faces_ to be filled and lines of at most 64 cells, which scan_ok_ stands for. Each
    // cell then names the nearest cell holding a layer of the mask, itself included, for both
    // directions on each axis. With cells 2 and 5 of 8 occupied, rays going up find 2 from cells 0
    // to 2, 5 from cells 3 to 5, and kNothingAhead from 6 and 7.
    ahead_mask_ = mask;
    const int n[3] = {nx_, ny_, nz_};
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, d = (a + 2) % 3;
        const size_t along = static_cast<size_t>(a == 0 ? 1 : (a == 1 ? nx_ : nxy_));
        std::vector<float>& face = ahead_[a];
        std::vector<uint32_t>& cell = ahead_cell_[a];
        // No clearing is needed, as the two passes below write both values of every cell.
        face.resize(faces_[a].size());
        cell.resize(faces_[a].size());
        int at[3];
        for (at[d] = 0; at[d] < n[d]; ++at[d])
            for (at[b] = 0; at[b] < n[b]; ++at[b]) {
                at[a] = 0;
                const size_t first =
                    static_cast<size_t>(at[0] + at[1] * nx_) + static_cast<size_t>(at[2]) * nxy_;
                const uint64_t bits = a == 0   ? occupancy_.line<0>(at[b], at[d], mask)
                                      : a == 1 ? occupancy_.line<1>(at[b], at[d], mask)
                                               : occupancy_.line<2>(at[b], at[d], mask);
                // Down the line for rays going up, then up it for rays going down.
                float next = kNothingAhead;
                uint32_t next_cell = 0;
                for (int k = n[a] - 1; k >= 0; --k) {
                    const size_t c = first + static_cast<size_t>(k) * along;
                    if (bits >> k & 1) {
                        // This may be NaN, when the cell has no single usable face. It is carried
                        // back along the line like any other value, so the table does not look
                        // past such a cell.
                        next = faces_[a][2 * c + 1];
                        next_cell = static_cast<uint32_t>(c);
                    }
                    face[2 * c + 1] = next;
                    cell[2 * c + 1] = next_cell;
                }
                next = -kNothingAhead;
                next_cell = 0;
                for (int k = 0; k < n[a]; ++k) {
                    const size_t c = first + static_cast<size_t>(k) * along;
                    if (bits >> k & 1) {
                        next = faces_[a][2 * c];
                        next_cell = static_cast<uint32_t>(c);
                    }
                    face[2 * c] = next;
                    cell[2 * c] = next_cell;
                }
            }
    }
}

void PhysicsWorld::set_lone(size_t c, int x, int y, int z, const Entry* e) const {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lone_[c] = e ? e->collider : nullptr;
    if (!e) {
        // Both directions go back to NaN, as a cell that had a lone box may have lost it or gained
        // another.
        for (auto& f : faces_)
            f[2 * c] = f[2 * c + 1] = nan;
        return;
    }
    const int cell[3] = {x, y, z};
    const Bounds& bx = e->bounds;
    const float lo[3] = {bx.min.x, bx.min.y, bx.min.z}, hi[3] = {bx.max.x, bx.max.y, bx.max.z};
    // The cell's edges as walk_axis works them out, and whether the box covers the cell's
    // extent along each axis.
    float near_edge[3], far_edge[3];
    bool covers[3];
    for (int a = 0; a < 3; ++a) {
        near_edge[a] = bands_[a][2 * static_cast<size_t>(cell[a])];
        far_edge[a] = bands_[a][2 * static_cast<size_t>(cell[a]) + 1];
        // If the box leaves part of the cell free across the ray, a ray through the cell could
        // pass beside it, so one stored plane would not describe the cell.
        covers[a] = lo[a] <= near_edge[a] && hi[a] >= far_edge[a];
    }
    for (int a = 0; a < 3; ++a) {
        // Across the ray the box covers the cell, and along it the entry comes before the
        // exit.
        const bool across = covers[(a + 1) % 3] && covers[(a + 2) % 3] && lo[a] <= hi[a];
        // For a cell from 4 to 6 and a box from 5 to 9 that covers it across, rays going up get 5
        // and rays going down get 9. A face may lie outside the cell when the box reaches into its
        // neighbours.
        faces_[a][2 * c + 1] = across && lo[a] <= far_edge[a] ? lo[a] : nan;
        faces_[a][2 * c] = across && hi[a] >= near_edge[a] ? hi[a] : nan;
    }
}

void PhysicsWorld::fill_cell(int x, int y, int z) const {
    const size_t c = (static_cast<size_t>(z) * ny_ + y) * nx_ + x;
    // Cleared and set again from the list because boxes can share a layer: when one goes, the bit
    // must stay if another on that layer is still live.
    occupancy_.clear(x, y, z);
    const Entry* lone = nullptr;
    int live = 0;
    for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k)
        if (const Entry& e = colliders_[cell_items_[k]]; e.live) {
            occupancy_.set(x, y, z, e.collider->game_object().layer());
            lone = &e;
            ++live;
        }
    // If the faces are not built yet, fill_faces() will read the same live flags later.
    if (faces_ready_) set_lone(c, x, y, z, live == 1 ? lone : nullptr);
}

void PhysicsWorld::update_liveness() const {
    changes_seen_ = GameObject::changes();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = const_cast<Entry&>(colliders_[i]);
        const bool live = e.collider->is_active_and_enabled();
        if (live == e.live) continue;
        // Must be set before the cells are filled, since fill_cell() reads it. If two boxes in one
        // cell changed, the cell is filled once for each and is right after the second.
        e.live = live;
        const Span& s = spans_[i];
        for (int z = s.z0; z <= s.z1; ++z)
            for (int y = s.y0; y <= s.y1; ++y)
                for (int x = s.x0; x <= s.x1; ++x)
                    fill_cell(x, y, z);
    }
}

void PhysicsWorld::update_grid() const {
    // Read before rebuild_grid(), which records the new layer count; a later read would miss the
    // change and leave body_layers_ old.
    const bool relayered = occupancy_layer_changes_ != GameObject::layer_changes();
    if (grid_dirty_) {
        rebuild_grid();  // the occupancy with it
    } else {
        // Liveness comes first, because fill_occupancy() goes by the live flags.
        if (changes_seen_ != GameObject::changes()) update_liveness();
        if (relayered) fill_occupancy();
    }
    if (relayered || bodies_dirty_) {
        bodies_dirty_ = false;
        body_layers_ = 0;
        for (const BoxCollider* b : bodies_)
            body_layers_ |= layer_bit(b->game_object().layer());
    }
    quick_ = false;  // the ahead table is built again for the next quick cast
    fresh_ = true;
    // The quick tables need a non-empty grid, a cell size that is a power of two and at most 64
    // cells along each axis. Otherwise casts go straight to raycast_cells().
    scan_ok_ = axis_walk_ && nx_ > 0 && cell_inverse_ != 0.0f && occupancy_.one_word_lines(0) &&
               occupancy_.one_word_lines(1) && occupancy_.one_word_lines(2);
    // The faces outlast this call: update_liveness() keeps them in step, and only a rebuild drops
    // them.
    if (scan_ok_ && !faces_ready_) fill_faces();
}

void PhysicsWorld::fill_occupancy() const {
    occupancy_layer_changes_ = GameObject::layer_changes();
    occupancy_.reset(nx_, ny_, nz_);
    for (int z = 0, c = 0; z < nz_; ++z)
        for (int y = 0; y < ny_; ++y)
            for (int x = 0; x < nx_; ++x, ++c)
                for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k)
                    if (const Entry& e = colliders_[cell_items_[k]]; e.live)
                        occupancy_.set(x, y, z, e.collider->game_object().layer());
}

// Improves on what the caller found so far: best, hit and entry_axis come in with the result of
// the body tests and change only for a nearer static box, or for the first hit within reach.
template <int A>
[[gnu::always_inline]] inline void PhysicsWorld::walk_axis(Vector3 origin, float sign,
                                                           LayerMask mask, float& best,
                                                           BoxCollider*& hit,
                                                           int& entry_axis) const {
    // This cyclic order is the one find() expects for its two cells across.
    constexpr int B = (A + 1) % 3, C = (A + 2) % 3;
    const int n[3] = {nx_, ny_, nz_};
    const int stride[3] = {1, nx_, nx_ * ny_};
    const float cs = cell_size_;
    // Lengths in cells: a product where it is exact (a cell size that is a power of two),
    // the quotient the general walk uses otherwise.
    const float inv = cell_inverse_;
    auto in_cells = [&](float v) { return inv != 0.0f ? v * inv : v / cs; };
    const float oa = coord<A>(origin), ob = coord<B>(origin), oc = coord<C>(origin);
    const float la = coord<A>(grid_min_);
    // The line's cell across the two other axes; beside the grid no static is in reach.
    auto across = [&](float o, float lo, int count, int& cell) {
        float rel = in_cells(o - lo);
        // A ray exactly on the grid's upper edge gives rel == count and is put into the last cell,
        // so boxes ending at that edge can still be hit.
        if (rel < 0 || rel > count) return false;
        cell = std::min(ifloor(rel), count - 1);
        return true;
    };
    int cb, cc;
    if (!across(ob, coord<B>(grid_min_), n[B], cb) || !across(oc, coord<C>(grid_min_), n[C], cc))
        return;
    // Clamped before the conversion, so a far origin cannot overflow an int; -1 and n[A] are
    // enough to tell which side it is on.
    int ca = ifloor(std::clamp(in_cells(oa - la), -1.0f, static_cast<float>(n[A])));
    // Start in the first cell on the line, or at the grid's edge when outside it.
    const int step = sign > 0 ? 1 : -1;
    if (ca < 0) {
        if (step < 0) return;
        ca = 0;
    } else if (ca >= n[A]) {
        if (step > 0) return;
        ca = n[A] - 1;
    }
    // The last cell to look in: the grid's edge, or a cell past the reach (a cell too many
    // costs nothing, as a box beyond the reach fails its test).
    int last = step > 0 ? n[A] - 1 : 0;
    // With cells of 2 and best = 5, that is 2.5 cells, cut to 2 and raised to 4: a ray from x =
    // 7.9 starts in cell 3, ends at 12.9 in cell 6 and looks as far as cell 7. An infinite reach
    // fails the comparison and is never converted to an int.
    if (const float reach_cells = in_cells(best); reach_cells < static_cast<float>(n[A])) {
        int reach = static_cast<int>(reach_cells) + 2;
        last = step > 0 ? std::min(last, ca + reach) : std::max(last, ca - reach);
    }
    const int across_index = cb * stride[B] + cc * stride[C];
    const uint32_t* start = cell_start_.data();
    const uint32_t* items = cell_items_.data();
    const Entry* entries = colliders_.data();
    for (int from = ca;;) {
        // find() takes its direction from the order of `from` and `last`. The return on cell ==
        // last below keeps `from` from passing `last`, which would turn the search round.
        const int cell = occupancy_.template find<A>(cb, cc, from, last, mask);
        if (cell < 0) return;
        const int index = cell * stride[A] + across_index;
        // A box in several cells of this line meets `t >= best` the second time: no
        // stamps needed here.
        for (uint32_t k = start[index], end = start[index + 1]; k < end; ++k) {
            const Entry& e = entries[items[k]];
            const Bounds& bx = e.bounds;
            if (ob < coord<B>(bx.min) || ob > coord<B>(bx.max) || oc < coord<C>(bx.min) ||
                oc > coord<C>(bx.max))
                continue;
            // Entry and exit along the ray, as the general slab test works them out.
            const float ta = sign > 0 ? coord<A>(bx.min) - oa : oa - coord<A>(bx.max);
            const float tb = sign > 0 ? coord<A>(bx.max) - oa : oa - coord<A>(bx.min);
            const float t = ta > 0.0f ? ta : 0.0f;
            // Drops boxes beyond the reach, boxes behind the origin or only touching it with their
            // far face, and, once there is a hit, boxes that are not strictly nearer. The first
            // hit may lie exactly at the maximum distance.
            if (t > std::min(best, tb) || !(tb > 0.0f) || (hit && !(t < best))) continue;
            // Only a box the ray starts past the near face of can hold the origin.
            if ((ta < 0.0f && bx.contains(origin)) ||
                !(mask & layer_bit(e.collider->game_object().layer())) ||
                !e.collider->is_active_and_enabled())
                continue;
            best = t;
            hit = e.collider;
            entry_axis = ta > 0.0f ? A : -1;
        }
        // Distance to the far edge of this cell: nothing beyond it can be nearer.
        const float edge = la + static_cast<float>(cell + (step > 0 ? 1 : 0)) * cs;
        const float t_edge = (edge - oa) * sign;
        if (t_edge > best || (hit && best <= t_edge) || cell == last) return;
        from = cell + step;
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast_walk(float ox, float oy, float oz, float dx,
                                                     float dy, float dz, float max_distance,
                                                     LayerMask mask) const {
    const Vector3 origin{ox, oy, oz}, direction{dx, dy, dz};
    std::optional<RaycastHit> out;  // the one result object, built in place
    Vector3 dir = direction;
    bool unit = true;                         // `dir` is the caller's
    if (direction.sqr_magnitude() != 1.0f) {  // the four moves are unit already
        // A direction too short to normalize comes back as zero and gives no hit.
        dir = direction.normalized();
        if (dir.sqr_magnitude() == 0.0f) return out;
        unit = false;
    }
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(max_distance >= 0.0f)) return out;
    // What raycast() tried already.
    const bool tried =
        quick_ && changes_seen_ == GameObject::changes() && unit && mask == ahead_mask_;
    // Has to follow the working out of `tried`, because update_grid() clears quick_ and moves
    // changes_seen_ on.
    if (!fresh_ || changes_seen_ != GameObject::changes()) update_grid();
    if (scan_ok_ && !tried) {
        // The ahead table knows static boxes only, so it is not built for a mask that includes a
        // layer of some body. The first suitable mask after an update gets the table; other masks
        // do without it until the next update.
        if (!quick_ && !(mask & body_layers_)) {
            fill_ahead(mask);
            quick_ = true;
        }
        const Quick q = quick_ && mask == ahead_mask_
                            ? quick_cast<true>(origin, dir, max_distance, mask, out)
                            : quick_cast<false>(origin, dir, max_distance, mask, out);
        // Any result but Walk is final, and an empty `out` then means a miss.
        if (q != Quick::Walk) return out;
    }
    raycast_cells(origin, dir, max_distance, mask, out);
    return out;
}

void PhysicsWorld::raycast_cells(Vector3 origin, Vector3 dir, float max_distance, LayerMask mask,
                                 std::optional<RaycastHit>& out) const {
    int along = -1;  // the grid axis the ray runs along, if it runs along one
    if (axis_walk_) {
        if (dir.y == 0 && dir.z == 0 && std::fabs(dir.x) == 1.0f) along = 0;
        if (dir.x == 0 && dir.z == 0 && std::fabs(dir.y) == 1.0f) along = 1;
        if (dir.x == 0 && dir.y == 0 && std::fabs(dir.z) == 1.0f) along = 2;
    }
    // Reciprocals only where a slab test needs them.
    const Vector3 inv = along < 0 || !bodies_.empty() ? inverse(dir) : Vector3{};
    float best = max_distance;
    BoxCollider* best_collider = nullptr;
    int best_axis = -1;
    // Whether the ray starts on the box's surface and goes out of it at once.
    auto leaves = [&](const Bounds& b) {
        const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
        const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
        // For a box from 0 to 2 and an origin at x = 2, a ray going up has 0 left inside and
        // leaves at once, so it is no hit; a ray going down has 2 left and hits at distance 0.
        for (int i = 0; i < 3; ++i)
            if (d[i] != 0.0f && (d[i] > 0 ? hi[i] - o[i] : o[i] - lo[i]) <= 0.0f) return true;
        return false;
    };
    auto test = [&](BoxCollider* c, const Bounds& b) {
        if (!(mask & layer_bit(c->game_object().layer())) || b.contains(origin) ||
            !c->is_active_and_enabled())  // destroyed this frame
            return;
        float t;
        int ax;
        // slab() also accepts t == best, so a first hit at exactly the maximum distance counts,
        // while later boxes must be strictly nearer.
        if (slab(b, origin, dir, inv, best, t, ax) && (!best_collider || t < best) &&
            !(t == 0.0f && leaves(b))) {
            best = t;
            best_collider = c;
            best_axis = ax;
        }
    };
    // Bodies are not in the grid, so each is tested. Doing this first lets a hit shorten the walk
    // through the cells.
    for (BoxCollider* b : bodies_)
        test(b, b->world_bounds());

    if (nx_ > 0 && along >= 0) {
        const float sign = axis(dir, along);
        if (along == 0)
            walk_axis<0>(origin, sign, mask, best, best_collider, best_axis);
        else if (along == 1)
            walk_axis<1>(origin, sign, mask, best, best_collider, best_axis);
        else
            walk_axis<2>(origin, sign, mask, best, best_collider, best_axis);
    } else if (nx_ > 0) {
        next_stamp();
        // Walk the grid cells along the ray (Amanatides & Woo), nearest first.
        const float cs = cell_size_;
        Bounds grid{grid_min_, grid_min_ + Vector3{nx_ * cs, ny_ * cs, nz_ * cs}};
        float t_enter;
        int ignored;
        // t_enter is 0 when the origin is inside the grid. A ray that misses the grid, or reaches
        // it only beyond best, needs no walk.
        if (slab(grid, origin, dir, inv, best, t_enter, ignored)) {
            const float o[3] = {origin.x, origin.y, origin.z};
            const float d[3] = {dir.x, dir.y, dir.z};
            const float iv[3] = {inv.x, inv.y, inv.z};
            const float lo[3] = {grid_min_.x, grid_min_.y, grid_min_.z};
            const int n[3] = {nx_, ny_, nz_};
            const int stride[3] = {1, nx_, nx_ * ny_};
            int cell[3], step[3], index = 0;
            float t_next[3], t_delta[3];
            for (int a = 0; a < 3; ++a) {
                float p = o[a] + d[a] * t_enter;
                // Rounding can put the entry point just outside the grid, so the cell is clamped
                // back in.
                cell[a] = std::clamp(static_cast<int>(std::floor((p - lo[a]) / cs)), 0, n[a] - 1);
                index += cell[a] * stride[a];
                if (d[a] == 0.0f) {
                    // An infinite distance means this axis is never the next one to step.
                    step[a] = 0;
                    t_next[a] = t_delta[a] = kInf;
                } else {
                    step[a] = d[a] > 0 ? 1 : -1;
                    // With cells of 2 from 0, an origin at 3 and a direction of 0.5 on this axis,
                    // the ray starts in cell 1, whose edge is at 4. t_next is (4 - 3) / 0.5 = 2
                    // and t_delta is 2 / 0.5 = 4, so the crossings come at 2, 6 and 10.
                    float edge = lo[a] + static_cast<float>(cell[a] + (d[a] > 0 ? 1 : 0)) * cs;
                    t_next[a] = (edge - o[a]) * iv[a];
                    t_delta[a] = cs * std::fabs(iv[a]);
                }
            }
            const uint32_t* start = cell_start_.data();
            const uint32_t* items = cell_items_.data();
            for (;;) {
                for (uint32_t k = start[index], end = start[index + 1]; k < end; ++k) {
                    uint32_t i = items[k];
                    // One test per box is enough, as it covers the whole box and not just its part
                    // in this cell.
                    if (seen_[i] == stamp_) continue;
                    seen_[i] = stamp_;
                    test(colliders_[i].collider, colliders_[i].bounds);
                }
                // Picks the axis whose cell edge comes first. On a tie the later axis steps now
                // and the other follows in the next round.
                int a = t_next[0] < t_next[1] ? (t_next[0] < t_next[2] ? 0 : 2)
                                              : (t_next[1] < t_next[2] ? 1 : 2);
                // A hit nearer than the next cell cannot be beaten by anything beyond it.
                if (t_next[a] > best || (best_collider && best <= t_next[a])) break;
                cell[a] += step[a];
                if (cell[a] < 0 || cell[a] >= n[a]) break;
                index += step[a] * stride[a];
                t_next[a] += t_delta[a];
            }
        }
    }
    if (!best_collider) return;
    RaycastHit& hit = out.emplace();
    hit.collider = best_collider;
    hit.distance = best;
    hit.point = origin + dir * best;
    // -1 means no face was entered, as when the ray starts on the surface, and the normal keeps
    // its default.
    if (best_axis >= 0) {
        float s = axis(dir, best_axis) > 0 ? -1.0f : 1.0f;
        hit.normal = {best_axis == 0 ? s : 0, best_axis == 1 ? s : 0, best_axis == 2 ? s : 0};
    }
}

void PhysicsWorld::sweep(PhysicsBody& body, std::vector<Contact>& now_touching) {
    struct Entered {
        float t;
        Ref<BoxCollider> body, trigger;
    };
    std::vector<Entered> entered;
    Vector3 now = body.transform().position();
    // Points back from the new position to the old one. Without a previous position it is zero,
    // and the boxes are tested where they stand.
    Vector3 delta = body.has_previous_ ? body.previous_ - now : Vector3{};
    body.previous_ = now;
    body.has_previous_ = true;

    for (BoxCollider* bc : body.game_object().get_components<BoxCollider>()) {
        if (bc->index_ < 0) continue;
        Bounds end = bc->world_bounds();
        // The box as it is now is moved back along the path, so a turn or change of scale since
        // the last step is not swept.
        Bounds start{end.min + delta, end.max + delta};
        Bounds swept{{std::min(start.min.x, end.min.x), std::min(start.min.y, end.min.y),
                      std::min(start.min.z, end.min.z)},
                     {std::max(start.max.x, end.max.x), std::max(start.max.y, end.max.y),
                      std::max(start.max.z, end.max.z)}};
        Vector3 from = start.center(), path = end.center() - from;
        float length = path.magnitude();
        Vector3 dir = length > 0 ? path / length : Vector3{};
        Vector3 inv = inverse(dir);
        next_stamp();
        auto consider = [&](uint32_t i) {
            const Entry& e = colliders_[i];
            // At least one of the two must be a trigger; two solid boxes are not reported.
            if (e.collider == bc || !(e.collider->is_trigger || bc->is_trigger)) return;
            float t;
            int ax;
            // Growing the static box by the moving box's half size lets the sweep be a ray from
            // the centre. A body of half size 0.5 and a trigger from 3 to 5 give a box from 2.5 to
            // 5.5, which a centre coming from 0 enters at 2.5.
            if (!slab(grow(e.bounds, end.extents()), from, dir, inv, length, t, ax)) return;
            Contact pair{bc->handle(), e.collider->handle()};
            // Only an overlap at the end of the path is remembered. A trigger crossed completely
            // in one step is still entered below, and can be entered again on the next pass.
            if (e.bounds.overlaps(end)) now_touching.push_back(pair);
            // contacts_ still holds the last step's pairs, so a body resting in a trigger is not
            // reported again.
            if (std::find(contacts_.begin(), contacts_.end(), pair) == contacts_.end())
                entered.push_back({t, bc, e.collider});
        };
        // Candidates come from the grid alone, so two bodies do not trigger each other.
        if (nx_ > 0)
            for_cells(swept, false, [&](int c) {
                for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
                    uint32_t i = cell_items_[k];
                    if (seen_[i] != stamp_) {
                        seen_[i] = stamp_;
                        consider(i);
                    }
                }
            });
    }
    // Sorted across all colliders of the body; equal distances keep the order in which they were
    // found. Calls wait until the search is over, because they may change the lists it reads.
    std::stable_sort(entered.begin(), entered.end(),
                     [](const Entered& a, const Entered& b) { return a.t < b.t; });

    // Contacts go out in path order; anything hidden or destroyed by an earlier call gets
    // no further calls.
    auto live = [](const Ref<BoxCollider>& r) { return r && r->is_active_and_enabled(); };
    auto notify = [&](GameObject& target, GameObject& other, const Ref<BoxCollider>& a,
                      const Ref<BoxCollider>& b) {
        // The count is read again each time round, as a call may add or remove components.
        for (size_t i = 0; i < target.component_count(); ++i) {
            if (!live(a) || !live(b)) return;
            Component& c = target.component(i);
            if (c.is_active_and_enabled()) c.on_trigger_enter(other);
        }
    };
    for (const Entered& e : entered) {
        if (!live(e.body) || !live(e.trigger)) continue;
        GameObject& bo = e.body->game_object();
        GameObject& to = e.trigger->game_object();
        // The trigger's object hears of the contact first, then the body's.
        notify(to, bo, e.body, e.trigger);
        notify(bo, to, e.body, e.trigger);
    }
}

void PhysicsWorld::physics(float /*dt*/) {
    if (grid_dirty_) rebuild_grid();
    // Collected before any call goes out, because contact calls can change bodies_. Refs let a
    // body destroyed on the way read as empty.
    std::vector<Ref<PhysicsBody>> refs;
    for (BoxCollider* c : bodies_) {
        Ref<PhysicsBody> b = c->game_object().get_component<PhysicsBody>();
        // A body with several colliders must appear once: sweep() handles all of them and moves
        // previous_ on, so a second sweep would find no path.
        if (std::find(refs.begin(), refs.end(), b) == refs.end()) refs.push_back(b);
    }
    std::vector<Contact> touching;
    for (auto& r : refs)
        if (r && r->is_active_and_enabled()) {
            if (grid_dirty_) rebuild_grid();  // a contact call may have changed the statics
            sweep(*r, touching);
        }
    // Replaced only after the last sweep, so the whole step compares with the previous one. Pairs
    // of a body not swept this time drop out and count as new later.
    contacts_ = std::move(touching);
}

}  // namespace platform
