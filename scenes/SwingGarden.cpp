// The garden on both sides of the board that the camera swing passes over between levels:
// mown stripes, a hedge along the board, a stepping-stone path where the view comes to rest
// and round bushes and flower beds. It is shown only while a swing runs (level::SwingScenery).
#include "scenes/SwingGarden.h"

#include <memory>

#include "level/SwingScenery.h"
#include "platform/render.h"
#include "scenes/GameAssets.h"
#include "scenes/GamePlayLayout.h"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::Vector3;

namespace {

std::shared_ptr<Material> paint(const char* name, Color c, float shininess = 0.1f) {
    auto m = std::make_shared<Material>(name, c);
    m->shininess = shininess;
    return m;
}

// A fixed pseudo-random sequence, so the garden is the same on every run and the game's own
// random draws (levels, colours) are left untouched.
struct Scatter {
    uint32_t state;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// The garden reaches this far beyond the board on each side, and this far along z, enough
// for the widest view a level is framed with.
constexpr float kDepth = 48;
constexpr float kNear = -16, kFar = 48;

}  // namespace

void build_swing_garden() {
    GameObject& garden = GameObject::create("SwingGarden");
    auto lawn_a = paint("GardenLawnA", {0.42f, 0.74f, 0.33f, 1});
    auto lawn_b = paint("GardenLawnB", {0.36f, 0.66f, 0.28f, 1});
    auto hedge = paint("GardenHedge", {0.16f, 0.42f, 0.2f, 1}, 0.2f);
    auto bush_a = paint("GardenBushA", {0.2f, 0.52f, 0.24f, 1}, 0.25f);
    auto bush_b = paint("GardenBushB", {0.27f, 0.6f, 0.25f, 1}, 0.25f);
    auto bush_top = paint("GardenBushTop", {0.4f, 0.72f, 0.33f, 1}, 0.3f);
    auto stone = paint("GardenStone", {0.86f, 0.83f, 0.76f, 1}, 0.3f);
    const std::shared_ptr<Material> petals[] = {
        paint("GardenPink", {0.98f, 0.55f, 0.7f, 1}, 0.3f),
        paint("GardenYellow", {1.0f, 0.86f, 0.3f, 1}, 0.3f),
        paint("GardenWhite", {0.97f, 0.97f, 0.95f, 1}, 0.3f),
    };

    // The board with its frame spans x -2..20 (cell centres at c - 0.5) and z -2..30.
    const float board_left = -2, board_right = kGridColumns;
    const float mid_z = (kNear + kFar) * 0.5f, length = kFar - kNear;
    Scatter rng{20240611u};
    for (int side = 0; side < 2; ++side) {
        const float edge = side == 0 ? board_left : board_right;
        const float out = side == 0 ? -1.0f : 1.0f;  // away from the board
        // Where the swing's view comes to rest on this side.
        const float rest_x = kBoardMiddleX + out * kSwingOffset;

        // Mown stripes along z, three units wide, alternating two greens.
        constexpr float kStripe = 3;
        for (int k = 0; k * kStripe < kDepth; ++k) {
            float x = edge + out * (k * kStripe + kStripe * 0.5f);
            mesh(garden, "Lawn", MeshKind::Cube, {x, -0.12f, mid_z}, {kStripe, 0.2f, length},
                 k % 2 ? lawn_b : lawn_a);
        }
        // A clipped hedge along the board's side.
        mesh(garden, "Hedge", MeshKind::RoundedBox, {edge + out * 1.2f, 0, 14}, {1.4f, 1.1f, 34},
             hedge)
            .casts_shadow = true;
        // Stepping stones down the middle of the view at rest.
        for (float z = kNear + 2; z < kFar; z += 2.6f)
            mesh(garden, "Stone", MeshKind::Disc, {rest_x + rng.next(-0.35f, 0.35f), 0.01f, z},
                 {1.5f, 1, 1.1f}, stone);
        // Round bushes either side of the path, and flower beds between them.
        for (int k = 0; k < 14; ++k) {
            float across = rng.next(3.5f, 13.0f) * (k % 2 ? 1.0f : -1.0f);
            float z = kNear + 3 + (length - 6) * (k + rng.next(0.1f, 0.9f)) / 14;
            float size = rng.next(2.2f, 3.8f);
            mesh(garden, "Bush", MeshKind::Sphere, {rest_x + across, size * 0.35f, z},
                 {size, size * 0.8f, size}, k % 3 ? bush_a : bush_b)
                .casts_shadow = true;
            // A lighter crown towards the top left, where the light comes from.
            mesh(garden, "BushTop", MeshKind::Sphere,
                 {rest_x + across - size * 0.14f, size * 0.62f, z + size * 0.14f},
                 {size * 0.58f, size * 0.4f, size * 0.58f}, bush_top);
        }
        for (int k = 0; k < 10; ++k) {
            float across = rng.next(2.0f, 12.0f) * (k % 2 ? -1.0f : 1.0f);
            float z = kNear + 4 + (length - 8) * (k + rng.next(0.0f, 1.0f)) / 10;
            const auto& petal = petals[k % 3];
            for (int f = 0; f < 5; ++f)
                mesh(garden, "Flower", MeshKind::Disc,
                     {rest_x + across + rng.next(-1.2f, 1.2f), 0.02f, z + rng.next(-1.2f, 1.2f)},
                     {0.55f, 1, 0.55f}, petal);
        }
    }
    garden.set_active(false);
    GameObject::create("SwingGardenSwitch").add_component<level::SwingScenery>().scenery = garden;
}

}  // namespace scenes
