#include "scenes/PlayTemplates.h"

#include "frontend/UI_Manager.h"
#include "level/BubblePop.h"
#include "level/PlayerMaterial.h"
#include "level/RotateAround.h"
#include "level/movePlayer.h"
#include "level/selfDest.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/physics.h"
#include "scenes/GamePlayScene.h"

namespace scenes {

using platform::Color;
using platform::Curve;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::MeshRenderer;
using platform::Prefab;
using platform::Vector3;

namespace {

// The visual of a cell sits half a cell back on x and z from the cell's position (the
// level builder's convention), so its centre is the cell centre.
constexpr Vector3 kCellCentre{-0.5f, 0, -0.5f};

Prefab wall_cube() {
    // Dark slate walls: every colour pair stands out against them.
    auto wall = std::make_shared<Material>("Wall", Color{0.25f, 0.31f, 0.38f, 1});
    return {"Cube", [wall](GameObject& root) {
                root.set_layer(kWallLayer);
                auto& box = root.add_component<platform::BoxCollider>();
                box.center = kCellCentre + Vector3{0, 0.5f, 0};
                mesh(root, "Block", MeshKind::RoundedBox, kCellCentre + Vector3{0, 0.45f, 0},
                     {0.98f, 0.9f, 0.98f}, wall);
            }};
}

Prefab grass_cell(std::shared_ptr<Material> pop_particles,
                  std::shared_ptr<platform::AudioClip> pop_clip) {
    auto tile = std::make_shared<Material>("Grass", Color::white());
    return {"Grass", [tile, pop_particles, pop_clip](GameObject& root) {
                auto& box = root.add_component<platform::BoxCollider>();
                box.center = kCellCentre + Vector3{0, 0.5f, 0};
                box.size = {0.9f, 1, 0.9f};
                box.is_trigger = true;
                auto& pop = root.add_component<level::BubblePop>();
                pop.colorDuration = 0.25f;
                pop.particleMaterial = pop_particles;
                auto& sound = root.add_component<platform::AudioSource>();
                sound.clip = pop_clip;
                // Cloned after the scene's sources were collected: starts at the effects' volume.
                sound.set_volume(frontend::UI_Manager::stored_volume("SoundFX"));
                pop.popSound = sound;

                MeshRenderer& base =
                    mesh(root, "Tile", MeshKind::RoundedBox, kCellCentre + Vector3{0, 0.04f, 0},
                         {0.96f, 0.08f, 0.96f}, tile);
                auto& ps = base.game_object().add_component<platform::ParticleSystem>();
                ps.play_on_start = false;
                ps.burst_count = 8;
                ps.duration = 0.1f;
                ps.lifetime = 0.45f;
                ps.speed = 2.5f;
                ps.size = 0.14f;
                ps.spread_degrees = 70;
                ps.gravity = {0, -7, 0};
                ps.material = pop_particles;
                pop.popParticle = ps;

                MeshRenderer& tuft =
                    mesh(root, "Bubble", MeshKind::Sphere, kCellCentre + Vector3{0, 0.22f, 0},
                         {0.72f, 0.34f, 0.72f}, tile);
                pop.bubble = tuft.game_object();
                pop.meshRenderers = {base, tuft};

                auto& jiggle = root.add_component<platform::Tween>();
                jiggle.kind = platform::Tween::Kind::Scale;
                jiggle.amount = {0.12f, 0.25f, 0.12f};
                jiggle.duration = 0.25f;
                pop.jiggleTween = jiggle;
            }};
}

Prefab burst_effect(const std::string& name, int count, float speed, float life,
                    std::vector<Color> colors, float keep_for, Vector3 direction = {0, 1, 0},
                    float size = 0.18f) {
    return {name, [=](GameObject& root) {
                auto& ps = root.add_component<platform::ParticleSystem>();
                ps.burst_count = count;
                ps.duration = 0.1f;
                ps.speed = speed;
                ps.lifetime = life;
                ps.size = size;
                ps.direction = direction;
                ps.spread_degrees = 28;
                ps.gravity = {0, -6, 0};
                ps.palette = colors;
                ps.max_particles = count;
                root.add_component<level::selfDest>().time_ = keep_for;
            }};
}

Prefab butterflies(const std::string& name, Vector3 at, Color color) {
    return {name, [=](GameObject& root) {
                root.transform().local_position = at;
                auto& ps = root.add_component<platform::ParticleSystem>();
                ps.burst_count = 6;
                ps.rate_over_time = 3;
                ps.looping = true;
                ps.duration = 2;
                ps.speed = 0.8f;
                ps.lifetime = 3;
                ps.size = 0.3f;
                ps.spread_degrees = 180;
                ps.gravity = {0, 0.2f, 0};
                ps.start_color = color;
                ps.end_color = {color.r, color.g, color.b, 0};
                root.add_component<level::RotateAround>().RotateSpeed = 40;
            }};
}

std::vector<Prefab> blade_models(const std::vector<CutterModel>& cutters) {
    std::vector<Prefab> out;
    for (const CutterModel& c : cutters)
        out.push_back({"Blade " + c.name, [c](GameObject& root) {
                           GameObject& spin = GameObject::create("Spin", &root);
                           spin.transform().local_position = {0, 0.28f, 0};  // on top of the body
                           spin.transform().local_scale = {0.85f, 0.85f, 0.85f};
                           spin.add_component<level::RotateAround>().RotateSpeed = 500;
                           for (const CutterPart& p : c.parts) {
                               auto m = std::make_shared<Material>(c.name, p.color);
                               MeshRenderer& r = mesh(spin, "Part", p.mesh, p.position, p.scale, m);
                               r.transform().set_local_euler_angles(p.rotation);
                           }
                       }});
    return out;
}

Prefab mower(std::vector<Prefab> blades) {
    auto particles = std::make_shared<Material>("MowerParticles");
    auto trail = std::make_shared<Material>("MowerTrail");
    auto body = std::make_shared<Material>("Mower", Color::white());
    auto stop = burst_effect("StopEffect", 10, 2.0f, 0.35f, {Color::white()}, 0.6f);
    return {
        "Player", [=](GameObject& root) {
            auto& mp = root.add_component<level::movePlayer>();
            mp.TimeNeeded = 0.5f;
            mp.wallMask = platform::layer_bit(kWallLayer);
            // Quick start, gentle landing; reaches 1 at the end so slides land exactly.
            mp.comeToPlaceCurve = Curve({{0, 0, 0, 0.6f}, {0.7f, 0.75f, 0.9f, 0.9f}, {1, 1, 2, 2}});
            mp.blades = blades;
            mp.Stop_particle = stop;
            auto& pm = root.add_component<level::PlayerMaterial>();
            pm.particleMaterial = particles;
            pm.trailMaterial = trail;
            root.add_component<platform::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
            root.add_component<platform::PhysicsBody>();
            auto& tr = root.add_component<platform::TrailRenderer>();
            tr.time = 0.35f;
            tr.width = 0.55f;
            tr.material = trail;
            auto& dust = root.add_component<platform::ParticleSystem>();
            dust.burst_count = 0;
            dust.rate_over_time = 6;
            dust.looping = true;
            dust.speed = 0.6f;
            dust.size = 0.1f;
            dust.lifetime = 0.5f;
            dust.gravity = {0, 0.5f, 0};
            dust.material = particles;

            // The first child carries the mower's own material (PlayerMaterial).
            MeshRenderer& shell = mesh(root, "Body", MeshKind::RoundedBox, {0, 0.05f, 0},
                                       {0.78f, 0.42f, 0.78f}, body);
            shell.casts_shadow = true;
            auto& squash = shell.game_object().add_component<platform::Tween>();
            squash.kind = platform::Tween::Kind::Scale;
            squash.amount = {0.18f, -0.14f, 0.18f};
            squash.duration = 0.22f;
        }};
}

}  // namespace

PlayTemplates make_play_templates(const platform::Resources& res,
                                  const std::vector<CutterModel>& cutters) {
    PlayTemplates t;
    t.wall = wall_cube();
    auto pop_particles = std::make_shared<Material>("PopParticles");
    pop_particles->unlit = true;
    t.grass = grass_cell(pop_particles, load_sound(res, "pop"));
    t.mower = mower(blade_models(cutters));
    // Thrown up and over the board from its near edge, so it rains across the view.
    t.confetti =
        burst_effect("Confetti", 260, 18.0f, 2.6f,
                     {Color{1, 0.35f, 0.4f, 1}, Color{1, 0.82f, 0.25f, 1}, Color{0.3f, 0.75f, 1, 1},
                      Color{0.45f, 0.9f, 0.45f, 1}, Color{0.75f, 0.5f, 1, 1}},
                     3.0f, Vector3{0, 0.58f, 1.0f}, 0.2f);
    t.butterflies = butterflies("Butterflies", {4, 3, 6}, Color{1, 0.8f, 0.3f, 1});
    t.butterflies2 = butterflies("Butterflies2", {14, 3, 18}, Color{0.6f, 0.8f, 1, 1});
    t.butterflies3 = butterflies("Butterflies3", {9, 3, 26}, Color{1, 0.6f, 0.85f, 1});
    return t;
}

}  // namespace scenes
