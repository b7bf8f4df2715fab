// The settings panel, opened from the HUD during play (play waits meanwhile) and from the
// main menu: the music and sound volumes, the rating and privacy pages, reset and quit.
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
// The colour-blind switch's caption says what is stored, each time the panel opens.
class ColourChoice : public platform::Component {
  public:
    void on_enable() override { show(); }
    void show() {
        auto* mc = level::MaterialController::find();
        if (auto* t = game_object().get_component_in_children<platform::Text>(true))
            t->text = mc && mc->safe_colours() ? "COLOUR-BLIND: ON" : "COLOUR-BLIND: OFF";
    }
};

// The vibration switch's caption says what is stored, each time the panel opens.
class VibrationChoice : public platform::Component {
  public:
    void on_enable() override { show(); }
    void show() {
        const bool on = platform::engine().store().get_int(level::BubblePop::kVibrationKey, 1) != 0;
        if (auto* t = game_object().get_component_in_children<platform::Text>(true))
            t->text = on ? "VIBRATE: ON" : "VIBRATE: OFF";
    }
};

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
    platform::Button& vibration =
        ui_button("VibrationButton", card, kTop, {195, -845}, {360, 140}, "", kBlue);
    auto& vibrates = vibration.game_object().add_component<VibrationChoice>();
    platform::Ref<VibrationChoice> shown = vibrates;
    vibration.on_click.push_back([shown] {
        platform::Store& store = platform::engine().store();
        store.set_int(level::BubblePop::kVibrationKey,
                      store.get_int(level::BubblePop::kVibrationKey, 1) != 0 ? 0 : 1);
        if (shown) shown->show();
    });
    card.add_component<PhoneSlot>().set(quit.game_object(), vibration.game_object());

    // Grass and mower in pairs kept apart for colour-blind eyes, from now on (stored).
    platform::Button& palette =
        ui_button("ColourBlindButton", card, kTop, {0, -1015}, {750, 130}, "", kBlue);
    auto& shows = palette.game_object().add_component<ColourChoice>();
    platform::Ref<ColourChoice> choice = shows;
    palette.on_click.push_back([choice] {
        auto* mc = level::MaterialController::find();
        if (!mc || !choice) return;
        mc->use_safe_colours(!mc->safe_colours());
        choice->show();
    });

    platform::Button& close =
        ui_button("SettingsCloseButton", card, kBottom, {0, 70}, {560, 170}, "CLOSE", kGreen);
    platform::wire_click(close, ui.manager, "setingpanelexit");
}

}  // namespace scenes
