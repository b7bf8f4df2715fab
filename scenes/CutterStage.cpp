#include "scenes/CutterStage.h"

#include <cmath>

#include "frontend/UI_Manager.h"
#include "level/PlayerMaterial.h"
#include "level/RotateAround.h"
#include "platform/math.h"
#include "platform/render.h"
#include "scenes/GamePlayLayout.h"
#include "scenes/MowerModel.h"
#include "scenes/UiKit.h"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::Vector3;

namespace {
constexpr float kStageDistance = 10;  // from the camera, along its view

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
                         float scale, std::vector<platform::Ref<GameObject>>& models) {
    GameObject& stage = GameObject::create(name, &parent);
    stage.transform().local_position = at;
    const MowerLooks looks = mower_looks();
    for (const CutterModel& c : cutters) {
        GameObject& model = GameObject::create(prefix + " " + c.name, &stage);
        // Tipped towards the camera, which looks down steeply, so the blade reads as a
        // shape and the body as a body.
        model.transform().set_local_euler_angles({-35, 0, 0});
        model.transform().local_scale = {scale, scale, scale};
        // The mower of play, its deck in the colour the level gives it there, its middle on
        // the stage's spot.
        GameObject& turn = GameObject::create("Turntable", &model);
        turn.transform().local_position = {0, 0.22f, 0};
        turn.add_component<level::RotateAround>().RotateSpeed = 35;
        mower_body(turn, looks);
        turn.add_component<level::PlayerMaterial>();
        cutter_parts(turn, c, 160);
        model.set_active(false);
        models.push_back(model);
    }
    return stage;
}

}  // namespace scenes
