#include "scenes/GamePlayScene.h"

#include <cmath>

#include "frontend/GameManager.h"
#include "frontend/Screenshot.h"
#include "frontend/UI_Manager.h"
#include "level/BubblePop.h"
#include "level/LevelPaths.h"
#include "level/MaterialController.h"
#include "level/PlayerMaterial.h"
#include "level/RotateAround.h"
#include "level/movePlayer.h"
#include "level/scaleAnimOnSapwn.h"
#include "level/selfDest.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "scenes/GameAssets.h"
#include "scenes/GamePlayLayout.h"
#include "scenes/UiKit.h"

namespace scenes {

using platform::Color;
using platform::Curve;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::MeshRenderer;
using platform::Prefab;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

namespace {

// The visual of a cell sits half a cell back on x and z from the cell's position (the
// level builder's convention), so its centre is the cell centre.
constexpr Vector3 kCellCentre{-0.5f, 0, -0.5f};

MeshRenderer& mesh(GameObject& parent, const std::string& name, MeshKind kind, Vector3 pos,
                   Vector3 scale, std::shared_ptr<Material> material) {
    GameObject& o = GameObject::create(name, &parent);
    o.transform().local_position = pos;
    o.transform().local_scale = scale;
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = kind;
    r.shared_material = std::move(material);
    return r;
}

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
                sound.set_volume(0.7f);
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

void build_ui(level::LevelPaths& lp, const platform::Resources& res) {
    using namespace palette;
    GameObject& canvas_obj = GameObject::create("Canvas");
    canvas_obj.add_component<platform::Canvas>();
    Ref<level::LevelPaths> ctl = lp;
    auto call = [ctl](const char* name) {
        return [ctl, name] {
            if (ctl) ctl->call(name);
        };
    };

    // Lowest first: the joystick takes touches that no control above it takes.
    GameObject& stick = ui_fill("Joystick", canvas_obj);
    stick.add_component<platform::Joystick>().radius = 140;

    GameObject& badge = ui_rect("LevelBadge", canvas_obj, kTop, {0, -50}, {430, 120});
    auto& badge_look = badge.add_component<platform::Image>();
    badge_look.color = {0.08f, 0.1f, 0.14f, 0.45f};
    badge_look.shape = platform::Shape::RoundedRectangle;
    badge_look.corner_radius = 60;
    badge_look.raycast_target = false;
    lp.lvltext = ui_label("LevelLabel", canvas_obj, kTop, {0, -50}, {400, 120}, "", 66, kPaper);

    std::vector<Ref<GameObject>> panels(8);
    GameObject& menu = ui_fill("MainMenu", canvas_obj);
    GameObject& title_card = ui_rect("TitleCard", menu, kCenter, {0, 360}, {900, 420});
    auto& card_look = title_card.add_component<platform::Image>();
    card_look.color = {1, 1, 1, 0.92f};
    card_look.shape = platform::Shape::RoundedRectangle;
    card_look.corner_radius = 70;
    card_look.raycast_target = false;
    ui_label("Title", title_card, kCenter, {0, 50}, {820, 200}, "Mow Maze", 150, kGreen);
    ui_label("Tagline", title_card, kCenter, {0, -100}, {820, 90}, "Cut every blade of grass", 52,
             kInk);
    ui_button("PlayButton", menu, kBottom, {0, 360}, {560, 180}, "PLAY", kGreen, call("GameStart"));
    panels[0] = menu;

    GameObject& hud = ui_fill("Hud", canvas_obj);
    panels[1] = hud;
    const char* kPanelNames[] = {
        nullptr,           nullptr,  "CoinStorePanel", "SettingsPanel",
        "CutterShopPanel", "Panel5", "Loading",        "AllLevelsCompletePanel"};
    for (int k = 2; k < 8; ++k)
        panels[k] = ui_fill(kPanelNames[k], canvas_obj);
    GameObject& loading = *panels[6];
    auto& cover = loading.add_component<platform::Image>();
    cover.color = {0.98f, 0.96f, 0.9f, 1};
    ui_label("LoadingText", loading, kCenter, {0, 0}, {900, 140}, "Loading...", 80, kInk);

    // In-game buttons: 0-2 appear when play starts; 0, 2, 3, 4 switch interactable together.
    struct HudButton {
        const char* name;
        const char* caption;
        Anchor anchor;
        Vector2 at;
    };
    const HudButton kButtons[] = {{"RestartButton", "RETRY", kTopLeft, {40, -190}},
                                  {"HomeButton", "MENU", kTopLeft, {40, -40}},
                                  {"SettingsButton", "SETUP", kTopRight, {-40, -40}},
                                  {"ShopButton", "SHOP", kTopRight, {-40, -190}},
                                  {"CoinsButton", "COINS", kTopRight, {-40, -340}}};
    auto ui_call = [](void (frontend::UI_Manager::*m)()) {
        return [m] {
            if (auto* ui = frontend::UI_Manager::instance.get()) (ui->*m)();
        };
    };
    for (int k = 0; k < 5; ++k) {
        const HudButton& hb = kButtons[k];
        GameObject& parent = k < 3 ? hud : menu;
        std::function<void()> click;
        if (k == 0) click = ui_call(&frontend::UI_Manager::Restart_btn);
        if (k == 1) click = ui_call(&frontend::UI_Manager::exitgameplay_btn);
        platform::Button& b =
            ui_button(hb.name, parent, hb.anchor, hb.at, {210, 110}, hb.caption, kBlue, click);
        // The settings, shop and coin store panels come with the HUD's other handlers.
        b.game_object().set_active(false);
        lp.gameplaybtns.emplace_back(b.game_object());
    }

    GameObject& win = ui_fill("WinPanel", canvas_obj);
    win.add_component<platform::Image>().color = kShade;
    GameObject& card = ui_rect("WinCard", win, kCenter, {0, 0}, {860, 640});
    auto& card_img = card.add_component<platform::Image>();
    card_img.shape = platform::Shape::RoundedRectangle;
    card_img.corner_radius = 60;
    ui_label("WinTitle", card, kTop, {0, -80}, {800, 150}, "Level Complete!", 92, kInk);
    ui_label("WinReward", card, kCenter, {0, 20}, {800, 100}, "+100 coins", 60, kOrange);
    ui_button("ContinueButton", card, kBottom, {0, 70}, {520, 170}, "CONTINUE", kGreen,
              call("KorviNextLevel"));
    win.set_active(false);
    lp.winPanel = win;

    platform::Button& skip =
        ui_button("SkipButton", canvas_obj, kBottomRight, {-40, 60}, {260, 120}, "SKIP", kOrange);
    skip.game_object().set_active(false);
    lp.skipbtnn = skip.game_object();

    // Sounds of the screens: a click for every button, a jingle when a level is won.
    auto& win_jingle = win.add_component<platform::AudioSource>();
    win_jingle.clip = load_sound(res, "win");
    win_jingle.play_on_enable = true;
    GameObject& ui_sounds = GameObject::create("UiSounds");
    auto& click = ui_sounds.add_component<platform::AudioSource>();
    click.clip = load_sound(res, "click");
    Ref<platform::AudioSource> click_ref = click;
    for (platform::Button* b : canvas_obj.get_components_in_children<platform::Button>(true))
        b->on_click.insert(b->on_click.begin(), [click_ref] {
            if (click_ref) click_ref->play_one_shot(click_ref->clip);
        });

    GameObject& ui = GameObject::create("UIManager");
    auto& manager = ui.add_component<frontend::UI_Manager>();
    manager.Game_panels = panels;
    for (int k = 1; k < 8; ++k)
        panels[k]->set_active(false);
}

}  // namespace

void build_game_play() {
    platform::Engine& e = platform::engine();
    const platform::Resources& res = e.resources();
    LevelList levels = load_levels(res);
    std::vector<CutterModel> cutters = load_cutters(res);

    // A ground under the grid, so the gaps between cubes show earth, not sky.
    auto earth = std::make_shared<Material>("Ground", Color{0.1f, 0.13f, 0.17f, 1});
    GameObject& ground = GameObject::create("Ground");
    mesh(ground, "Plane", MeshKind::Cube, {kBoardMiddleX, -0.1f, kBoardMiddleZ},
         {kGridColumns + 2.0f, 0.2f, kGridRows + 2.0f}, earth);

    GameObject& cam_obj = GameObject::create("Main Camera");
    auto& cam = cam_obj.add_component<platform::Camera>();
    cam.field_of_view = 55;
    cam_obj.transform().local_position = {kBoardMiddleX, kCameraHeight,
                                          kBoardMiddleZ - kCameraBackZ};
    cam_obj.transform().local_rotation = platform::Quaternion::euler(kCameraPitch, 0, 0);
    auto& swoosh = cam_obj.add_component<platform::AudioSource>();
    swoosh.clip = load_sound(res, "swoosh");
    swoosh.set_volume(0.6f);
    GameObject& music = GameObject::create("Music");
    auto& tune = music.add_component<platform::AudioSource>();
    tune.clip = load_sound(res, "music");
    tune.loop = true;
    tune.play_on_start = true;
    tune.set_volume(0.45f);

    GameObject& colors = GameObject::create("MaterialController");
    auto& mc = colors.add_component<level::MaterialController>();
    mc.colors = load_color_pairs(res);
    while (mc.colors.size() < 14)
        mc.colors.push_back({Color{0.5f, 0.9f, 0.5f, 1}, Color::red()});

    GameObject::create("GameManager").add_component<frontend::GameManager>();
    GameObject::create("Screenshot").add_component<frontend::Screenshot>();

    GameObject& level_obj = GameObject::create("LevelPaths");
    auto& lp = level_obj.add_component<level::LevelPaths>();
    lp.MatrixSize = {float(kGridColumns), float(kGridRows)};
    lp.lvls = levels.images;
    lp.fovValues = levels.fov;
    lp.CubePrefab = wall_cube();
    auto pop_particles = std::make_shared<Material>("PopParticles");
    pop_particles->unlit = true;
    lp.Grass = grass_cell(pop_particles, load_sound(res, "pop"));
    lp.Player_ = mower(blade_models(cutters));
    lp.Confetti_Prefab =
        // Thrown up and over the board from its near edge, so it rains across the view.
        burst_effect("Confetti", 260, 18.0f, 2.6f,
                     {Color{1, 0.35f, 0.4f, 1}, Color{1, 0.82f, 0.25f, 1}, Color{0.3f, 0.75f, 1, 1},
                      Color{0.45f, 0.9f, 0.45f, 1}, Color{0.75f, 0.5f, 1, 1}},
                     3.0f, Vector3{0, 0.58f, 1.0f}, 0.2f);
    lp.Butterflies_Prefab = butterflies("Butterflies", {4, 3, 6}, Color{1, 0.8f, 0.3f, 1});
    lp.Butterflies_Prefab2 = butterflies("Butterflies2", {14, 3, 18}, Color{0.6f, 0.8f, 1, 1});
    lp.Butterflies_Prefab3 = butterflies("Butterflies3", {9, 3, 26}, Color{1, 0.6f, 0.85f, 1});
    lp.GrassChildOf = GameObject::create("GrassParent");
    lp.FlowerChildOf = GameObject::create("FlowerParent");
    lp.cam = cam;
    lp.camTransitionClip = swoosh;
    lp.timee = 0.4f;
    lp.startingX = kBoardMiddleX;
    lp.endingX = 32;
    // Out: gathers speed and leaves; in: arrives fast and settles.
    lp.CurveCamEnd = Curve({{0, 0, 0, 0}, {1, 1, 2.5f, 2.5f}});
    lp.CurveCamStart = Curve({{0, 0.08f, 0.6f, 0.6f}, {1, 1, 1, 1}});
    lp.materialController = mc;

    build_ui(lp, res);
    platform::UiSystem::of(e);
    platform::PhysicsWorld::of(e);
}

}  // namespace scenes
