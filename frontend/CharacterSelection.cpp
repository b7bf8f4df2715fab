/*
 * Runs a shop that shows one cutter model at a time, stepped through with next and previous and
 * bought or played with one button. A change of cutter while the shop is open sets
 * previousCharacter and selectedCharacter, then reaches DisplayCharacter, which swaps the models,
 * creates the stored ownership entry and writes the texts. A step gets there through
 * CutterTransition, run twice: the old model slides out, then the new one slides in. Those slides
 * need the centre and side positions that start records.
 */
#include "frontend/CharacterSelection.h"

#include <algorithm>

#include "frontend/GameManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace frontend {

using platform::Vector3;

void CharacterSelection::bind(platform::BindTable& t) {
    t.bind("NextCharacter", &CharacterSelection::NextCharacter);
    t.bind("PreviousCharacter", &CharacterSelection::PreviousCharacter);
    t.bind("BuyButton", &CharacterSelection::BuyButton);
    t.field("selectedCharacter", &CharacterSelection::selectedCharacter);
    t.field("previousCharacter", &CharacterSelection::previousCharacter);
}

// A price list shorter than the model list leaves the extra cutters unsellable rather than free.
int CharacterSelection::price(int index) const {
    return index >= 0 && index < static_cast<int>(characterPrices.size()) ? characterPrices[index]
                                                                          : kNotForSale;
}

bool CharacterSelection::owned() const {
    return platform::engine().store().get_int(CurrentSelectedCharacterKey(), 0) != 0;
}

// The selection is read afresh from GameManager because on_disable resets the local index. A saved
// 7 with 5 cutters falls back to cutter 0.
void CharacterSelection::on_enable() {
    selectedCharacter = GameManager::SelectedCharacter();
    if (selectedCharacter < 0 || selectedCharacter >= count()) {
        platform::log_error("CharacterSelection: no cutter " + std::to_string(selectedCharacter) +
                            "; showing cutter 0");
        selectedCharacter = 0;
    }
    if (count() == 0) return;
    DisplayCharacter();
    CheckButtons();
}

// One model's position becomes the centre shared by all of them. With x = 2 and both offsets 5,
// the sides lie at -3 and 7.
void CharacterSelection::start() {
    if (count() == 0 || !characters[selectedCharacter]) return;
    origPos = characters[selectedCharacter]->transform().position();
    leftPos = {origPos.x - leftOffset, origPos.y, origPos.z};
    rightPos = {origPos.x + rightOffset, origPos.y, origPos.z};
    started_ = true;
}

void CharacterSelection::update() {
    const int balance = platform::engine().store().get_int("levelreward", 0);
    if (coinText) coinText->text = std::to_string(balance);
    if (buyLook && selectedCharacter >= 0 && selectedCharacter < count()) {
        const int p = price(selectedCharacter);
        // Owned cutters and those without a price keep the normal colour, as does a balance equal
        // to the price.
        const bool short_of_coins = !owned() && p >= 0 && balance < p;
        buyLook->color = short_of_coins ? buyShortColor : buyColor;
    }
}

void CharacterSelection::on_disable() {
    // Closing mid-step stops the step's routine: put the models back at the centre and the
    // buttons back in use, so the next opening starts whole.
    for (auto& c : characters) {
        if (!c) continue;
        // Until start has run, origPos is still zero, and moving the models there would lose their
        // real placement.
        if (started_) c->transform().set_position(origPos);
        c->set_active(false);
    }
    set_buttons_interactable(true);
    selectedCharacter = 0;
    if (Cutterprice) Cutterprice->text.clear();
    if (buyText) buyText->text.clear();
    if (cutterName) cutterName->text.clear();
}

std::string CharacterSelection::CurrentSelectedCharacterKey() const {
    // The spelling is part of the stored key ("Chatacter3" for index 3); changing it would make
    // bought cutters read as locked.
    return "Chatacter" + std::to_string(selectedCharacter);
}

// Only the indices and arrows change at once; the model and texts follow in DisplayCharacter when
// the first slide ends.
void CharacterSelection::NextCharacter() {
    if (selectedCharacter + 1 >= count()) return;  // the end of the list offers no step
    previousCharacter = selectedCharacter;
    selectedCharacter += 1;
    CheckButtons();
    start_routine(CutterTransition(characters[previousCharacter], origPos, leftPos, LEFT));
}

void CharacterSelection::PreviousCharacter() {
    if (selectedCharacter <= 0 || selectedCharacter >= count()) return;
    previousCharacter = selectedCharacter;
    selectedCharacter -= 1;
    CheckButtons();
    start_routine(CutterTransition(characters[previousCharacter], origPos, rightPos, RIGHT));
}

void CharacterSelection::DisplayCharacter() {
    // Hiding comes before showing: when both indices are equal, the reverse order would leave no
    // model visible.
    if (previousCharacter >= 0 && previousCharacter < count() && characters[previousCharacter])
        characters[previousCharacter]->set_active(false);
    if (characters[selectedCharacter]) characters[selectedCharacter]->set_active(true);
    if (cutterName && selectedCharacter < static_cast<int>(characterNames.size()))
        cutterName->text = characterNames[selectedCharacter];

    platform::Store& store = platform::engine().store();
    const std::string key = CurrentSelectedCharacterKey();
    // The entry is written once: 1 for price 0, otherwise 0. A later price change therefore
    // neither grants nor takes away a cutter.
    if (!store.has_key(key)) store.set_int(key, price(selectedCharacter) == 0 ? 1 : 0);
    if (store.get_int(key, 0) != 0) {
        // Merely showing an owned cutter selects it for the game; a locked one leaves the earlier
        // selection in place.
        GameManager::SetSelectedCharacter(selectedCharacter);
        if (Cutterprice) Cutterprice->text = "Selected!";
        if (Cutterprice) Cutterprice->icon = nullptr;
        if (buyText) buyText->text = "PLAY";
    } else {
        int p = price(selectedCharacter);
        if (Cutterprice) Cutterprice->text = p < 0 ? "Not for sale" : std::to_string(p);
        if (Cutterprice) Cutterprice->icon = p < 0 ? nullptr : priceIcon;
        if (buyText) buyText->text = "BUY";
    }
}

void CharacterSelection::UnlockCurrentCutter() {
    platform::engine().store().set_int(CurrentSelectedCharacterKey(), 1);
    DisplayCharacter();
}

void CharacterSelection::BuyButton() {
    if (selectedCharacter < 0 || selectedCharacter >= count()) return;
    platform::Store& store = platform::engine().store();
    if (owned()) {
        GameManager::SetSelectedCharacter(selectedCharacter);
        // The listeners run from a copy, so one that changes OnGameStart does not disturb the
        // loop.
        if (GameManager* gm = GameManager::Instance.get())
            for (auto& listener : std::vector(gm->OnGameStart))
                if (listener) listener();
        if (cutterchar) cutterchar->set_active(false);
        return;
    }
    const int p = price(selectedCharacter);
    if (p < 0) {
        platform::log_error("CharacterSelection: cutter " + std::to_string(selectedCharacter) +
                            " has no price; it cannot be bought");
        return;
    }
    // A balance equal to the price is enough. The refusal text stays until DisplayCharacter next
    // writes the price.
    if (store.get_int("levelreward", 0) < p) {
        if (Cutterprice) Cutterprice->text = "Not Enough coins!";
        if (Cutterprice) Cutterprice->icon = nullptr;
        return;
    }
    // A balance of 500 and a price of 200 leave 300. Once unlocked, the cutter takes the owned
    // branch above, so another press plays instead of paying again.
    store.set_int("levelreward", store.get_int("levelreward", 0) - p);
    UnlockCurrentCutter();  // shows it as owned: "Selected!" and PLAY
    celebrate_purchase();
}

void CharacterSelection::celebrate_purchase() {
    if (boughtSound) boughtSound->play_one_shot(boughtSound->clip);
    platform::GameObject* model = characters[selectedCharacter].get();
    if (!model) return;
    // A jump, and the model swelling as it lands.
    auto* jump = model->get_component<platform::Tween>();
    // A Tween already on the model is restarted with its own settings; only a newly added one gets
    // these values.
    if (!jump) {
        jump = &model->add_component<platform::Tween>();
        jump->kind = platform::Tween::Kind::Position;
        jump->amount = {0, 1.2f, 0};
        jump->duration = 0.5f;
    }
    jump->restart();
    if (model->child_count() == 0) return;
    // The swell sits on the first child because looking for a Tween on the model would return the
    // jump. A model without children only jumps.
    platform::GameObject& turn = model->child(0);
    auto* swell = turn.get_component<platform::Tween>();
    if (!swell) {
        swell = &turn.add_component<platform::Tween>();
        swell->amount = {0.35f, 0.35f, 0.35f};
        swell->duration = 0.6f;
    }
    swell->restart();
}

// With three cutters, index 0 turns previous off and index 2 turns next off; a single cutter turns
// off both.
void CharacterSelection::CheckButtons() {
    if (buttons.size() > 1 && buttons[1]) buttons[1]->is_interactable = selectedCharacter != 0;
    if (!buttons.empty() && buttons[0])
        buttons[0]->is_interactable = selectedCharacter != count() - 1;
}

void CharacterSelection::show_character(int index) {
    if (index < 0 || index >= count() || index == selectedCharacter) return;
    previousCharacter = selectedCharacter;
    selectedCharacter = index;
    DisplayCharacter();
    CheckButtons();
}

void CharacterSelection::set_buttons_interactable(bool on) {
    for (auto& b : buttons)
        if (b) b->is_interactable = on;
}

// LEFT and RIGHT take the old model out, then start a second run with NONE that brings the new one
// in from the opposite side. NONE ends the chain and gives the buttons back.
platform::Routine CharacterSelection::CutterTransition(platform::Ref<platform::GameObject> target,
                                                       Vector3 initialPos, Vector3 finalPos,
                                                       TransitionType transitionType) {
    set_buttons_interactable(false);
    float elapsed = 0;
    // The loop can stop short of the end: 0.25 s with 0.1 s frames draws 0, 0.4 and 0.8 of the
    // way, then leaves at 0.3.
    while (elapsed <= transitionDuration) {
        float f =
            transitionDuration > 0 ? std::clamp(elapsed / transitionDuration, 0.0f, 1.0f) : 1.0f;
        if (target) target->transform().set_position(initialPos + (finalPos - initialPos) * f);
        elapsed += platform::engine().clock().delta_time();
        co_await platform::next_frame();
    }
    // This lands an incoming model exactly on the centre, and returns an outgoing one there so
    // that it is in place when next shown.
    if (target) target->transform().set_position(origPos);
    DisplayCharacter();
    switch (transitionType) {
        case NONE:
            // Enabling everything must come first; after CheckButtons it would turn the arrow at
            // the end of the list back on.
            set_buttons_interactable(true);
            CheckButtons();
            break;
        case LEFT:
            start_routine(CutterTransition(characters[selectedCharacter], rightPos, origPos, NONE));
            break;
        case RIGHT:
            start_routine(CutterTransition(characters[selectedCharacter], leftPos, origPos, NONE));
            break;
    }
}

}  // namespace frontend
