#include "scenes/PlayTemplates.h"

#include "frontend/UI_Manager.h"
#include "level/BubblePop.h"
#include "level/MowerBeacon.h"
#include "level/MowerHeading.h"
#include "level/PlayerMaterial.h"
#include "level/RotateAround.h"
#include "level/movePlayer.h"
#include "level/selfDest.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/physics.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MowerModel.h"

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

// The wall block of a cube standing `height` high, `width` across.
level::LevelPaths::WallLook wall_look(Color color, MeshKind kind, float height, float width) {
    return {std::make_shared<Material>("Wall", color),
            kind,
            kCellCentre + Vector3{0, height * 0.5f, 0},
            {width, height, width}};
}

// The walls of the maze itself stand full height in slate, which every colour pair stands
// out against; the ring beyond them steps down and darkens, and all farther out lie as one
// flat floor (a hair over a cell wide, plain boxes, all alike so no seam shows), so the maze reads
// as a raised garden on a dark plain.
std::vector<level::LevelPaths::WallLook> wall_looks() {
    return {
        wall_look(Color{0.25f, 0.31f, 0.38f, 1}, MeshKind::RoundedBox, 0.9f, 0.98f),
        wall_look(Color{0.17f, 0.21f, 0.26f, 1}, MeshKind::RoundedBox, 0.4f, 0.96f),
        wall_look(Color{0.125f, 0.15f, 0.19f, 1}, MeshKind::Cube, 0.15f, 1.01f),
    };
}

// A wall cube only collides: the level controller draws the walls, all the cubes of a look
// as one mesh (LevelPaths::wallLooks).
Prefab wall_cube() {
    return {"Cube", [](GameObject& root) {
                root.set_layer(kWallLayer);
                auto& box = root.add_component<platform::BoxCollider>();
                box.center = kCellCentre + Vector3{0, 0.5f, 0};
            }};
}

Prefab grass_cell(const std::shared_ptr<Material>& pop_particles,
                  const std::shared_ptr<platform::AudioClip>& pop_clip) {
    auto tile = std::make_shared<Material>("Grass", Color::white());
    tile->shininess = 0.05f;  // matte: lawn and blades show no highlight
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

                // The lawn: a thin striped slab over the whole cell, so cut cells join into one
                // mown surface; its top stays under the mower's contact shadow.
                MeshRenderer& base = mesh(root, "Tile", MeshKind::BandedTile,
                                          kCellCentre + Vector3{0, 0.5f, 0}, {1, 1, 1}, tile);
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

                // Uncut grass: a clump of blades just above the slab, hidden when cut.
                MeshRenderer& tuft =
                    mesh(root, "Bubble", MeshKind::Spikes, kCellCentre + Vector3{0, 0.535f, 0},
                         {0.96f, 1, 0.96f}, tile);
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
                    const std::vector<Color>& colors, float keep_for, Vector3 direction = {0, 1, 0},
                    float size = 0.18f,
                    platform::ParticleSystem::Look look = platform::ParticleSystem::Look::Soft) {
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
                ps.look = look;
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
        out.push_back({"Blade " + c.name, [c](GameObject& root) { cutter_parts(root, c, 500); }});
    return out;
}

// A dust puff thrown up at the mower's front when a slide lands against a wall, where it
// hits: up, because the walls around a landing hide anything thrown sideways from a camera
// above. The effect is placed turned as the mower is, front along +z.
Prefab stop_dust() {
    return {"StopEffect", [](GameObject& root) {
                GameObject& puff = GameObject::create("Dust", &root);
                puff.transform().local_position = {0, -0.12f, 0.42f};  // the bumper, deck high
                auto& ps = puff.add_component<platform::ParticleSystem>();
                ps.burst_count = 18;
                ps.duration = 0.1f;
                ps.speed = 2.4f;
                ps.speed_spread = 0.6f;
                ps.lifetime = 0.45f;
                ps.size = 0.24f;
                ps.direction = {0, 1, 0};
                ps.spread_degrees = 70;
                ps.gravity = {0, -4, 0};
                // Warm grey dust: seen on light and dark lawns alike.
                ps.start_color = Color{0.8f, 0.76f, 0.7f, 0.9f};
                ps.end_color = Color{0.8f, 0.76f, 0.7f, 0};
                ps.max_particles = 18;
                root.add_component<level::selfDest>().time_ = 0.6f;
            }};
}

Prefab mower(const std::vector<Prefab>& blades) {
    auto particles = std::make_shared<Material>("MowerParticles");
    auto trail = std::make_shared<Material>("MowerTrail");
    const MowerLooks looks = mower_looks();
    auto mark = std::make_shared<Material>("Beacon", Color{1, 0.98f, 0.9f, 1});
    mark->unlit = true;
    auto stop = stop_dust();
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
            root.add_component<level::MowerHeading>().turnSeconds = 0.08f;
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

            // The model stands on the ground half a unit below the mower's position, and its
            // front faces +z (MowerHeading turns it). The first child carries the mower's own
            // material (PlayerMaterial): the deck, which every other part hangs from so that
            // the squash at each stop takes the whole mower.
            GameObject& d = mower_body(root, looks);
            auto& squash = d.add_component<platform::Tween>();
            squash.kind = platform::Tween::Kind::Scale;
            squash.amount = {0.16f, -0.2f, 0.16f};
            squash.duration = 0.25f;

            // Corner marks over the mower's cell, above the wall tops so no wall hides them,
            // pulsing until the first slide: where the mower is, at a glance.
            GameObject& beacon = GameObject::create("Beacon", &root);
            beacon.transform().local_position = {0, 0.55f, 0};
            beacon.add_component<level::MowerBeacon>();
            constexpr float half = 0.62f, arm = 0.3f, thick = 0.08f;
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    mesh(beacon, "Mark", MeshKind::Cube, {sx * (half - arm * 0.5f), 0, sz * half},
                         {arm, 0.05f, thick}, mark);
                    mesh(beacon, "Mark", MeshKind::Cube, {sx * half, 0, sz * (half - arm * 0.5f)},
                         {thick, 0.05f, arm}, mark);
                }
        }};
}

}  // namespace

PlayTemplates make_play_templates(const platform::Resources& res,
                                  const std::vector<CutterModel>& cutters) {
    PlayTemplates t;
    t.wall_looks = wall_looks();
    t.wall = wall_cube();
    auto pop_particles = std::make_shared<Material>("PopParticles");
    pop_particles->unlit = true;
    t.grass = grass_cell(pop_particles, load_sound(res, "pop"));
    t.mower = mower(blade_models(cutters));
    // Thrown up and over the board from its near edge, so it rains across the view.
    // Paper pieces, spinning as they fall.
    t.confetti =
        burst_effect("Confetti", 260, 18.0f, 2.6f,
                     {Color{1, 0.35f, 0.4f, 1}, Color{1, 0.82f, 0.25f, 1}, Color{0.3f, 0.75f, 1, 1},
                      Color{0.45f, 0.9f, 0.45f, 1}, Color{0.75f, 0.5f, 1, 1}},
                     3.0f, Vector3{0, 0.58f, 1.0f}, 0.2f, platform::ParticleSystem::Look::Paper);
    t.butterflies = butterflies("Butterflies", {4, 3, 6}, Color{1, 0.8f, 0.3f, 1});
    t.butterflies2 = butterflies("Butterflies2", {14, 3, 18}, Color{0.6f, 0.8f, 1, 1});
    t.butterflies3 = butterflies("Butterflies3", {9, 3, 26}, Color{1, 0.6f, 0.85f, 1});
    return t;
}

}  // namespace scenes
