#include "scenes/MowerModel.h"

#include "level/RotateAround.h"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::MeshRenderer;
using platform::Vector3;

namespace {

constexpr float kGround = -0.5f;

// A part of the mower model under `body`, given in the mower's own units: `at` and `size`
// are divided by the body's scale, so the part keeps its shape and follows the body's squash.
MeshRenderer& body_part(GameObject& body, const std::string& name, MeshKind kind, Vector3 at,
                        Vector3 size, Vector3 euler, std::shared_ptr<Material> material) {
    Vector3 s = body.transform().local_scale;
    Vector3 b = body.transform().local_position;
    auto div = [](Vector3 a, Vector3 d) { return Vector3{a.x / d.x, a.y / d.y, a.z / d.z}; };
    MeshRenderer& r = mesh(body, name, kind, div(at - b, s), div(size, s), std::move(material));
    r.transform().set_local_euler_angles(euler);
    return r;
}

}  // namespace

MowerLooks mower_looks() {
    MowerLooks m;
    m.body = std::make_shared<Material>("Mower", Color::white());
    m.rubber = std::make_shared<Material>("Tyre", Color{0.13f, 0.13f, 0.15f, 1});
    m.trim = std::make_shared<Material>("Trim", Color{0.22f, 0.23f, 0.26f, 1});
    m.band = std::make_shared<Material>("Band", Color{0.97f, 0.98f, 1, 1});
    m.band->unlit = true;
    m.lamp = std::make_shared<Material>("Lamp", Color{1, 0.97f, 0.75f, 1});
    m.lamp->unlit = true;
    return m;
}

GameObject& mower_body(GameObject& root, const MowerLooks& m) {
    constexpr float g = kGround;
    MeshRenderer& deck = mesh(root, "Body", MeshKind::RoundedBox, {0, g + 0.2f, -0.02f},
                              {0.76f, 0.24f, 0.8f}, m.body);
    deck.casts_shadow = true;
    GameObject& d = deck.game_object();
    // Around the deck a white band and a dark skirt outside it: on a light lawn the skirt
    // outlines the mower, on a dark one the band, whatever its trail's colour.
    body_part(d, "Skirt", MeshKind::RoundedBox, {0, g + 0.1f, -0.02f}, {1.0f, 0.12f, 1.04f}, {},
              m.rubber);
    body_part(d, "Band", MeshKind::RoundedBox, {0, g + 0.17f, -0.02f}, {0.9f, 0.05f, 0.94f}, {},
              m.band);
    for (float x : {-0.43f, 0.43f})
        for (float z : {-0.28f, 0.3f})
            body_part(d, "Wheel", MeshKind::Cylinder, {x, g + 0.13f, z}, {0.26f, 0.1f, 0.26f},
                      {0, 0, 90}, m.rubber)
                .casts_shadow = true;
    // The front: a bumper and two lamps on the deck's front edge; the back: a handle.
    body_part(d, "Bumper", MeshKind::RoundedBox, {0, g + 0.12f, 0.5f}, {0.8f, 0.14f, 0.12f}, {},
              m.trim);
    for (float x : {-0.22f, 0.22f})
        body_part(d, "Lamp", MeshKind::Sphere, {x, g + 0.3f, 0.34f}, {0.16f, 0.1f, 0.1f}, {},
                  m.lamp);
    for (float x : {-0.3f, 0.3f})
        body_part(d, "HandleBar", MeshKind::Cube, {x, g + 0.5f, -0.56f}, {0.06f, 0.06f, 0.5f},
                  {-40, 0, 0}, m.trim);
    body_part(d, "Grip", MeshKind::Cube, {0, g + 0.67f, -0.76f}, {0.68f, 0.08f, 0.08f}, {}, m.trim)
        .casts_shadow = true;
    return d;
}

void cutter_parts(GameObject& root, const CutterModel& c, float spin) {
    GameObject& blade = GameObject::create("Spin", &root);
    // Lying on top of the deck, in the middle of it.
    blade.transform().local_position = {0, -0.17f, -0.02f};
    blade.transform().local_scale = {0.58f, 0.58f, 0.58f};
    blade.add_component<level::RotateAround>().RotateSpeed = spin;
    auto place = [&](GameObject& under, const CutterPart& p, const char* name) {
        auto m = std::make_shared<Material>(c.name, p.color);
        MeshRenderer& r = mesh(under, name, p.mesh, p.position, p.scale, m);
        r.transform().set_local_euler_angles(p.rotation);
    };
    for (const CutterPart& p : c.parts)
        place(blade, p, "Part");
    for (const CutterPart& p : c.body)
        place(root, p, "BodyPart");
}

}  // namespace scenes
