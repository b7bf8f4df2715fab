/*
 * Works out points in front of the tilted play camera and builds a group of hidden mowers to stand
 * there. Both public spots go through one helper, which turns a share of the half screen height
 * into a world position. The builder gives each cutter a tilted root, a turning body beneath it
 * and a separately spinning blade assembled from the cutter's parts.
 */
#include "scenes/CutterStage.h"

#include <cmath>

#include "frontend/UI_Manager.h"
#include "level/RotateAround.h"
#include "platform/math.h"
#include "platform/render.h"
#include "scenes/GamePlayLayout.h"
#include "scenes/UiKit.h"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::Vector3;

namespace {
// Changing this alters how large the mowers look but not their height on screen, since the offset
// in spot() grows with it.
constexpr float kStageDistance = 10;  // from the camera, along its view
constexpr float kModelScale = 2.3f;

// `up` is the share of the half screen height above the middle.
Vector3 spot(float up) {
    const float pitch = kCameraPitch * platform::kDegToRad;
    Vector3 eye{kBoardMiddleX, kCameraHeight, kBoardMiddleZ - kCameraBackZ};
    Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
    Vector3 camera_up{0, std::cos(pitch), std::sin(pitch)};
    // Half the height visible at the stage's distance, so `up` = 1 reaches the top edge and -1 the
    // bottom one.
    float half_height = kStageDistance * std::tan(frontend::UI_Manager::kMenuFieldOfView * 0.5f *
                                                  platform::kDegToRad);
    return eye + forward * kStageDistance + camera_up * (up * half_height);
}
}  // namespace

Vector3 menu_cutter_spot() {
    return spot(-0.02f);
}
Vector3 shop_cutter_spot() {
    // 0.3 of the upper half is 0.5 + 0.3 / 2 = 0.65 of the screen height, the same row the shop's
    // arrows are anchored to.
    return spot(0.3f);
}

GameObject& cutter_stage(const std::string& name, GameObject& parent, Vector3 at,
                         const std::vector<CutterModel>& cutters, const std::string& prefix,
                         std::vector<platform::Ref<GameObject>>& models) {
    GameObject& stage = GameObject::create(name, &parent);
    stage.transform().local_position = at;
    // Body and rim materials are shared by all mowers of this stage, so recolouring one recolours
    // the rest.
    auto body = std::make_shared<Material>("MenuMower", palette::kGreen);
    body->shininess = 0.6f;
    auto rim = std::make_shared<Material>("MenuMowerRim", Color{0.16f, 0.52f, 0.3f, 1});
    for (const CutterModel& c : cutters) {
        GameObject& model = GameObject::create(prefix + " " + c.name, &stage);
        // Tipped towards the camera, which looks down steeply, so the blade reads as a
        // shape and the body as a body.
        model.transform().set_local_euler_angles({-55, 0, 0});
        model.transform().local_scale = {kModelScale, kModelScale, kModelScale};
        // The rotation sits on a child, which leaves the tilt above it untouched.
        GameObject& turn = GameObject::create("Turntable", &model);
        turn.add_component<level::RotateAround>().RotateSpeed = 35;
        mesh(turn, "Body", MeshKind::RoundedBox, {0, 0.05f, 0}, {0.78f, 0.42f, 0.78f}, body);
        mesh(turn, "Rim", MeshKind::Cylinder, {0, -0.14f, 0}, {0.84f, 0.06f, 0.84f}, rim);
        GameObject& spin = GameObject::create("Spin", &turn);
        spin.transform().local_position = {0, 0.28f, 0};
        spin.transform().local_scale = {0.85f, 0.85f, 0.85f};
        spin.add_component<level::RotateAround>().RotateSpeed = 160;
        for (const CutterPart& p : c.parts) {
            auto m = std::make_shared<Material>(c.name, p.color);
            platform::MeshRenderer& r = mesh(spin, "Part", p.mesh, p.position, p.scale, m);
            r.transform().set_local_euler_angles(p.rotation);
        }
        model.set_active(false);
        // Appended without clearing: `models` must arrive empty for its indices to match
        // `cutters`.
        models.push_back(model);
    }
    return stage;
}

}  // namespace scenes
