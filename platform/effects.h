// Particle effects, trails and tweens: simulated on the CPU in frame updates, so a backend
// only draws what they hold.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/render.h"

namespace platform {

struct Particle {
    Vector3 position, velocity;
    float age = 0, lifetime = 1, size = 0.2f;
    float turn = 0, turn_rate = 0;  // a paper piece's spin in its plane, radians (per second)
    Color color;
    Color birth_color;  // what `color` fades from
};

class ParticleSystem : public Component, public RenderListed {
  public:
    // Authored settings.
    int burst_count = 20;      // emitted at once when played
    float rate_over_time = 0;  // further particles per second while playing
    float duration = 1;        // how long emission lasts; looping restarts it
    bool looping = false;
    bool play_on_start = true;  // plays when first started (after its settings are made)
    float lifetime = 1, lifetime_spread = 0.3f;
    float speed = 3, speed_spread = 0.5f;
    float size = 0.2f, size_spread = 0.3f;
    Vector3 direction{0, 1, 0};  // emission is spread around it
    float spread_degrees = 45;   // 180: every direction
    Vector3 gravity{0, -9.81f, 0};
    Color start_color = Color::white(), end_color{1, 1, 1, 0};  // colour over life
    // When set, each particle is born in one of these colours and fades to end_color's alpha.
    std::vector<Color> palette;
    int max_particles = 400;
    // Soft: round and blurred at the edge (dust, sparkles). Paper: crisp pieces twice as long
    // as wide that spin and tumble as they fly (confetti).
    enum class Look { Soft, Paper };
    Look look = Look::Soft;
    // Drawn unlit: each particle's colour times the material's "_TintColor".
    std::shared_ptr<Material> material = Material::default_material();

    void play();
    void stop();  // stops emitting; living particles fade out
    void clear();
    bool is_playing() const { return playing_; }
    // Playing or with particles still alive.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void start() override;
    void update() override;
    void on_enable() override;
    void on_disable() override;
    void on_rearm() override;  // no emission, no particles, as built

    // Advances the simulation by `dt` seconds (update does this with the frame time).
    void simulate(float dt);

  private:
    void emit(int count);
    bool playing_ = false;
    float elapsed_ = 0, emit_debt_ = 0;
    unsigned emitted_ = 0;  // spins are spread by it, not by the shared random sequence
    std::vector<Particle> particles_;
};

// A ribbon through the object's recent positions, each kept for `time` seconds.
class TrailRenderer : public Component, public RenderListed {
  public:
    float time = 0.4f;
    float width = 0.5f;
    float min_vertex_distance = 0.1f;
    Color start_color = Color::white(), end_color{1, 1, 1, 0};
    // The ribbon's colours are multiplied with the material's "_Color".
    std::shared_ptr<Material> material = Material::default_material();

    struct Point {
        Vector3 position;
        float age;
    };
    const std::deque<Point>& points() const { return points_; }
    void clear() { points_.clear(); }

    void update() override;
    void on_enable() override;
    void on_disable() override;
    void on_rearm() override { clear(); }

  private:
    std::deque<Point> points_;  // oldest first
};

// A punch: the object's scale, position or rotation swings away by `amount` times
// curve(t / duration) and settles back where it was.
class Tween : public Component {
  public:
    enum class Kind { Scale, Position, Rotation };
    Kind kind = Kind::Scale;
    Vector3 amount{0.3f, 0.3f, 0.3f};  // for rotation: Euler degrees
    float duration = 0.3f;
    Curve curve;  // empty: the default punch, quick out and easing back

    // Starts the punch unless one is running.
    void play();
    // Starts again from the beginning, from the rest value of the running punch.
    void restart();
    bool is_playing() const { return playing_; }
    float progress() const { return playing_ ? elapsed_ / duration : 0; }

    void update() override;
    void on_disable() override;
    void on_rearm() override { on_disable(); }  // a running punch ends at rest

  private:
    void apply(float weight);
    const Curve& active_curve() const;
    bool playing_ = false;
    float elapsed_ = 0;
    Vector3 rest_position_{}, rest_scale_{};
    Quaternion rest_rotation_{};
};

}  // namespace platform
