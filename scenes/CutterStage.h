// The cutter models shown in the menu and the shop: a whole mower (body and turning blade)
// per cutter, and the two spots in front of the play camera where they stand.
#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "scenes/GameAssets.h"

namespace scenes {

// The shop's cutters in index order: names and prices from the cutter table, each with the
// model of that name from `models`. A cutter whose price cannot be read stays in its place
// with CharacterSelection::kNotForSale, after an error line.
std::vector<CutterModel> load_cutter_table(const std::vector<CutterModel>& models);

// World positions in front of the menu camera: the menu's spot (middle of the screen) and
// the shop's (above the shop's card).
platform::Vector3 menu_cutter_spot();
platform::Vector3 shop_cutter_spot();

// A group under `parent` at `spot` holding one hidden mower per cutter, named "<prefix>
// <cutter name>", in the order of `cutters`, each `scale` times its size in play. Returns
// the group and fills `models`.
platform::GameObject& cutter_stage(const std::string& name, platform::GameObject& parent,
                                   platform::Vector3 spot, const std::vector<CutterModel>& cutters,
                                   const std::string& prefix, float scale,
                                   std::vector<platform::Ref<platform::GameObject>>& models);

}  // namespace scenes
