// Reads the authored content the play scene is built from: level images and their field
// of view, colour pairs, cutter models. A missing or broken file is logged and the scene
// still builds (with fewer levels, or without the broken entry). Also the one helper every
// part of the scene places its meshes with.
#pragma once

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
    std::vector<std::shared_ptr<const platform::Texture>> images;  // empty entry: unreadable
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
    std::vector<CutterPart> parts;
};

// "levels/level000" ... in order, until the first number with no file.
LevelList load_levels(const platform::Resources& res);
std::vector<level::ColorCombo> load_color_pairs(const platform::Resources& res);
std::vector<CutterModel> load_cutters(const platform::Resources& res);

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
