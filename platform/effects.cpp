// CPU simulation of particles, trails and tweens.
#include "platform/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/random.h"

namespace platform {

// --- Particles --------------------------------------------------------------------------

void ParticleSystem::start() {
    if (play_on_start) play();
}

void ParticleSystem::on_enable() {
    RenderList::add(RenderList::of(engine()).particles, this);
}
void ParticleSystem::on_disable() {
    RenderList::remove(RenderList::of(engine()).particles, this);
}

void ParticleSystem::on_rearm() {
    stop();
    clear();
}

// Living particles stay, so playing again adds a burst to them; only the clock and the fraction
// owed start over.
void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0;
    emit_debt_ = 0;
    emit(burst_count);
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    Vector3 origin = transform().position();
    Vector3 axis_dir = (transform().rotation() * direction).normalized();
    if (axis_dir.sqr_magnitude() == 0) axis_dir = {0, 1, 0};
    // Two directions across the axis, to tilt away from it.
    Vector3 side = std::fabs(axis_dir.y) < 0.9f ? Vector3::cross(axis_dir, {0, 1, 0}).normalized()
                                                : Vector3::cross(axis_dir, {1, 0, 0}).normalized();
    // Side and axis are perpendicular unit vectors, so this needs no normalizing. Side was crossed
    // with x instead of y when the axis is nearly vertical, where a cross with y would shrink
    // towards zero.
    Vector3 up = Vector3::cross(side, axis_dir);
    // At the cap the rest of the request is dropped, not owed: with 390 alive and a cap of 400, a
    // burst of 20 makes 10.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
        float tilt = random::range(0.0f, spread_degrees) * kDegToRad;
        float turn = random::range(0.0f, 360.0f) * kDegToRad;
        Vector3 d = axis_dir * std::cos(tilt) +
                    (side * std::cos(turn) + up * std::sin(turn)) * std::sin(tilt);
        auto spread = [](float v, float s) { return v * (1 + random::range(-s, s)); };
        Particle p;
        p.position = origin;
        p.velocity = d * spread(speed, speed_spread);
        // The floor keeps the age / lifetime division in simulate away from zero, whatever the
        // spread.
        p.lifetime = std::max(0.01f, spread(lifetime, lifetime_spread));
        p.size = spread(size, size_spread);
        p.birth_color = palette.empty()
                            ? start_color
                            : palette[random::range(0, static_cast<int>(palette.size()))];
        p.color = p.birth_color;
        if (look == Look::Paper) {
            // Golden-ratio steps spread the start turns and spins evenly without a draw.
            const float a = std::fmod(emitted_ * 0.618034f, 1.0f),
                        b = std::fmod(emitted_ * 0.381966f + 0.5f, 1.0f);
            p.turn = a * 6.2831853f;
            // The spin is 5 to 13 radians a second, its sign taken from b: 0.25 gives -7, 0.75
            // gives +11.
            p.turn_rate = (b < 0.5f ? -1.0f : 1.0f) * (5 + 8 * b);
        }
        ++emitted_;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.turn += p.turn_rate * dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        Color end = palette.empty()
                        ? end_color
                        : Color{p.birth_color.r, p.birth_color.g, p.birth_color.b, end_color.a};
        p.color = Color::lerp(p.birth_color, end, clamp01(p.age / p.lifetime));
    }
    // Dead particles go before emission, so the places they free under max_particles can be filled
    // in this same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    elapsed_ += dt;
    if (rate_over_time > 0) {
        // The fraction of a particle is carried over: at 30 a second and steps of 1/60, the debt
        // goes 0.5, then 1.0, so one is made every second step.
        emit_debt_ += rate_over_time * dt;
        int n = static_cast<int>(emit_debt_);
        emit_debt_ -= static_cast<float>(n);
        emit(n);
    }
    if (elapsed_ >= duration) {
        // Looping goes through play(), so burst_count is emitted again each round and the time
        // past `duration` is dropped.
        if (looping)
            play();
        else
            playing_ = false;
    }
}

void ParticleSystem::update() {
    simulate(engine().clock().delta_time());
}

// --- Trail ------------------------------------------------------------------------------

void TrailRenderer::on_enable() {
    RenderList::add(RenderList::of(engine()).trails, this);
}
void TrailRenderer::on_disable() {
    RenderList::remove(RenderList::of(engine()).trails, this);
}

void TrailRenderer::update() {
    float dt = engine().clock().delta_time();
    for (Point& p : points_)
        p.age += dt;
    // Points are added at the back with age 0 and age together, so the oldest is in front and the
    // check can stop at the first young one.
    while (!points_.empty() && points_.front().age >= time)
        points_.pop_front();
    Vector3 here = transform().position();
    if (points_.empty() || (points_.back().position - here).sqr_magnitude() >=
                               min_vertex_distance * min_vertex_distance)
        points_.push_back({here, 0});
}

// --- Tween ------------------------------------------------------------------------------

const Curve& Tween::active_curve() const {
    static const Curve punch({{0, 0, 0, 6}, {0.3f, 1, 0, 0}, {1, 0, 0, 0}});
    return curve.empty() ? punch : curve;
}

// The rest values are read only while no punch runs. Reading them in mid-swing would take a
// displaced pose for rest, and the object would drift with each punch.
void Tween::play() {
    if (playing_) return;
    Transform& t = transform();
    rest_position_ = t.local_position;
    rest_scale_ = t.local_scale;
    rest_rotation_ = t.local_rotation;
    playing_ = true;
    elapsed_ = 0;
}

void Tween::restart() {
    if (!playing_) {
        play();
        return;
    }
    elapsed_ = 0;  // the rest values stay those of the running punch
    apply(active_curve().evaluate(0));
}

// Computed from the rest value, not added to the current one, so frames do not accumulate error.
// Other writes to the same property are overwritten while the punch runs.
void Tween::apply(float w) {
    Transform& t = transform();
    switch (kind) {
        case Kind::Scale:
            t.local_scale = rest_scale_ + amount * w;
            break;
        case Kind::Position:
            t.local_position = rest_position_ + amount * w;
            break;
        case Kind::Rotation:
            t.local_rotation = rest_rotation_ * Quaternion::euler(amount * w);
            break;
    }
}

void Tween::update() {
    if (!playing_) return;
    elapsed_ += engine().clock().delta_time();
    // Testing the duration first also keeps the division below from a zero or negative divisor.
    if (duration <= 0 || elapsed_ >= duration) {
        apply(0);  // settle exactly at rest
        playing_ = false;
        return;
    }
    apply(active_curve().evaluate(elapsed_ / duration));
}

// Also reached from on_rearm. The playing_ test makes a second call harmless, so stale rest values
// are not written over a pose set since.
void Tween::on_disable() {
    if (playing_) apply(0);
    playing_ = false;
}

}  // namespace platform
