// The cutter shop's carousel: one model at a time with previous/next, the price or
// "Selected!", and the action button that buys a locked cutter or plays an owned one.
// Ownership lives in the store under "Chatacter" + index, created when first shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace frontend {

class CharacterSelection : public platform::BoundComponent<CharacterSelection> {
  public:
    enum TransitionType { LEFT = 0, RIGHT = 1, NONE = 2 };
    // A price the table could not give: the cutter is shown but not sold.
    static constexpr int kNotForSale = -1;

    std::vector<platform::Ref<platform::GameObject>> characters;  // index = cutter index
    std::vector<int> characterPrices;                             // 0: free
    platform::Ref<platform::Text> Cutterprice;
    int selectedCharacter = 0;
    int previousCharacter = 0;
    platform::Ref<platform::Text> buyText;
    float transitionDuration = 0.25f;
    float leftOffset = 5, rightOffset = 5;
    platform::Vector3 origPos{}, leftPos{}, rightPos{};
    platform::Ref<platform::GameObject> cutterchar;        // hidden when PLAY is pressed
    std::vector<platform::Ref<platform::Button>> buttons;  // 0 next, 1 previous, then others
    // Shown under the model, and the balance kept current while the shop is open.
    std::vector<std::string> characterNames;
    platform::Ref<platform::Text> cutterName;
    platform::Ref<platform::Text> coinText;
    std::shared_ptr<const platform::Texture> priceIcon;  // beside a price
    // BUY's look: its colour, and the one it takes while the balance is short of the price.
    platform::Ref<platform::Image> buyLook;
    platform::Color buyColor = platform::Color::white(), buyShortColor = platform::Color::white();
    // A purchase's moment: this plays and the bought cutter jumps and spins once.
    platform::Ref<platform::AudioSource> boughtSound;

    static void bind(platform::BindTable& t);

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

    void NextCharacter();
    void PreviousCharacter();
    void BuyButton();

    std::string CurrentSelectedCharacterKey() const;
    void DisplayCharacter();
    void UnlockCurrentCutter();
    void CheckButtons();
    // Puts cutter `index` on display at once, without a step (the shop coming back to the
    // cutter it showed before the coin store). An index outside the list is ignored.
    void show_character(int index);
    platform::Routine CutterTransition(platform::Ref<platform::GameObject> target,
                                       platform::Vector3 initialPos, platform::Vector3 finalPos,
                                       TransitionType transitionType);

  private:
    int count() const { return static_cast<int>(characters.size()); }
    int price(int index) const;
    bool owned() const;
    void set_buttons_interactable(bool on);
    void celebrate_purchase();
    bool started_ = false;
};

}  // namespace frontend
