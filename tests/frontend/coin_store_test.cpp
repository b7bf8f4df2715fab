// The coin store as a player reads it: every pack with its price from the product table,
// one colour for buying coins, and the video's cool-down on the video button itself.
#include <gtest/gtest.h>

#include "frontend/UI_Manager.h"
#include "platform/ui.h"
#include "scenes/GameAssets.h"
#include "tests/support/game_fixture.h"

using test::GameFixture;

TEST_F(GameFixture, TheCoinStoreShowsEachPacksPriceAndTheCoolDownOnItsButton) {
    click("CoinsButton");
    seconds(1);
    ASSERT_TRUE(active("CoinStoreCard"));
    // The table the store and the simulated host read says what the game charges.
    const std::vector<scenes::Product> table = scenes::load_products(engine.resources());
    ASSERT_EQ(table.size(), frontend::UI_Manager::kCoinPacks.size());
    for (size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table[k].id, frontend::UI_Manager::coin_pack_product(static_cast<int>(k)));
        EXPECT_EQ(table[k].coins, frontend::UI_Manager::kCoinPacks[k]);
        EXPECT_EQ(table[k].price, frontend::UI_Manager::kCoinPackPrices[k]);
        const std::string pack = "CoinPack" + std::to_string(k + 1);
        platform::GameObject* price = active(pack + "Price");
        ASSERT_TRUE(price);
        EXPECT_EQ(price->get_component<platform::Text>()->text, table[k].shown);
        // On the pack, clear of its caption.
        platform::Rect on = platform::screen_rect(*active(pack));
        platform::Rect tag = platform::screen_rect(*price);
        EXPECT_TRUE(on.contains(tag.min) && on.contains(tag.max));
        EXPECT_EQ(active(pack)->get_component<platform::Image>()->color,
                  active("CoinPack1")->get_component<platform::Image>()->color);
    }
    EXPECT_NE(active("CoinPack1")->get_component<platform::Image>()->color,
              active("RewardedCoinsButton")->get_component<platform::Image>()->color);

    // The countdown lies inside the button it holds back.
    platform::Rect button = platform::screen_rect(*active("RewardedCoinsButton"));
    platform::Rect wait = platform::screen_rect(*active("RewardWaitLabel"));
    EXPECT_TRUE(button.contains(wait.min) && button.contains(wait.max));
    EXPECT_EQ(log.errors(), 0);
}
