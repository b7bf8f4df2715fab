/*
 * Reads and checks the JSON list on first use, then hands out the cached copy. The list is built
 * aside and moved into mInstance only after its last entry has passed, so a failed load leaves
 * nothing half filled.
 */
#include "ads/KorviMaskWordManager.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"

namespace ads {

namespace {

void cannot(const std::string& why) {
    platform::log_error(std::string("blocked words: ") + KorviMaskWordManager::kAssetPath + " " +
                        why + "; no word is masked");
}

}  // namespace

KorviMaskWordManager* KorviMaskWordManager::Instance() {
    if (mInstance) return mInstance.get();
    std::optional<std::string> text = platform::engine().resources().load_text(kAssetPath);
    if (!text) {
        cannot("is missing");
        return nullptr;
    }
    // With exceptions off, malformed text gives a discarded value, which the test below rejects.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    auto list = j.is_object() ? j.find("dataArray") : j.end();
    if (j.is_discarded() || !j.is_object() || list == j.end() || !list->is_array()) {
        cannot("is not an object with an array \"dataArray\"");
        return nullptr;
    }
    auto loaded = std::make_unique<KorviMaskWordManager>();
    for (const auto& entry : *list) {
        auto field = entry.is_object() ? entry.find("field") : entry.end();
        if (!entry.is_object() || field == entry.end() || !field->is_string()) {
            cannot("has an entry without a text \"field\"");
            // One bad entry rejects the whole list, including the words already read.
            return nullptr;
        }
        loaded->dataArray.push_back({field->get<std::string>()});
    }
    mInstance = std::move(loaded);
    // mInstance keeps ownership; the pointer is valid until Unload().
    return mInstance.get();
}

}  // namespace ads
