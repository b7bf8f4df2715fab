// Coins won flying to the balance: when a reward is paid, a handful of coins rise from where
// it was won and fly in a curve, one after another, to the balance's coin, and the balance
// counts up as each lands (with a tick) instead of jumping. It lies on a layer of its own over
// every panel; UI_Manager shows the counted balance while they fly. When the balance goes
// from the screen (the menu shown), the count ends at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/texture.h"

namespace frontend {

class CoinFlight : public platform::Component {
  public:
    platform::Ref<platform::GameObject> from;          // where the coins rise (the reward's line)
    platform::Ref<platform::GameObject> target;        // the balance's coin
    platform::Ref<platform::AudioSource> tick;         // played as each coin lands
    std::shared_ptr<const platform::Texture> picture;  // a coin's
    int coins = 8;
    float stagger = 0.05f, flight = 0.5f;  // seconds between coins, and each one's flight

    // The balance went from `before` to `after`: shows it counting up as the coins land.
    void fly(int64_t before, int64_t after);
    bool flying() const { return !coins_.empty(); }
    void update() override;
    void on_disable() override;

  private:
    struct Coin {
        platform::Ref<platform::GameObject> look;
        float t;  // seconds since it left; below 0 it waits its turn
        platform::Vector2 start, bend, end;
    };
    void finish();
    std::vector<Coin> coins_;
    int64_t before_ = 0, after_ = 0;
    int landed_ = 0;
};

}  // namespace frontend
