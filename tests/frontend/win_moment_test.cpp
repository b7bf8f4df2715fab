// The win as a player sees it: the winning slide runs to its end and the mower hops before it
// goes; the card names the level; Continue sends the coins flying to the balance, which
// counts up as they land.
#include <gtest/gtest.h>

#include <set>

#include "platform/ui.h"
#include "tests/support/game_fixture.h"

using test::GameFixture;
using test::Stick;

namespace {
std::string text_of(platform::GameObject* o) {
    auto* t = o ? o->get_component<platform::Text>() : nullptr;
    return t ? t->text : "<none>";
}
}  // namespace

TEST_F(GameFixture, TheWinningSlideEndsAndTheMowerHopsBeforeItGoes) {
    play();
    hold_stick(test::stick_value(Stick::Up));
    ASSERT_TRUE(within(2, [&] { return active("WinPanel") != nullptr; }));
    release_stick();
    EXPECT_FALSE(mower());  // the mower itself is gone at the win, as before
    platform::GameObject* looks = active("WinMower");
    ASSERT_TRUE(looks) << "nothing of the mower is left on the board";
    EXPECT_TRUE(looks->find_child("Body"));
    const platform::Vector3 at_win = looks->transform().position();
    float highest = at_win.y, furthest = at_win.z;
    platform::Vector3 facing{};
    for (int i = 0; i < 60 && active("WinMower"); ++i) {
        frames(1);
        highest = std::max(highest, looks->transform().position().y);
        furthest = std::max(furthest, looks->transform().position().z);
    }
    // It comes to rest facing the way it slid (up the screen, +z), not caught mid-turn.
    for (int i = 0; i < 60 && active("WinMower"); ++i) {
        facing = looks->transform().rotation() * platform::Vector3{0, 0, 1};
        frames(1);
    }
    EXPECT_GT(facing.z, 0.9f) << "it ends facing " << facing.x << ", " << facing.z;
    EXPECT_GT(furthest, at_win.z + 0.2f) << "the slide stopped where the last grass was cut";
    EXPECT_GT(highest, at_win.y + 0.5f) << "no hop";
    EXPECT_TRUE(within(2, [&] { return !active("WinMower"); })) << "the mower's looks stay";
    EXPECT_EQ(text_of(active("WinLevel")), "Level 1");
}

TEST_F(GameFixture, ContinueSendsTheCoinsFlyingAndTheBalanceCountsUpAsTheyLand) {
    play();
    push(Stick::Up);
    ASSERT_TRUE(within(2, [&] { return active("WinPanel") != nullptr; }));
    frames(30);
    EXPECT_EQ(text_of(active("HudCoins")), "0");
    click_when_ready("ContinueButton");
    EXPECT_EQ(store().get_int("levelreward"), 100);  // paid at once
    EXPECT_TRUE(active("FlyingCoin"));
    std::vector<std::string> shown{text_of(active("HudCoins"))};
    EXPECT_TRUE(within(2, [&] {
        std::string now = text_of(active("HudCoins"));
        if (now != shown.back()) shown.push_back(now);
        return now == "100";
    }));
    EXPECT_EQ(shown.front(), "0");
    EXPECT_GE(shown.size(), 5u) << "the balance jumped instead of counting up";
    EXPECT_EQ(plays("coin"), 8);
    EXPECT_FALSE(active("FlyingCoin"));
}
