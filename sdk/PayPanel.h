// The purchase example panel: two coin packs, a gift code exchange, and the coin count the
// answers add to (shown on CoinSum, not saved).
#pragma once

#include <cstdint>
#include <string>

#include "platform/bindings.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class PayPanel : public platform::BoundComponent<PayPanel> {
  public:
    platform::Ref<platform::Button> PayCoin1;
    platform::Ref<platform::Button> PayCoin5;
    platform::Ref<platform::Button> ResertButton;
    platform::Ref<platform::Button> ExchangeButton;
    platform::Ref<platform::InputField> GetGiftInputField;
    platform::Ref<platform::Text> CoinSum;
    int32_t CoinCount = 0;

    static void bind(platform::BindTable& t);
    void start() override;

    // The answers, as placed in the pay and redeem slots.
    void PayResult(int32_t code, const std::string& productId, const std::string& orderId);
    void RedeemResult(int32_t propNumber, const std::string& propType, const std::string& msg);

  private:
    void ShowCoins();
    void AddCoins(int32_t n);
};

}  // namespace sdk
