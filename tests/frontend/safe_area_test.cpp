// A phone's status bar, camera cut-out and home indicator: with safe insets on every edge,
// each control and label of every screen the player meets lies inside the part of the
// screen they leave, while the panels' shades still cover all of it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

using platform::Rect;

class SafeAreas : public test::GameFixture {
  protected:
    // The controls and labels shown outside the safe part of the screen, by name.
    std::string outside() {
        std::ostringstream out;
        platform::Canvas* canvas = engine.find_object_of_type<platform::Canvas>();
        if (!canvas) return "no canvas";
        const Rect safe = canvas->safe_rect();
        auto check = [&](const platform::GameObject& o) {
            if (!o.active_in_hierarchy()) return;
            Rect r = platform::ui_rect(o);
            if (r.min.x < safe.min.x - 0.5f || r.min.y < safe.min.y - 0.5f ||
                r.max.x > safe.max.x + 0.5f || r.max.y > safe.max.y + 0.5f)
                out << " " << o.name() << " (" << r.min.x << "," << r.min.y << ")-(" << r.max.x
                    << "," << r.max.y << ");";
        };
        for (platform::Button* b : engine.find_objects_of_type<platform::Button>())
            check(b->game_object());
        for (platform::Text* t : engine.find_objects_of_type<platform::Text>())
            check(t->game_object());
        if (platform::GameObject* banner = active("AdBanner")) check(*banner);
        return out.str();
    }
    // The screen's own rectangle stays covered by a panel's shade.
    bool fills_the_screen(const std::string& name) {
        platform::GameObject* o = active(name);
        if (!o) return false;
        Rect r = platform::ui_rect(*o),
             all = o->get_component_in_parent<platform::Canvas>()->rect();
        return r.min.x <= all.min.x && r.min.y <= all.min.y && r.max.x >= all.max.x &&
               r.max.y >= all.max.y;
    }
};

TEST_F(SafeAreas, EveryControlAndLabelStaysClearOfAPhonesEdges) {
    engine.display().set_size(1080, 2340);
    engine.display().simulate_safe_insets({130, 100, 40, 40}, {1080, 1920});
    frames(2);
    EXPECT_EQ(outside(), "") << "the menu";
    EXPECT_TRUE(active("AdBanner"));

    click("MenuSettingsButton");
    seconds(0.6);
    EXPECT_EQ(outside(), "") << "the settings";
    EXPECT_TRUE(fills_the_screen("SettingsPanel"));
    click("SettingsCloseButton");
    seconds(0.6);

    click("CoinsButton");
    seconds(0.6);
    EXPECT_EQ(outside(), "") << "the coin store";
    click("CoinStoreCloseButton");
    seconds(0.6);

    click("ShopButton");
    seconds(1.5);
    EXPECT_EQ(outside(), "") << "the shop";
    click_when_ready("ShopBackButton");
    ASSERT_TRUE(within(3, [&] { return pressable("AdInterstitialClose"); }));
    EXPECT_EQ(outside(), "") << "the interstitial";
    EXPECT_TRUE(fills_the_screen("AdInterstitial"));
    click("AdInterstitialClose");
    seconds(1.0);

    click("PlayButton");
    seconds(7.5);  // the swing, and SKIP joins the HUD
    ASSERT_TRUE(active("SkipButton"));
    EXPECT_EQ(outside(), "") << "in play";

    restart_level();
    seconds(2.0);

    // Level 1: one slide up wins.
    push(test::Stick::Up);
    ASSERT_TRUE(within(5, [&] { return active("WinPanel") != nullptr; }));
    seconds(1.5);
    EXPECT_EQ(outside(), "") << "the win card";
}

}  // namespace
