// The settings panel, opened from the HUD during play (play waits meanwhile) and from the
// main menu: the music and sound volumes, the rating and privacy pages, reset and quit.
#include <functional>
#include <string>
#include <utility>

#include "level/BubblePop.h"
#include "level/MaterialController.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/wiring.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

namespace {
// A switch of the settings: its caption says what is stored ("NAME: ON" or "OFF"), each
// time the panel opens and after each press, which flips it.
class SettingSwitch : public platform::Component {
  public:
    std::string name;
    std::function<bool()> on;
    std::function<void(bool)> set;

    void on_enable() override { show(); }
    void flip() {
        if (on && set) set(!on());
        show();
    }

  private:
    void show() {
        if (auto* t = game_object().get_component_in_children<platform::Text>(true); t && on)
            t->text = name + (on() ? ": ON" : ": OFF");
    }
};

// A settings switch made as a button of the card.
platform::Button& setting_switch(GameObject& card, const std::string& object, platform::Vector2 at,
                                 platform::Vector2 size, std::string name, std::function<bool()> on,
                                 std::function<void(bool)> set) {
    platform::Button& b = ui_button(object, card, kTop, at, size, "", kBlue);
    auto& s = b.game_object().add_component<SettingSwitch>();
    s.name = std::move(name);
    s.on = std::move(on);
    s.set = std::move(set);
    platform::Ref<SettingSwitch> own = s;
    b.on_click.push_back([own] {
        if (own) own->flip();
    });
    return b;
}

// QUIT where the platform has quitting of its own (the desktop), the vibration switch in its
// place on a phone; chosen each time the panel opens.
class PhoneSlot : public platform::Component {
  public:
    void set(GameObject& desktop, GameObject& phone) {
        desktop_ = desktop;
        phone_ = phone;
        on_enable();
    }
    void on_enable() override {
        const bool phone = platform::engine().app().platform() != platform::RuntimePlatform::Editor;
        if (desktop_) desktop_->set_active(!phone);
        if (phone_) phone_->set_active(phone);
    }

  private:
    platform::Ref<GameObject> desktop_, phone_;
};

// The game's own pages; the store page ends with the package identifier.
constexpr const char* kPrivacyPage = "https://mowmaze.game/privacy";
constexpr const char* kStorePagePrefix = "https://mowmaze.game/store?app=";
}  // namespace

void build_settings(PlayUi& ui) {
    GameObject& panel = ui.panel(UI_Manager::Settings);
    panel.add_component<platform::Image>().color = kShade;  // takes every touch off the board
    GameObject& card = ui_card("SettingsCard", panel, kCenter, {0, 0}, {920, 1420});
    ui_label("SettingsTitle", card, kTop, {0, -50}, {800, 130}, "Settings", 92, kInk);

    auto volume_row = [&](const std::string& name, const std::string& caption, float y) {
        platform::Text& label =
            ui_label(name + "Label", card, kTop, {0, y}, {760, 80}, caption, 56);
        label.alignment = platform::TextAlign::Left;
        return &ui_slider(name + "Slider", card, kTop, {0, y - 85}, {720, 110}, kGreen);
    };
    platform::Slider* music = volume_row("Music", "Music", -220);
    platform::Slider* sound = volume_row("Sound", "Sound effects", -440);
    platform::wire_value_changed(*music, ui.manager, "MusicSlider");
    platform::wire_value_changed(*sound, ui.manager, "SoundSlider");
    ui.manager.musicset = *music;
    ui.manager.soundset = *sound;

    ui.manager.privacyUrl = kPrivacyPage;
    ui.manager.ratePrefix = kStorePagePrefix;
    platform::Button& rate =
        ui_button("RateButton", card, kTop, {-195, -680}, {360, 140}, "RATE US", kOrange);
    platform::wire_click(rate, ui.manager, "ratebtn");
    platform::Button& privacy =
        ui_button("PrivacyButton", card, kTop, {195, -680}, {360, 140}, "PRIVACY", kBlue);
    platform::wire_click(privacy, ui.manager, "privacybtn");

    // Progress can be reset only once every level is passed (the button says so until then).
    platform::Button& reset =
        ui_button("ResetGameButton", card, kTop, {-195, -845}, {360, 140}, "RESET", kOrange);
    platform::wire_click(reset, ui.manager, "resetGameComplete");
    ui.manager.resetgamebtn = reset;
    platform::Button& quit =
        ui_button("QuitButton", card, kTop, {195, -845}, {360, 140}, "QUIT", kInk);
    platform::wire_click(quit, ui.manager, "exit");
    // In its place on a phone, which has no quitting of its own and does vibrate: the
    // switch for the vibration of every cut (stored).
    platform::Button& vibration = setting_switch(
        card, "VibrationButton", {195, -845}, {360, 140}, "VIBRATE",
        [] { return platform::engine().store().get_int(level::BubblePop::kVibrationKey, 1) != 0; },
        [](bool on) {
            platform::engine().store().set_int(level::BubblePop::kVibrationKey, on ? 1 : 0);
        });
    card.add_component<PhoneSlot>().set(quit.game_object(), vibration.game_object());

    // Grass and mower in pairs kept apart for colour-blind eyes, from now on (stored).
    setting_switch(
        card, "ColourBlindButton", {0, -1015}, {750, 130}, "COLOUR-BLIND",
        [] {
            auto* mc = level::MaterialController::find();
            return mc && mc->safe_colours();
        },
        [](bool on) {
            if (auto* mc = level::MaterialController::find()) mc->use_safe_colours(on);
        });

    platform::Button& close =
        ui_button("SettingsCloseButton", card, kBottom, {0, 70}, {560, 170}, "CLOSE", kGreen);
    platform::wire_click(close, ui.manager, "setingpanelexit");
}

}  // namespace scenes
