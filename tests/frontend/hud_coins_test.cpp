// The balance in the play HUD: in sight during play and up to date after a win pays.
#include "tests/support/game_fixture.h"

namespace {

class HudCoins : public test::GameFixture {
  protected:
    std::string shown() {
        platform::GameObject* o = active("HudCoins");
        return o ? o->get_component<platform::Text>()->text : "<not shown>";
    }
};

TEST_F(HudCoins, TheBalanceIsInSightDuringPlayAndFollowsTheWins) {
    engine.store().set_int("levelreward", 250);
    EXPECT_EQ(shown(), "<not shown>");  // the menu has its own
    play();
    EXPECT_EQ(shown(), "250");
    ASSERT_TRUE(push(test::Stick::Up));  // level 0 is a column: up wins it
    click_when_ready("ContinueButton");
    seconds(2);
    EXPECT_EQ(shown(), "350");
}

}  // namespace
