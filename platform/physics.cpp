// Ray casts over a grid of static boxes, and swept trigger contacts of bodies.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine.h"

namespace platform {
namespace {

// Keeps box colliders in two lists, those on bodies and the static ones, and answers ray casts and
// trigger entries from them. Static boxes have cached bounds and are sorted into a uniform grid,
// which is rebuilt lazily: adding, removing or moving a static box just sets a flag, and queries
// call update_grid() before they read the cells. Body boxes stay out of the grid and are measured
// afresh for each query. Once per step each active body is swept from its last position to its
// present one against the static boxes, and new contacts are reported after the search is done.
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
        // A ray parallel to this pair of faces never crosses them, so it must already lie between
        // them. Skipping the axis also keeps the infinite inverse out of the products below.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - o[i]) * iv[i], tb = (hi[i] - o[i]) * iv[i];
        if (ta > tb) std::swap(ta, tb);
        // The latest entry over the axes is the entry into the box. For x from 2 to 3, origin 0
        // and direction +1, ta is 2 and tb is 3, so t0 becomes 2 on axis 0. The strict comparison
        // keeps the lower axis when the ray meets an edge exactly.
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
    // A negative scale would give negative half sizes and swap min and max.
    h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    Quaternion r = t.rotation();
    // Unturned boxes skip the rotation. For a turned one the result is the enclosing upright box:
    // half sizes 1, 1, 1 turned 45 degrees about y give about 1.41, 1, 1.41.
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
    // Body boxes need no mark, since their bounds are worked out at each query.
    if (index_ < 0 || on_body_) return;
    // Read before the next query: the object is placed after its components rearm.
    moved_ = true;
    PhysicsWorld::of(engine()).any_moved_ = true;
}
void BoxCollider::refresh() {
    if (index_ >= 0) PhysicsWorld::of(engine()).refresh(*this);
}

void PhysicsBody::on_enable() {
    // Without a previous position the first sweep has zero length, so a body enabled somewhere new
    // does not sweep across the gap.
    has_previous_ = false;
    // Listed before the refresh below, because add() looks here to decide which list a collider
    // joins.
    PhysicsWorld::of(engine()).body_objects_.push_back(game_object().handle());
    for (BoxCollider* c : game_object().get_components<BoxCollider>())
        c->refresh();
}
void PhysicsBody::on_disable() {
    auto& bodies = PhysicsWorld::of(engine()).body_objects_;
    auto it = std::find(bodies.begin(), bodies.end(), game_object().handle());
    // Unlisted first, so that the refresh files the colliders as static.
    if (it != bodies.end()) bodies.erase(it);
    for (BoxCollider* c : game_object().get_components<BoxCollider>())
        c->refresh();
}

// --- World ------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    // The world is created on first use, so a collider can be enabled before anything else has
    // asked for it.
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    return static_cast<PhysicsWorld&>(engine.add_system(std::make_unique<PhysicsWorld>()));
}

bool PhysicsWorld::is_body(const BoxCollider& c) const {
    Handle o = c.game_object().handle();
    return std::find(body_objects_.begin(), body_objects_.end(), o) != body_objects_.end();
}

void PhysicsWorld::add(BoxCollider& c) {
    MM_CHECK(c.index_ < 0, "collider added twice");
    // Decided once here and kept until the next refresh; index_ counts in the list this flag
    // selects, so the two must change together.
    c.on_body_ = is_body(c);
    if (c.on_body_) {
        c.index_ = static_cast<int>(bodies_.size());
        bodies_.push_back(&c);
        return;
    }
    c.index_ = static_cast<int>(colliders_.size());
    c.moved_ = false;
    colliders_.push_back({&c, c.world_bounds()});
    grid_dirty_ = true;
}

void PhysicsWorld::remove(BoxCollider& c) {
    if (c.index_ < 0) return;
    size_t i = static_cast<size_t>(c.index_);
    if (c.on_body_) {
        // The last entry fills the hole, so removal does not shift the others: removing index 1 of
        // 4 moves entry 3 to 1. List order is therefore not the order of adding.
        bodies_[i] = bodies_.back();
        bodies_[i]->index_ = static_cast<int>(i);
        bodies_.pop_back();
    } else {
        colliders_[i] = colliders_.back();
        colliders_[i].collider->index_ = static_cast<int>(i);
        colliders_.pop_back();
        grid_dirty_ = true;
    }
    // Must come last: when the removed collider is itself the last entry, the lines above write
    // its index back.
    c.index_ = -1;
}

void PhysicsWorld::refresh(BoxCollider& c) {
    // Removal still uses the old on_body_; add() then works out the new one.
    remove(c);
    add(c);
}

void PhysicsWorld::update_grid() const {
    // Moved boxes are measured here, not when they are marked, so many moves between two queries
    // cost one pass and one rebuild.
    if (std::exchange(any_moved_, false)) {
        for (Entry& e : colliders_)
            if (std::exchange(e.collider->moved_, false)) e.bounds = e.collider->world_bounds();
        grid_dirty_ = true;
    }
    if (grid_dirty_) rebuild_grid();
}

void PhysicsWorld::rebuild_grid() const {
    grid_dirty_ = false;
    seen_.assign(colliders_.size(), 0);
    stamp_ = 0;
    // A zero nx_ is how the queries recognise an empty grid.
    nx_ = ny_ = nz_ = 0;
    if (colliders_.empty()) return;
    Bounds all = colliders_[0].bounds;
    for (const Entry& e : colliders_) {
        all.min = {std::min(all.min.x, e.bounds.min.x), std::min(all.min.y, e.bounds.min.y),
                   std::min(all.min.z, e.bounds.min.z)};
        all.max = {std::max(all.max.x, e.bounds.max.x), std::max(all.max.y, e.bounds.max.y),
                   std::max(all.max.z, e.bounds.max.z)};
    }
    // Unit cells, the board's, grown when the boxes are spread so far apart that the grid
    // would be huge.
    const double max_cells = 64.0 * static_cast<double>(colliders_.size()) + 4096.0;
    auto cells = [&](float extent) {
        // A flat extent would give zero cells, so each axis has at least one.
        return std::max(1, static_cast<int>(std::ceil(extent / cell_size_)));
    };
    for (cell_size_ = 1.0f;; cell_size_ *= 2.0f) {
        nx_ = cells(all.max.x - all.min.x);
        ny_ = cells(all.max.y - all.min.y);
        nz_ = cells(all.max.z - all.min.z);
        if (static_cast<double>(nx_) * ny_ * nz_ <= max_cells) break;
    }
    grid_min_ = all.min;
    // Counted, then filled: each cell's boxes lie together, in collider order.
    const size_t ncells = static_cast<size_t>(nx_) * ny_ * nz_;
    std::vector<Span> spans;
    spans.reserve(colliders_.size());
    cell_start_.assign(ncells + 1, 0);
    for (const Entry& e : colliders_) {
        spans.push_back(cell_span(e.bounds, true));
        // Counts go one place to the right, so the running sum turns them into starts: counts 2,
        // 0, 3 become 0, 2, 2, 5, and the items of cell c lie from cell_start_[c] up to
        // cell_start_[c + 1].
        for_span(spans.back(), [&](size_t c) { ++cell_start_[c + 1]; });
    }
    for (size_t c = 0; c < ncells; ++c)
        cell_start_[c + 1] += cell_start_[c];
    cell_items_.resize(cell_start_[ncells]);
    // Write positions are a copy, since cell_start_ must keep the starts for the queries.
    std::vector<uint32_t> next(cell_start_.begin(), cell_start_.end() - 1);
    for (size_t i = 0; i < spans.size(); ++i)
        for_span(spans[i], [&](size_t c) { cell_items_[next[c]++] = static_cast<uint32_t>(i); });
}

// Turns a box into an inclusive range of cells; the grid must have at least one cell per axis.
// With unit cells from 0, a box from 0.5 to 2 covers cells 0 to 1 when open_max is set and 0 to 2
// when it is not. Boxes outside the grid land on its border cells, so callers still need an exact
// test.
PhysicsWorld::Span PhysicsWorld::cell_span(const Bounds& b, bool open_max) const {
    // Grid coordinates are clamped to just outside the grid before they become integers, so
    // a box far away cannot overflow the conversion.
    auto rel = [&](float v, float lo, int n) {
        return std::clamp((v - lo) / cell_size_, -1.0f, static_cast<float>(n) + 1.0f);
    };
    auto lo_cell = [&](float v, float lo, int n) {
        return std::clamp(static_cast<int>(std::floor(rel(v, lo, n))), 0, n - 1);
    };
    auto hi_cell = [&](float v, float lo, int n, int first) {
        const float r = rel(v, lo, n);
        const int i = static_cast<int>(open_max ? std::ceil(r) - 1 : std::floor(r));
        // Never below the first cell, so a flat box lying on a cell edge still gets one.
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
    // x runs fastest, then y, then z, and the strides in raycast() must match: with nx_ 4 and ny_
    // 3, cell (1, 2, 1) has index 21.
    for (int z = s.z0; z <= s.z1; ++z)
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                f((static_cast<size_t>(z) * ny_ + y) * nx_ + x);
}

// Begins a new search: marks left by earlier ones no longer equal stamp_, so seen_ need not be
// cleared each time.
void PhysicsWorld::next_stamp() const {
    if (++stamp_ == 0) {  // wrapped: start the stamps afresh
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction,
                                                float max_distance, LayerMask mask) const {
    std::optional<RaycastHit> out;
    Vector3 dir = direction;
    if (direction.sqr_magnitude() != 1.0f) {  // the four moves are unit already
        dir = direction.normalized();
        if (dir.sqr_magnitude() == 0.0f) return out;
    }
    // Written as a negation so that NaN is turned away along with negative distances.
    if (!(max_distance >= 0.0f)) return out;
    update_grid();
    const Vector3 inv = inverse(dir);
    float best = max_distance;
    BoxCollider* best_collider = nullptr;
    int best_axis = -1;
    // Whether the ray starts on the box's surface and goes out of it at once.
    auto leaves = [&](const Bounds& b) {
        const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
        const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
        // One axis is enough: on the face at 3 of a box from 2 to 3, heading +x, the distance left
        // is 0 and the ray leaves. Heading -x it is 1, so the ray goes in.
        for (int i = 0; i < 3; ++i)
            if (d[i] != 0.0f && (d[i] > 0 ? hi[i] - o[i] : o[i] - lo[i]) <= 0.0f) return true;
        return false;
    };
    auto test = [&](BoxCollider* c, const Bounds& b) {
        float t;
        int ax;
        // The layer is checked first, as it is cheap. Passing best as the limit discards farther
        // boxes, and on a tie the box tested first stays, so a body wins over a static box at
        // equal distance.
        if (!(mask & layer_bit(c->game_object().layer())) ||
            !slab(b, origin, dir, inv, best, t, ax) || (best_collider && !(t < best)) ||
            (t == 0.0f && leaves(b)) || b.contains(origin) ||
            !c->is_active_and_enabled())  // destroyed this frame
            return;
        best = t;
        best_collider = c;
        best_axis = ax;
    };
    // Bodies go first; a near hit shortens best and with it the walk through the grid.
    for (BoxCollider* b : bodies_)
        test(b, b->world_bounds());
    // The statics: the grid cells along the ray, nearest first (Amanatides & Woo).
    const float cs = cell_size_;
    const Bounds grid{grid_min_, grid_min_ + Vector3{nx_ * cs, ny_ * cs, nz_ * cs}};
    float t_enter;
    int ignored;
    if (nx_ > 0 && slab(grid, origin, dir, inv, best, t_enter, ignored)) {
        next_stamp();
        const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
        const float iv[3] = {inv.x, inv.y, inv.z};
        const float lo[3] = {grid_min_.x, grid_min_.y, grid_min_.z};
        const int n[3] = {nx_, ny_, nz_};
        const int stride[3] = {1, nx_, nx_ * ny_};
        int cell[3], step[3], index = 0;
        float t_next[3], t_delta[3];
        for (int a = 0; a < 3; ++a) {
            const float p = o[a] + d[a] * t_enter;
            // An entry point on the far face, or rounded just past an edge, would fall outside
            // without the clamp.
            cell[a] = std::clamp(static_cast<int>(std::floor((p - lo[a]) / cs)), 0, n[a] - 1);
            index += cell[a] * stride[a];
            if (d[a] == 0.0f) {
                step[a] = 0;
                // Infinity keeps this axis from being chosen as the next one to cross.
                t_next[a] = t_delta[a] = kInf;
            } else {
                step[a] = d[a] > 0 ? 1 : -1;
                // The edge the ray crosses next. From x 0.3 heading +1 with unit cells it is 1, so
                // t_next is 0.7; from 2.3 heading -1 it is 2, so t_next is 0.3.
                const float edge = lo[a] + static_cast<float>(cell[a] + (d[a] > 0 ? 1 : 0)) * cs;
                t_next[a] = (edge - o[a]) * iv[a];
                t_delta[a] = cs * std::fabs(iv[a]);
            }
        }
        for (;;) {
            for (uint32_t k = cell_start_[index]; k < cell_start_[index + 1]; ++k) {
                const uint32_t i = cell_items_[k];
                // A box spanning several cells is tested once per cast, which is enough because
                // the test takes the whole box.
                if (std::exchange(seen_[i], stamp_) == stamp_) continue;
                test(colliders_[i].collider, colliders_[i].bounds);
            }
            const int a = t_next[0] < t_next[1] ? (t_next[0] < t_next[2] ? 0 : 2)
                                                : (t_next[1] < t_next[2] ? 1 : 2);
            // A hit nearer than the next cell cannot be beaten by anything beyond it.
            if (t_next[a] > best || (best_collider && best <= t_next[a])) break;
            cell[a] += step[a];
            // Checked before index changes, so cell_start_ is not read outside the grid.
            if (cell[a] < 0 || cell[a] >= n[a]) break;
            index += step[a] * stride[a];
            t_next[a] += t_delta[a];
        }
    }
    if (!best_collider) return out;
    RaycastHit& hit = out.emplace();
    hit.collider = best_collider;
    hit.distance = best;
    hit.point = origin + dir * best;
    // The normal faces against the ray on the axis of entry; with no entry axis it keeps its
    // default.
    if (best_axis >= 0) {
        float s = axis(dir, best_axis) > 0 ? -1.0f : 1.0f;
        hit.normal = {best_axis == 0 ? s : 0, best_axis == 1 ? s : 0, best_axis == 2 ? s : 0};
    }
    return out;
}

// Finds the static boxes one body met on its way since the last step, then reports the new pairs.
// Pairs still overlapping at the end are appended to now_touching for the next step's comparison.
void PhysicsWorld::sweep(PhysicsBody& body, std::vector<Contact>& now_touching) {
    struct Entered {
        float t;
        Ref<BoxCollider> body, trigger;
    };
    std::vector<Entered> entered;
    Vector3 now = body.transform().position();
    // Points backwards, from now to before, so adding it to the end bounds gives the start. Just
    // the position is swept; size and rotation are those of the end.
    Vector3 delta = body.has_previous_ ? body.previous_ - now : Vector3{};
    body.previous_ = now;
    body.has_previous_ = true;

    for (BoxCollider* bc : body.game_object().get_components<BoxCollider>()) {
        if (bc->index_ < 0 || nx_ == 0) continue;
        Bounds end = bc->world_bounds();
        Bounds start{end.min + delta, end.max + delta};
        Bounds swept{{std::min(start.min.x, end.min.x), std::min(start.min.y, end.min.y),
                      std::min(start.min.z, end.min.z)},
                     {std::max(start.max.x, end.max.x), std::max(start.max.y, end.max.y),
                      std::max(start.max.z, end.max.z)}};
        Vector3 from = start.center(), path = end.center() - from;
        float length = path.magnitude();
        // For a body that has not moved, all axes are zero and slab() becomes a plain test of
        // whether the centre lies in the grown box, with t 0.
        Vector3 dir = length > 0 ? path / length : Vector3{};
        Vector3 inv = inverse(dir);
        next_stamp();
        for_span(cell_span(swept, false), [&](size_t c) {
            for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
                const uint32_t i = cell_items_[k];
                if (std::exchange(seen_[i], stamp_) == stamp_) continue;
                const Entry& e = colliders_[i];
                if (!(e.collider->is_trigger || bc->is_trigger)) continue;
                float t;
                int ax;
                // Growing the box lets the moving one be treated as its centre point. If that
                // reaches 0.5 each side and starts at 0, a box from 4 to 5 becomes 3.5 to 5.5 and
                // is met at 3.5.
                if (!slab(grow(e.bounds, end.extents()), from, dir, inv, length, t, ax)) continue;
                Contact pair{bc->handle(), e.collider->handle()};
                // Touching means overlapping at the end of the path. A body that flies right
                // through still enters, but is not remembered, so passing again enters again.
                if (e.bounds.overlaps(end)) now_touching.push_back(pair);
                if (std::find(contacts_.begin(), contacts_.end(), pair) == contacts_.end())
                    entered.push_back({t, bc, e.collider});
            }
        });
    }
    // Distances from all of the body's colliders compare directly, as they share one displacement;
    // equal ones keep the order found.
    std::stable_sort(entered.begin(), entered.end(),
                     [](const Entered& a, const Entered& b) { return a.t < b.t; });

    // Contacts go out in path order; anything hidden or destroyed by an earlier call gets
    // no further calls.
    auto live = [](const Ref<BoxCollider>& r) { return r && r->is_active_and_enabled(); };
    auto notify = [&](GameObject& target, GameObject& other, const Ref<BoxCollider>& a,
                      const Ref<BoxCollider>& b) {
        // Indexed, with the count read anew each round, because a call may add or remove
        // components.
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
        // The static collider's object hears first, then the body's.
        notify(to, bo, e.body, e.trigger);
        notify(bo, to, e.body, e.trigger);
    }
}

void PhysicsWorld::physics(float /*dt*/) {
    // Collected up front as weak references, because contact calls may change bodies_ or destroy a
    // body. A body with several colliders is listed once.
    std::vector<Ref<PhysicsBody>> refs;
    for (BoxCollider* c : bodies_) {
        Ref<PhysicsBody> b = c->game_object().get_component<PhysicsBody>();
        if (std::find(refs.begin(), refs.end(), b) == refs.end()) refs.push_back(b);
    }
    std::vector<Contact> touching;
    for (auto& r : refs)
        if (r && r->is_active_and_enabled()) {
            update_grid();  // a contact call may have changed the statics
            sweep(*r, touching);
        }
    // Replaced after all sweeps, so each compares with the previous step. Pairs of a body that was
    // not swept are forgotten and can enter again.
    contacts_ = std::move(touching);
}

}  // namespace platform
