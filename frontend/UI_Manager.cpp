#include "frontend/UI_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "ads/KorviManager.h"
#include "frontend/CharacterSelection.h"
#include "level/LevelPaths.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace frontend {

using level::LevelPaths;
using platform::engine;
using platform::Store;

platform::Ref<UI_Manager> UI_Manager::instance;
platform::Ref<UI_Manager> UI_Manager::uimanager_instance;

void UI_Manager::bind(platform::BindTable& t) {
    t.bind("MusicSlider", &UI_Manager::MusicSlider);
    t.bind("SoundSlider", &UI_Manager::SoundSlider);
    t.bind("allSFXCheck", &UI_Manager::allSFXCheck);
    t.bind("CoinsAdding1", &UI_Manager::CoinsAdding1);
    t.bind("CoinsAdding2", &UI_Manager::CoinsAdding2);
    t.bind("CoinsAdding3", &UI_Manager::CoinsAdding3);
    t.bind("CoinsAdding4", &UI_Manager::CoinsAdding4);
    t.bind("addrewardedOnBtn", &UI_Manager::addrewardedOnBtn);
    t.bind("rewardedvideo", &UI_Manager::rewardedvideo);
    t.bind("coinbtn", &UI_Manager::coinbtn);
    t.bind("cutcoinbtn", &UI_Manager::cutcoinbtn);
    t.bind("inappexitbtn", &UI_Manager::inappexitbtn);
    t.bind("cuterpan", &UI_Manager::cuterpan);
    t.bind("cutexitbtn", &UI_Manager::cutexitbtn);
    t.bind("settingbtn", &UI_Manager::settingbtn);
    t.bind("menusettingbtn", &UI_Manager::menusettingbtn);
    t.bind("setingpanelexit", &UI_Manager::setingpanelexit);
    t.bind("allcompleteexit", &UI_Manager::allcompleteexit);
    t.bind("exitgameplay_btn", &UI_Manager::exitgameplay_btn);
    t.bind("Restart_btn", &UI_Manager::Restart_btn);
    t.bind("resetGameComplete", &UI_Manager::resetGameComplete);
    t.bind("exit", &UI_Manager::exit);
    t.bind("privacy", &UI_Manager::privacy);
    t.bind("rate", &UI_Manager::rate);
    t.bind("privacybtn", &UI_Manager::privacybtn);
    t.bind("ratebtn", &UI_Manager::ratebtn);
    t.bind("back", &UI_Manager::back);
}

namespace {

Store& store() {
    return engine().store();
}

bool holds(const Store& s, std::string_view key, Store::Kind kind) {
    auto k = s.kind_of(key);
    return !k || *k == kind;
}

// A volume key holding something other than a float in 0..1 is put right, with an error
// line: a damaged or hand-edited store must not leave the game silent or deafening.
void repair_volume(std::string_view key) {
    Store& s = store();
    if (!holds(s, key, Store::Kind::Float)) {
        platform::log_error("settings: \"" + std::string(key) + "\" is not a number; set to 1");
        s.set_float(key, 1.0f);
        return;
    }
    float v = s.get_float(key);
    if (std::isfinite(v) && v >= 0.0f && v <= 1.0f) return;
    float fixed = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    platform::log_error("settings: \"" + std::string(key) + "\" was " + std::to_string(v) +
                        ", outside 0..1; set to " + std::to_string(fixed));
    s.set_float(key, fixed);
}

// An int key that must not be negative (the balance, the level counter) is put back to 0.
void repair_count(std::string_view key) {
    Store& s = store();
    if (!holds(s, key, Store::Kind::Int)) {
        platform::log_error("settings: \"" + std::string(key) +
                            "\" is not a whole number; set to 0");
        s.set_int(key, 0);
    } else if (int v = s.get_int(key); v < 0) {
        platform::log_error("settings: \"" + std::string(key) + "\" was " + std::to_string(v) +
                            "; set to 0");
        s.set_int(key, 0);
    }
}

// First-run audio defaults. A marker of the wrong type is taken as "defaults already
// written" for the volumes that exist, so a player's chosen volumes survive the repair.
void audio_defaults() {
    Store& s = store();
    if (!holds(s, "SoundMusicCheck", Store::Kind::Int)) {
        platform::log_error("settings: \"SoundMusicCheck\" is not a whole number; set to 1");
        for (const char* key : {"Music", "SoundFX"})
            if (!s.has_key(key)) s.set_float(key, 1.0f);
        s.set_int("SoundMusicCheck", 1);
        return;
    }
    if (s.get_int("SoundMusicCheck") != 0) return;
    s.set_float("Music", 1.0f);
    s.set_float("SoundFX", 1.0f);
    s.set_int("SoundMusicCheck", 1);
}

// "panel K (NAME)": the index, with its name from the table when it has one.
std::string panel_label(int k) {
    std::string s = "panel " + std::to_string(k);
    if (k >= 0 && k < static_cast<int>(UI_Manager::kPanels.size()))
        s += " (" + std::string(UI_Manager::kPanels[k].name) + ")";
    return s;
}

}  // namespace

float UI_Manager::stored_volume(std::string_view key) {
    float v = store().get_float(key);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void UI_Manager::awake() {
    instance = this;
    if (!uimanager_instance) uimanager_instance = this;

    audio_defaults();
    for (const char* key : {"Music", "SoundFX"})
        repair_volume(key);
    for (const char* key : {"levelreward", "savelevel"})
        repair_count(key);

    if (Music_audio) Music_audio->set_volume(stored_volume("Music"));
    allSFXCheck();
    if (soundset) soundset->set_value_quietly(stored_volume("SoundFX"));
    if (musicset) musicset->set_value_quietly(stored_volume("Music"));
    show_balance();
    if (resetgamebtn) resetgamebtn->is_interactable = false;  // until the level list is known
    listen_for_purchases();
}

void UI_Manager::update() {
    apply_layers();
    const int64_t balance = shownBalance.value_or(store().get_int("levelreward"));
    for (const auto& label : balanceLabels)
        if (label) label->text = std::to_string(balance);

    if (platform::Input::of(engine()).key_down(platform::Key::Escape)) back();
}

void UI_Manager::MusicSlider(float value) {
    store().set_float("Music", musicset ? musicset->value() : std::clamp(value, 0.0f, 1.0f));
    if (Music_audio) Music_audio->set_volume(stored_volume("Music"));
}

void UI_Manager::SoundSlider(float value) {
    store().set_float("SoundFX", soundset ? soundset->value() : std::clamp(value, 0.0f, 1.0f));
    allSFXCheck();
}

void UI_Manager::allSFXCheck() {
    float v = stored_volume("SoundFX");
    for (const auto& source : allsfx)
        if (source) source->set_volume(v);
    // The grass cells are cloned at each build, after the scene's sources were collected.
    if (LevelPaths* lp = LevelPaths::instance.get(); lp && lp->GrassChildOf)
        for (platform::AudioSource* s :
             lp->GrassChildOf->get_components_in_children<platform::AudioSource>(true))
            s->set_volume(v);
}

void UI_Manager::add_coins(int amount) {
    Store& s = store();
    int64_t sum = int64_t{std::max(0, s.get_int("levelreward"))} + amount;
    s.set_int("levelreward",
              static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    show_balance();
}

void UI_Manager::show_balance() {
    if (Cointext) Cointext->text = std::to_string(store().get_int("levelreward"));
}

void UI_Manager::coin_pack(int k) {
    if (!sdk::VeskSDKInterface::Instance().takes_payments()) {
        add_coins(kCoinPacks[k]);
        return;
    }
    // Paid in the purchase's answer (pay_result).
    sdk::SDKManager::Instance().Pay(kCoinPackPrices[k], coin_pack_product(k),
                                    std::to_string(kCoinPacks[k]) + " coins",
                                    "A pack of " + std::to_string(kCoinPacks[k]) + " coins");
}

void UI_Manager::listen_for_purchases() {
    // From the start of the scene, not from a press: a store delivers a purchase again when
    // the game was ended before it confirmed the delivery. The handler holds the manager
    // weakly: an answer after it is gone pays nothing and confirms nothing.
    platform::Ref<UI_Manager> self = *this;
    sdk::VeskSDKInterface::Instance().OnPayResult =
        [self](int32_t code, const std::string& productId, const std::string& orderId) {
            if (self) self->pay_result(code, productId, orderId);
        };
}

void UI_Manager::pay_result(int32_t code, const std::string& productId,
                            const std::string& orderId) {
    if (code != 0) {
        platform::log_info("UI_Manager: the purchase of " + productId + " failed (" +
                           std::to_string(code) + ")");
        return;
    }
    int pack = -1;
    for (int p = 0; p < static_cast<int>(kCoinPacks.size()); ++p)
        if (coin_pack_product(p) == productId) pack = p;
    if (pack < 0) {
        platform::log_error("UI_Manager: a purchase answer for an unknown product \"" + productId +
                            "\"; nothing paid");
        return;
    }
    if (orderId.empty()) {
        platform::log_error("UI_Manager: a purchase answer for " + productId +
                            " names no order; nothing paid");
        return;
    }
    // Each order pays once, across runs: its record and the coins are written in the same
    // frame, so they are kept together or not at all.
    const std::string record = std::string(kPaidOrderPrefix) + orderId;
    if (store().has_key(record)) {
        platform::log_error("UI_Manager: order \"" + orderId + "\" was paid already; nothing paid");
    } else {
        store().set_int(record, 1);
        add_coins(kCoinPacks[pack]);
    }
    // Confirmed only once the coins are on disk: a confirmed order is never delivered again,
    // so a confirmation ahead of a lost write would lose the purchase. An order already paid
    // is confirmed again, as the confirmation may be what was lost.
    if (!store().commit()) {
        platform::log_error("UI_Manager: order \"" + orderId +
                            "\" is not confirmed, its coins could not be saved; the store will "
                            "deliver it again");
        return;
    }
    sdk::SDKManager::Instance().SetPropDeliveredComplete(orderId);
}

void UI_Manager::CoinsAdding1() {
    coin_pack(0);
}
void UI_Manager::CoinsAdding2() {
    coin_pack(1);
}
void UI_Manager::CoinsAdding3() {
    coin_pack(2);
}
void UI_Manager::CoinsAdding4() {
    coin_pack(3);
}
void UI_Manager::addrewardedOnBtn() {
    add_coins(kRewardedCoins);
}
void UI_Manager::rewardedvideo() {
    addrewardedOnBtn();
}

void UI_Manager::coinbtn() {
    show_balance();  // the level reward and the shop change the balance behind its back
    show_panel(CoinStore);
}

void UI_Manager::cutcoinbtn() {
    // The store is drawn under the shop, so the shop steps aside while the store is open;
    // it forgets its place when hidden, so the cutter on display is noted to come back to.
    coins_over_shop_ = panel_shown(CutterShop);
    if (coins_over_shop_) {
        if (auto* sel = shop_selection()) shop_cutter_ = sel->selectedCharacter;
        hide_panel(CutterShop);
    }
    coinbtn();
}

void UI_Manager::inappexitbtn() {
    hide_panel(CoinStore);
    if (!std::exchange(coins_over_shop_, false)) return;
    show_panel(CutterShop);
    if (auto* sel = shop_selection()) sel->show_character(shop_cutter_);
}

CharacterSelection* UI_Manager::shop_selection() const {
    if (CutterShop >= static_cast<int>(Game_panels.size()) || !Game_panels[CutterShop])
        return nullptr;
    return Game_panels[CutterShop]->get_component<CharacterSelection>();
}

void UI_Manager::cuterpan() {
    hide_panel(MainMenu);
    show_panel(CutterShop);
}

void UI_Manager::cutexitbtn() {
    show_panel(MainMenu);
    hide_panel(CutterShop);
}

void UI_Manager::settingbtn() {
    LevelPaths* lp = LevelPaths::levelpath_instance.get();
    if (!lp || !lp->gamestarted) return;
    show_panel(Settings);
    hide_panel(Hud);
    engine().clock().set_time_scale(0);  // play waits while settings are open
}

void UI_Manager::menusettingbtn() {
    LevelPaths* lp = LevelPaths::levelpath_instance.get();
    if (lp && lp->gamestarted) return settingbtn();
    show_panel(Settings);
    hide_panel(MainMenu);
}

void UI_Manager::setingpanelexit() {
    LevelPaths* lp = LevelPaths::levelpath_instance.get();
    bool playing = lp && lp->gamestarted;
    hide_panel(Settings);
    if (playing) {
        show_panel(Hud);
        engine().clock().set_time_scale(1);
    } else {
        show_panel(MainMenu);
    }
}

void UI_Manager::allcompleteexit() {
    hide_panel(AllComplete);
    // Below the random mode's start there is no level past the last one to play.
    if (store().get_int("savelevel") < LevelPaths::kRandomFrom) exitgameplay_btn();
}

void UI_Manager::exitgameplay_btn() {
    if (auto* lp = LevelPaths::instance.get(); lp && lp->cam)
        lp->cam->field_of_view = kMenuFieldOfView;
    LevelPaths* lp = LevelPaths::levelpath_instance.get();
    if (lp) lp->gamestarted = false;
    hide_panel(Hud);
    show_panel(MainMenu);
    if (lp)
        for (int k : {1, 2})
            if (k < static_cast<int>(lp->gameplaybtns.size()) && lp->gameplaybtns[k])
                lp->gameplaybtns[k]->set_active(false);
    // A level finished but not yet won (its win waits for the swing) locked the buttons the
    // menu shares with the HUD; the menu is left with all of them in use.
    if (lp) lp->buttonsInteractionTrue();
}

void UI_Manager::Restart_btn() {
    if (auto* lp = LevelPaths::instance.get()) lp->lvlrestartedcheck = true;
    if (auto* lp = LevelPaths::levelpath_instance.get()) lp->create_lvl();
    ads::KorviManager::Instance().ShowInter();
}

void UI_Manager::resetGameComplete() {
    if (resetgamebtn) resetgamebtn->is_interactable = false;
    store().set_int("savelevel", 0);
    // From settings during play: the pause ends and the level is left, so the menu's Play
    // starts the first level again.
    if (panel_shown(Settings)) {
        hide_panel(Settings);
        engine().clock().set_time_scale(1);
    }
    if (LevelPaths* lp = LevelPaths::levelpath_instance.get()) {
        // A build still pending (a restart moments before) writes the controller's counter.
        lp->count = 0;
        if (lp->gamestarted) exitgameplay_btn();
        // The menu shows the level Play will start.
        if (lp->lvltext) lp->lvltext->text = "Level : 1";
    }
    hide_panel(AllComplete);
    show_panel(MainMenu);
}

void UI_Manager::exit() {
    platform::log_info("UI_Manager: quit");
    store().commit();
    engine().app().quit();
}

void UI_Manager::privacy(const std::string& url) {
    if (url.empty()) {
        platform::log_error("UI_Manager: no privacy page set");
        return;
    }
    engine().app().open_url(url);
}

void UI_Manager::rate(const std::string& prefix) {
    if (prefix.empty()) {
        platform::log_error("UI_Manager: no store page set");
        return;
    }
    engine().app().open_url(prefix + engine().app().package_identifier());
}

void UI_Manager::back() {
    LevelPaths* lp = LevelPaths::levelpath_instance.get();
    if (panel_shown(CoinStore)) return inappexitbtn();
    if (panel_shown(Settings)) return setingpanelexit();
    if (panel_shown(AllComplete)) return allcompleteexit();
    if (panel_shown(CutterShop)) {
        // As BACK does (the switch back, the banners handed over); nothing during a step.
        if (shopBackButton)
            shopBackButton->click();
        else
            cutexitbtn();
        return;
    }
    // Leaving only from the HUD itself: not while the loading cover or the win panel is up,
    // whose own steps would bring the HUD back over the menu.
    bool won = lp && lp->winPanel && lp->winPanel->active_self();
    if (lp && lp->gamestarted && panel_shown(Hud) && !won) exitgameplay_btn();
}

bool UI_Manager::modal_shown() const {
    return std::any_of(modalPanels.begin(), modalPanels.end(),
                       [](const auto& p) { return p && p->active_in_hierarchy(); });
}

void UI_Manager::apply_layers() {
    bool covered = modal_shown();
    if (hudGroup) {
        hudGroup->interactable = !covered;
        hudGroup->alpha = covered ? hudCoveredAlpha : 1;
    }
    // Turning the joystick off also lets go of a touch it holds, so no knob is left drawn.
    bool stick = !covered && panel_shown(Hud);
    if (joystick && joystick->enabled() != stick) joystick->set_enabled(stick);
}

void UI_Manager::show_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no " + panel_label(k));
        return;
    }
    Game_panels[k]->set_active(true);
    apply_layers();
}

void UI_Manager::hide_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no " + panel_label(k));
        return;
    }
    Game_panels[k]->set_active(false);
    apply_layers();
}

bool UI_Manager::panel_shown(int k) const {
    return k >= 0 && k < static_cast<int>(Game_panels.size()) && Game_panels[k] &&
           Game_panels[k]->active_self();
}

}  // namespace frontend
