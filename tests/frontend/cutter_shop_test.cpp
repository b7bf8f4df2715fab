// The cutter shop, the menu's mower and the switch between them, through the real play
// scene: buttons pressed through the pointer, the real store, the real cutter table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "frontend/CharacterSelection.h"
#include "frontend/MenuToCharacterTransition.h"
#include "frontend/UI_SlideIn.h"
#include "tests/support/game_fixture.h"

using test::GameFixture;

namespace {

class CutterShop : public GameFixture {
  protected:
    std::string text(const std::string& name) {
        platform::GameObject* o = active(name);
        auto* t = o ? o->get_component<platform::Text>() : nullptr;
        return t ? t->text : "<" + name + " not shown>";
    }
    bool interactable(const std::string& name) {
        platform::GameObject* o = active(name);
        auto* b = o ? o->get_component<platform::Button>() : nullptr;
        return b && b->interactable();
    }
    float alpha(const std::string& name) {
        platform::GameObject* o = active(name);
        auto* g = o ? o->get_component<platform::CanvasGroup>() : nullptr;
        return g ? g->alpha : -1;
    }
    void open_shop() {
        click("ShopButton");
        seconds(1.5);
        ASSERT_TRUE(active("CutterShopPanel"));
    }
    // BACK, the switch to the menu, and the interstitial that leaving the shop brings,
    // closed as a player closes it.
    void leave_shop() {
        click("ShopBackButton");
        seconds(1.5);
        close_interstitial();
    }
    void close_interstitial() {
        ASSERT_TRUE(active("AdInterstitial"));
        click("AdInterstitialClose");
    }
    void step(const std::string& button) {
        click(button);
        seconds(0.8);
    }
    int price_of(int cutter) {
        // The shop's own price table, as the shop shows it for a locked cutter.
        auto* sel = engine.find_object_of_type<frontend::CharacterSelection>();
        return sel->characterPrices.at(cutter);
    }
};

}  // namespace

TEST_F(CutterShop, OpensOnAFreshStoreWithTheFreeCutterOwnedAndSelected) {
    EXPECT_FALSE(store().has_key("Chatacter0"));
    open_shop();
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_EQ(store().get_int("Chatacter0"), 1);
    EXPECT_EQ(store().get_int("SelectedCharacter"), 0);
    EXPECT_EQ(text("CutterName"), "Classic");
    EXPECT_EQ(text("CutterPrice"), "Selected!");
    EXPECT_EQ(text("BuyButtonText"), "PLAY");
    EXPECT_TRUE(active("Shop Classic"));
    EXPECT_FALSE(interactable("PreviousButton"));  // the first cutter: nothing before it
    EXPECT_TRUE(interactable("NextButton"));
    EXPECT_EQ(text("ShopCoinsButtonText"), "0");
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(CutterShop, BrowsingShowsLockedPricesAndSelectsOwnedCutters) {
    store().set_int("Chatacter2", 1);  // owned from an earlier run
    open_shop();
    step("NextButton");
    EXPECT_TRUE(active("Shop Propeller"));
    EXPECT_FALSE(active("Shop Classic"));
    EXPECT_EQ(text("CutterPrice"), std::to_string(price_of(1)));
    EXPECT_EQ(text("BuyButtonText"), "BUY");
    EXPECT_EQ(store().get_int("Chatacter1", -1), 0);     // created locked
    EXPECT_EQ(store().get_int("SelectedCharacter"), 0);  // a locked cutter is not chosen

    step("NextButton");
    EXPECT_EQ(text("CutterPrice"), "Selected!");
    EXPECT_EQ(store().get_int("SelectedCharacter"), 2);  // owned: chosen by showing it

    // Closing and reopening after browsing onto a locked cutter opens on the selection.
    step("NextButton");
    leave_shop();
    open_shop();
    EXPECT_TRUE(active("Shop Star"));
    EXPECT_EQ(text("CutterPrice"), "Selected!");
}

// At either end of the list the arrow that leads nowhere is out of use, and the other not.
TEST_F(CutterShop, TheArrowsStopAtBothEndsOfTheList) {
    open_shop();
    EXPECT_FALSE(interactable("PreviousButton"));
    EXPECT_TRUE(interactable("NextButton"));
    for (int i = 0; i < 5; ++i)
        step("NextButton");
    EXPECT_EQ(text("CutterName"), "Crown");  // the sixth and last
    EXPECT_FALSE(interactable("NextButton"));
    EXPECT_TRUE(interactable("PreviousButton"));
    step("PreviousButton");
    EXPECT_TRUE(interactable("NextButton"));
}

TEST_F(CutterShop, EscapeLeavesTheShopAsBackDoes) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        open_shop();
        EXPECT_TRUE(active("AdBanner"));  // the shop's, the second time too
        platform::Input::of(engine).press(platform::Key::Escape);
        frames(1);
        platform::Input::of(engine).release(platform::Key::Escape);
        seconds(1.5);
        close_interstitial();
        // The menu is whole again: opaque, its mower shown, its banner up, PLAY in use.
        ASSERT_TRUE(active("MainMenu"));
        EXPECT_FALSE(active("CutterShopPanel"));
        EXPECT_EQ(alpha("MainMenu"), 1);
        EXPECT_TRUE(active("Menu Classic"));
        EXPECT_TRUE(active("AdBanner"));
        EXPECT_TRUE(pressable("PlayButton"));
    }
}

TEST_F(CutterShop, TheCoinStoreOpenedFromTheShopBringsThePlayerBackToTheCutterOnDisplay) {
    open_shop();
    step("NextButton");
    ASSERT_EQ(text("BuyButtonText"), "BUY");
    click("ShopCoinsButton");
    ASSERT_TRUE(active("CoinStorePanel"));
    click_when_ready("CoinPack4");  // 5,000 coins, enough for any cutter
    click("CoinStoreCloseButton");
    EXPECT_TRUE(active("CutterShopPanel"));
    EXPECT_TRUE(active("Shop Propeller"));
    EXPECT_FALSE(active("Shop Classic"));
    EXPECT_EQ(text("CutterPrice"), std::to_string(price_of(1)));
    EXPECT_EQ(text("BuyButtonText"), "BUY");
    EXPECT_TRUE(interactable("PreviousButton"));
    // The next tap buys the cutter the player went to earn coins for.
    click_when_ready("BuyButton");
    EXPECT_EQ(store().get_int("Chatacter1"), 1);
    EXPECT_EQ(store().get_int("levelreward"), 5000 - price_of(1));
    EXPECT_TRUE(active("CutterShopPanel"));
    EXPECT_FALSE(active("Hud"));
}

TEST_F(CutterShop, EveryButtonIsOutOfUseForTheWholeStep) {
    open_shop();
    click("NextButton");
    const char* buttons[] = {"NextButton", "PreviousButton", "BuyButton", "ShopBackButton"};
    int frames_in_step = 0;
    for (; frames_in_step < 120; ++frames_in_step) {
        bool any = false;
        for (const char* b : buttons)
            any |= interactable(b);
        if (any) break;
        frames(1);
    }
    // Two halves of 0.22 s: the buttons came back only at the end, then by position.
    EXPECT_GE(frames_in_step, 26);
    EXPECT_LT(frames_in_step, 120);
    EXPECT_TRUE(interactable("NextButton"));
    EXPECT_TRUE(interactable("PreviousButton"));
    EXPECT_TRUE(interactable("BuyButton"));

    // A tap during a step does nothing: the carousel moves one cutter per step.
    click("NextButton");
    EXPECT_FALSE(pressable("NextButton"));
    platform::Input::of(engine).tap(platform::screen_center(*active("NextButton")));
    frames(1);
    seconds(0.8);
    EXPECT_TRUE(active("Shop Star"));
}

TEST_F(CutterShop, BuyingNeedsTheWholePrice) {
    struct Case {
        int short_by;
        bool bought;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.short_by);
        store().set_int("Chatacter1", 0);
        store().set_int("SelectedCharacter", 0);
        open_shop();
        step("NextButton");
        int price = price_of(1);
        store().set_int("levelreward", price - c.short_by);
        click("BuyButton");
        if (c.bought) {
            EXPECT_EQ(store().get_int("levelreward"), 0);
            EXPECT_EQ(store().get_int("Chatacter1"), 1);
            EXPECT_EQ(store().get_int("SelectedCharacter"), 1);
            EXPECT_EQ(text("CutterPrice"), "Selected!");
            EXPECT_EQ(text("BuyButtonText"), "PLAY");
            frames(1);
            EXPECT_EQ(text("ShopCoinsButtonText"), "0");
        } else {
            EXPECT_EQ(store().get_int("levelreward"), price - 1);
            EXPECT_EQ(store().get_int("Chatacter1"), 0);
            EXPECT_EQ(store().get_int("SelectedCharacter"), 0);
            EXPECT_EQ(text("CutterPrice"), "Not Enough coins!");
            EXPECT_EQ(text("BuyButtonText"), "BUY");
        }
        leave_shop();
    }
}

// What the card tells at a glance: a coin by a price (none by "Selected!"), BUY greyed while
// the balance is short of the price and green once it is not, and a purchase that is an
// event: the jingle, and the bought mower jumping on its stage.
TEST_F(CutterShop, BuyReadsAsAffordableOrNotAndABuyingHasItsMoment) {
    auto buy_colour = [&] { return active("BuyButton")->get_component<platform::Image>()->color; };
    auto price_icon = [&] { return active("CutterPrice")->get_component<platform::Text>()->icon; };
    open_shop();
    EXPECT_FALSE(price_icon());  // "Selected!"
    const platform::Color can = buy_colour();
    step("NextButton");
    const int price = price_of(1);
    EXPECT_TRUE(price_icon());
    store().set_int("levelreward", price - 1);
    frames(1);
    const platform::Color cannot = buy_colour();
    EXPECT_NE(cannot.g, can.g) << "BUY looks the same short of coins";
    EXPECT_LT(cannot.g - std::max(cannot.r, cannot.b), 0.15f) << "still a bright green";
    store().set_int("levelreward", price);
    frames(1);
    EXPECT_EQ(buy_colour().g, can.g);

    platform::GameObject* model = active("Shop Propeller");
    ASSERT_TRUE(model);
    const float rest = model->transform().position().y;
    const int jingles = plays("win");
    click("BuyButton");
    EXPECT_EQ(text("CutterPrice"), "Selected!");
    EXPECT_EQ(plays("win"), jingles + 1);
    float highest = rest;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, model->transform().position().y);
    }
    EXPECT_GT(highest, rest + 0.5f) << "the bought mower did not jump";
    frames(30);
    EXPECT_NEAR(model->transform().position().y, rest, 1e-3f);
}

// The mower of the menu and the shop is the one played with, and each cutter has a body of
// its own: its parts on the deck differ from every other cutter's.
TEST_F(CutterShop, EveryCutterIsThePlayMowerWithABodyOfItsOwn) {
    auto parts = [&](const platform::GameObject& o) {
        std::multiset<std::string> names;
        for (auto* r : o.get_components_in_children<platform::MeshRenderer>(true))
            names.insert(r->game_object().name());
        return names;
    };
    auto body = [&](const platform::GameObject& o) {
        std::vector<std::pair<int, std::string>> out;
        for (auto* r : o.get_components_in_children<platform::MeshRenderer>(true))
            if (r->game_object().name() == "BodyPart") {
                platform::Color c = r->drawn_material().color();
                out.emplace_back(static_cast<int>(r->mesh),
                                 std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
            }
        std::sort(out.begin(), out.end());
        return out;
    };
    play();
    ASSERT_TRUE(mower());
    const std::multiset<std::string> played = parts(*mower());
    click("HomeButton");
    seconds(1.5);
    platform::GameObject* menu = active("Menu Classic");
    ASSERT_TRUE(menu);
    for (const char* part : {"Body", "Skirt", "Band", "Wheel", "Bumper", "Lamp", "Grip"}) {
        EXPECT_EQ(parts(*menu).count(part), played.count(part)) << part;
        EXPECT_GT(played.count(part), 0u) << part;
    }
    std::vector<std::vector<std::pair<int, std::string>>> bodies;
    platform::GameObject* stage = engine.find("MenuCutters");
    ASSERT_TRUE(stage);
    for (size_t i = 0; i < stage->child_count(); ++i)
        bodies.push_back(body(stage->child(i)));
    ASSERT_EQ(bodies.size(), 6u);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_FALSE(bodies[i].empty()) << i;
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(bodies[i], bodies[k]) << i << " and " << k << " look alike";
    }
}

TEST_F(CutterShop, TheMenuShowsTheBoughtMowerAndPlayUsesIt) {
    EXPECT_TRUE(active("Menu Classic"));
    store().set_int("levelreward", 5000);
    open_shop();
    step("NextButton");
    click("BuyButton");
    leave_shop();
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_TRUE(active("Menu Propeller"));
    EXPECT_FALSE(active("Menu Classic"));

    // PLAY in the shop starts a level with that mower.
    open_shop();
    EXPECT_EQ(text("BuyButtonText"), "PLAY");
    click("BuyButton");
    seconds(2.0);
    close_interstitial();
    EXPECT_FALSE(active("CutterShopPanel"));
    EXPECT_TRUE(active("Hud"));
    EXPECT_TRUE(active("Blade Propeller"));
    EXPECT_FALSE(active("Blade Classic"));
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(CutterShop, TheSwitchEndsInTheShopAndBackInTheMenu) {
    auto* sw = engine.find_object_of_type<frontend::MenuToCharacterTransition>();
    ASSERT_TRUE(sw);
    platform::Vector3 menu_spot = active("MenuCutters")->transform().position();
    click("ShopButton");
    seconds(0.1);
    // Half way through the menu's fade: both on screen, neither takes a press.
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_TRUE(active("CutterShopPanel"));
    EXPECT_GT(alpha("MainMenu"), 0.1f);
    EXPECT_LT(alpha("MainMenu"), 0.9f);
    EXPECT_FALSE(interactable("ShopButton"));
    seconds(1.2);
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_FALSE(active("MenuCutters"));
    EXPECT_TRUE(active("CutterShopPanel"));
    EXPECT_EQ(alpha("CutterShopPanel"), 1);
    EXPECT_TRUE(active("ShopCutters"));
    EXPECT_TRUE(interactable("BuyButton"));

    click("ShopBackButton");
    frames(2);
    // The menu's mower comes back from the shop's spot.
    EXPECT_TRUE(active("MenuCutters"));
    EXPECT_FALSE(active("ShopCutters"));
    EXPECT_NE(active("MenuCutters")->transform().position(), menu_spot);
    seconds(1.2);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("CutterShopPanel"));
    EXPECT_EQ(alpha("MainMenu"), 1);
    EXPECT_EQ(active("MenuCutters")->transform().position(), menu_spot);
    EXPECT_TRUE(interactable("ShopButton"));
    EXPECT_FALSE(sw->running());
}

TEST_F(CutterShop, TheShopCardSlidesInFromBelowTheScreen) {
    engine.display().set_size(540, 960);  // a phone screen of half the canvas's resolution
    click("ShopButton");
    auto* card = active("ShopCard");
    ASSERT_TRUE(card);
    auto* rect = card->get_component<platform::RectTransform>();
    auto* canvas = engine.find_object_of_type<platform::Canvas>();
    float rest = card->get_component<frontend::UI_SlideIn>()->anchoredPosition.y;
    // From one whole screen below its place (in canvas units; one frame has run), then
    // closer every frame.
    EXPECT_LT(rect->anchored_position.y, rest - 0.9f * canvas->rect().size().y);
    EXPECT_GT(platform::screen_center(*card).y, engine.display().height());  // off the bottom
    float before = rect->anchored_position.y;
    frames(10);
    EXPECT_GT(rect->anchored_position.y, before);
    seconds(2);
    EXPECT_NEAR(rect->anchored_position.y, rest, 20);  // eased in, a percent of the screen off
}

TEST_F(CutterShop, TheMenuRaysTurnAndChangeColour) {
    auto* rays = active("MenuRays");
    ASSERT_TRUE(rays);
    auto* img = rays->get_component<platform::Image>();
    float turn = rays->get_component<platform::RectTransform>()->rotation;
    platform::Color was = img->color;
    seconds(1.0);
    EXPECT_NE(rays->get_component<platform::RectTransform>()->rotation, turn);
    EXPECT_NE(img->color, was);
}

// A table with a price that is not a number: that cutter is not sold, the others are.
class BadCutterTable : public CutterShop {
  protected:
    BadCutterTable() {
        std::ofstream(dir_ / "Cutters.csv") << "Index,Name,Price\n0,Classic,0\n1,Propeller,lots\n"
                                               "2,Star,,\n3,Saw,700\n";
        engine.resources().mount("tables", dir_);
        log.clear();
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        frames(2);
    }
    test::TempDir tables_{"mowmaze-tables"};
    const std::filesystem::path& dir_ = tables_.path();
};

TEST_F(BadCutterTable, RefusesTheCutterWithABadPriceAndKeepsTheRest) {
    EXPECT_EQ(log.errors(), 2);
    EXPECT_TRUE(log.contains("cutter 1 (Propeller) has no valid price \"lots\""));
    EXPECT_TRUE(log.contains("cutter 2 (Star) has no valid price \"\""));
    store().set_int("levelreward", 5000);
    open_shop();
    step("NextButton");
    EXPECT_EQ(text("CutterPrice"), "Not for sale");
    click("BuyButton");
    EXPECT_EQ(store().get_int("levelreward"), 5000);
    EXPECT_EQ(store().get_int("Chatacter1"), 0);
    step("NextButton");
    step("NextButton");
    EXPECT_EQ(text("CutterName"), "Saw");
    EXPECT_EQ(text("CutterPrice"), "700");
    click("BuyButton");
    EXPECT_EQ(store().get_int("levelreward"), 4300);
    EXPECT_EQ(store().get_int("Chatacter3"), 1);
}
