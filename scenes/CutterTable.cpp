// The shop's cutter table: names and prices from the CSV table "tables/Cutters", models from
// cutters.json by name. A row is one cutter; its index (the first column) is the cutter's
// place in the shop and in the store's ownership keys.
#include <algorithm>
#include <charconv>

#include "frontend/CharacterSelection.h"
#include "frontend/ReadCSVExcel.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scenes/CutterStage.h"

namespace scenes {

std::vector<CutterModel> load_cutter_table(const std::vector<CutterModel>& models) {
    platform::GameObject& holder = platform::GameObject::create("CutterTable");
    auto& table = holder.add_component<frontend::ReadCSVExcel>();
    table.excelFile = "tables/Cutters";
    table.dataCodeField = "Index";
    table.dataKindField = {"Name", "Price"};
    table.ReadExcelData();  // reports its own failures; the rows before one stay

    std::vector<CutterModel> out;
    for (int i = 0;; ++i) {
        auto row = table.stringList.find(std::to_string(i));
        if (row == table.stringList.end()) break;
        const std::string& name = row->second[0];
        const std::string& price_text = row->second[1];
        CutterModel c;
        auto model = std::find_if(models.begin(), models.end(),
                                  [&](const CutterModel& m) { return m.name == name; });
        if (model != models.end())
            c = *model;
        else
            platform::log_error("cutter table: cutter " + std::to_string(i) + " (" + name +
                                ") has no model in cutters.json");
        c.name = name;
        int price = 0;
        auto [end, ec] =
            std::from_chars(price_text.data(), price_text.data() + price_text.size(), price);
        if (ec != std::errc() || end != price_text.data() + price_text.size() || price < 0) {
            // Kept in its place, so the cutters after it keep their indices (and owners).
            platform::log_error("cutter table: cutter " + std::to_string(i) + " (" + name +
                                ") has no valid price \"" + price_text + "\"; it is not for sale");
            price = frontend::CharacterSelection::kNotForSale;
        }
        c.price = price;
        out.push_back(std::move(c));
    }
    if (table.stringList.size() > out.size())
        platform::log_error("cutter table: indices must run 0, 1, 2, ... without gaps; " +
                            std::to_string(table.stringList.size() - out.size()) +
                            " rows after the gap are left out");
    if (out.empty()) platform::log_error("cutter table: no cutters");
    platform::engine().destroy(holder);
    return out;
}

}  // namespace scenes
