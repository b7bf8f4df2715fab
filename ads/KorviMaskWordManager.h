// The authored list of blocked words, loaded from the asset "Korvi/KorviMaskWordData" on first
// use: a JSON object {"dataArray": [{"field": "word"}, ...]}, words in authored order.
#pragma once

#include <memory>
#include <vector>

#include "ads/KorviMaskWord.h"

namespace ads {

class KorviMaskWordManager {
  public:
    static constexpr const char* kAssetPath = "Korvi/KorviMaskWordData";

    std::vector<KorviMaskWord> dataArray;

    // The loaded list; nothing (with an error line) while the asset cannot be found or read,
    // and every access tries again until it can.
    static KorviMaskWordManager* Instance();
    // Forgets the loaded list (a new engine may look at other assets).
    static void Unload() { mInstance.reset(); }

  private:
    static inline std::unique_ptr<KorviMaskWordManager> mInstance;
};

}  // namespace ads
