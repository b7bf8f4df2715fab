// The mower: reads the joystick every frame and, while at rest, turns a push in one of four
// directions into one slide to the last free cell before the nearest wall, found by a ray
// cast against the wall cubes. Cutting happens by contact (see BubblePop).
#pragma once

#include <optional>
#include <vector>

#include "platform/bindings.h"
#include "platform/curve.h"
#include "platform/effects.h"
#include "platform/physics.h"
#include "platform/prefab.h"
#include "platform/ui.h"

namespace level {

class movePlayer : public platform::BoundComponent<movePlayer> {
  public:
    std::optional<platform::RaycastHit> hit;
    int left = 0, right = 0, up = 0, down = 0;
    platform::Prefab Stop_particle;
    float TimeNeeded = 0.5f;  // slide seconds per 10 units of hit distance
    platform::Curve comeToPlaceCurve = platform::Curve::linear(0, 0, 1, 1);
    platform::LayerMask wallMask = platform::kAllLayers;
    float finalTime = 0;
    platform::Vector3 slideTarget{};       // where the slide under way ends
    std::vector<platform::Prefab> blades;  // one per cutter, indexed like the shop
    platform::Ref<platform::GameObject> selectedBlade;
    int bladeNum = 0;
    platform::Ref<platform::Joystick> variableJoystick;
    float Joystickdeadzone = 0.5f;
    float rate = 0, i = 0;
    bool stationary = true;
    bool alreadyCreated = false;
    platform::Ref<platform::Tween> tweenAnimation;

    static constexpr float kRayReach = 10.0f;

    static void bind(platform::BindTable& t);

    void start() override;
    void update() override;
    void move();
    platform::Routine _cometoplace(platform::Vector3 comeToPlaceVector);
    void createStopParticle();
};

}  // namespace level
