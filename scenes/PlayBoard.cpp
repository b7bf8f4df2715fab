#include "scenes/PlayBoard.h"

#include "frontend/UI_Manager.h"

#include "frontend/GameManager.h"
#include "frontend/Screenshot.h"
#include "level/MaterialController.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "scenes/GamePlayLayout.h"

namespace scenes {

using platform::Color;
using platform::Curve;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;

level::LevelPaths& build_board(const platform::Resources& res, const LevelList& levels) {
    // The ground around the grid: a frame, reaching far past the near and far edges, so a
    // tall screen looking down a board framed wide sees more ground there, not a strip of pale
    // sky behind the HUD. Within the grid, where every cell always holds a wall or a grass tile,
    // the level controller lays the ground only in the seams between the walls: a software
    // renderer shades each covered pixel of a ground even where the cells hide it.
    auto earth = std::make_shared<Material>("Ground", Color{0.1f, 0.13f, 0.17f, 1});
    GameObject& ground = GameObject::create("Ground");
    const float left = -1, right = kGridColumns - 1.0f, near = -1, far = kGridRows - 1.0f;
    auto slab = [&](float x0, float x1, float z0, float z1) {
        mesh(ground, "Plane", MeshKind::Cube, {(x0 + x1) * 0.5f, -0.1f, (z0 + z1) * 0.5f},
             {x1 - x0, 0.2f, z1 - z0}, earth);
    };
    constexpr float kApron = 10;
    slab(left - 1, left, near - 1, far + 1);
    slab(right, right + 1, near - 1, far + 1);
    slab(left - 1, right + 1, near - kApron, near);
    slab(left - 1, right + 1, far, far + kApron);

    GameObject& cam_obj = GameObject::create("Main Camera");
    auto& cam = cam_obj.add_component<platform::Camera>();
    cam.field_of_view = frontend::UI_Manager::kMenuFieldOfView;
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
    ColorTables tables = load_color_pairs(res);
    mc.colors = std::move(tables.pairs);
    mc.safeColors = std::move(tables.safe);
    while (mc.colors.size() < 14)
        mc.colors.push_back({Color{0.5f, 0.9f, 0.5f, 1}, Color::red()});

    GameObject::create("GameManager").add_component<frontend::GameManager>();
    GameObject::create("Screenshot").add_component<frontend::Screenshot>();

    GameObject& level_obj = GameObject::create("LevelPaths");
    auto& lp = level_obj.add_component<level::LevelPaths>();
    lp.MatrixSize = {float(kGridColumns), float(kGridRows)};
    lp.lvls.assign(levels.files.begin(), levels.files.end());
    lp.fovValues = levels.fov;
    lp.GrassChildOf = GameObject::create("GrassParent");
    lp.FlowerChildOf = GameObject::create("FlowerParent");
    lp.cam = cam;
    lp.camTransitionClip = swoosh;
    // Each phase a little over the build's 0.65 s less the pause, so the jump to the far side
    // comes with the build: the view is over the garden beside the board (SwingGarden.cpp)
    // when the level changes, the old level goes out and the new one comes in with its number.
    lp.timee = 0.56f;
    lp.startingX = kBoardMiddleX;
    lp.endingX = kSwingOffset;
    // Out: gathers speed smoothly all the way (each frame moves by its fraction of what is
    // left, so the values stay small until the end); in: arrives fast and settles.
    lp.CurveCamEnd = Curve(
        {{0, 0, 0, 0.04f}, {0.6f, 0.035f, 0.12f, 0.12f}, {0.88f, 0.12f, 1, 1}, {1, 1, 12, 12}});
    lp.CurveCamStart = Curve({{0, 0.08f, 0.6f, 0.6f}, {1, 1, 1, 1}});
    lp.materialController = mc;
    lp.seamGround = earth;
    // The walls' rounded footprints cover at least the middle 0.86 x 0.86 of their cells.
    lp.seamWidth = 0.14f;
    return lp;
}

void use_templates(level::LevelPaths& lp, PlayTemplates t) {
    lp.CubePrefab = std::move(t.wall);
    lp.wallLooks = std::move(t.wall_looks);
    lp.Grass = std::move(t.grass);
    lp.Player_ = std::move(t.mower);
    lp.Confetti_Prefab = std::move(t.confetti);
    lp.Butterflies_Prefab = std::move(t.butterflies);
    lp.Butterflies_Prefab2 = std::move(t.butterflies2);
    lp.Butterflies_Prefab3 = std::move(t.butterflies3);
}

}  // namespace scenes
