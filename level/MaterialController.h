// Holds the colour-pair table and, at every level build, draws a fresh pair and decides
// which colour is the grass's and which the mower's.
#pragma once

#include <vector>

#include "level/ColorCombo.h"
#include "platform/bindings.h"
#include "platform/ui.h"

namespace level {

class MaterialController : public platform::BoundComponent<MaterialController> {
  public:
    std::vector<ColorCombo> colors;  // at least 14; pairs 0 to 11 are never drawn
    int colorIndex = 0;
    int previousColorIndex = 0;
    bool isUsingA = false;
    platform::Ref<platform::Text> colorText;
    // Pairs kept apart for colour-blind eyes, drawn instead (all of them) while the player
    // has chosen so in the settings (the stored key kSafeColoursKey, 1).
    std::vector<ColorCombo> safeColors;
    bool safeDrawn = false;  // the pair on show is one of them
    static constexpr const char* kSafeColoursKey = "ColourBlindColours";

    // The one controller of the running scene, found by searching it.
    static MaterialController* find();

    static void bind(platform::BindTable& t);

    void SetNewColorCombo();
    // Stores the player's choice and draws the level on show again in a pair of it at once:
    // its grass, cut and uncut, and the mower.
    void use_safe_colours(bool on);
    bool safe_colours() const;
    // The pair on show, of whichever table it was drawn from.
    const ColorCombo& pair() const;
    platform::Color BubbleColor() const;
    platform::Color PlayerColor() const;
};

}  // namespace level
