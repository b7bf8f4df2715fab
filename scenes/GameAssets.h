// Reads the authored content the play scene is built from: level images and their field
// of view, colour pairs, cutter models. A missing or broken file is logged and the scene
// still builds (with fewer levels, or without the broken entry). Also the one helper every
// part of the scene places its meshes with.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/ColorCombo.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/texture.h"

namespace scenes {

struct LevelList {
    std::vector<std::filesystem::path> files;  // read when their level is built
    std::vector<int> fov;
};

struct CutterPart {
    platform::MeshKind mesh;
    platform::Vector3 position, scale, rotation;
    platform::Color color;
};

struct CutterModel {
    std::string name;
    int price = 0;
    std::vector<CutterPart> parts;  // the blade, turning on the deck
    // What the cutter's body has of its own on the mower's deck (a hood, fins, rails), in
    // the mower's units: x across, z forward, y up with the ground at -0.5.
    std::vector<CutterPart> body;
};

// The files "levels/level000.png" ... in order, until the first number with no file (an error
// line says so when files numbered after the gap are left out), and the field of view of
// each from "levels/fov.txt" (55 degrees, with an error line, for a line that is not one).
LevelList load_levels(const platform::Resources& res);
// The colour pairs of "colors.json" and the cutter models of "cutters.json". An entry of the
// wrong shape is left out with an error line naming the file and the entry; a file of the
// wrong shape gives nothing (the callers fall back to built-in content).
// The colour pairs, and those kept apart for colour-blind eyes ("safe_pairs", none when the
// file has no such list).
struct ColorTables {
    std::vector<level::ColorCombo> pairs, safe;
};
ColorTables load_color_pairs(const platform::Resources& res);
std::vector<CutterModel> load_cutters(const platform::Resources& res);

// A product the store sells, from "products.json": its id (what a purchase names), the coins
// it gives, its price in the store's whole units and that price as the store shows it. The
// platform's store gives no prices to ask for, so the game and the simulated host read them
// here. An entry of the wrong shape is left out with an error line.
struct Product {
    std::string id;
    int coins = 0, price = 0;
    std::string shown;
};
std::vector<Product> load_products(const platform::Resources& res);

// A sound made by the synthesiser ("sounds/NAME"); nothing, with an error line, when missing.
std::shared_ptr<platform::AudioClip> load_sound(const platform::Resources& res,
                                                const std::string& name);

// A child of `parent` named `name` drawing `kind` at `pos` (local) with `scale`.
platform::MeshRenderer& mesh(platform::GameObject& parent, const std::string& name,
                             platform::MeshKind kind, platform::Vector3 pos,
                             platform::Vector3 scale, std::shared_ptr<platform::Material> material);

// "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
std::optional<platform::Color> parse_hex_color(const std::string& s);

}  // namespace scenes
