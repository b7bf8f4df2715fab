/*
 * Runs two coin purchases and a gift code exchange and keeps the resulting count. Button presses
 * send requests through SDKManager; the answers come back through the pay and redeem slots of
 * VeskSDKInterface to PayResult and RedeemResult. Both add coins through AddCoins, which guards
 * the range and refreshes the label through ShowCoins.
 */
#include "sdk/PayPanel.h"

#include <limits>

#include "platform/log.h"
#include "sdk/PanelWiring.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

void PayPanel::bind(platform::BindTable& t) {
    t.field("CoinCount", &PayPanel::CoinCount);
}

void PayPanel::start() {
    // The slots outlive the panel: its handlers hold it weakly and drop answers once it is gone.
    platform::Ref<PayPanel> self(*this);
    VeskSDKInterface& s = VeskSDKInterface::Instance();
    s.OnPayResult = [self](int32_t code, const std::string& productId, const std::string& orderId) {
        if (self) self->PayResult(code, productId, orderId);
    };
    s.OnRedeemResult = [self](int32_t propNumber, const std::string& propType,
                              const std::string& msg) {
        if (self) self->RedeemResult(propNumber, propType, msg);
    };
    on_press(*this, PayCoin1, "PayCoin1",
             [] { SDKManager::Instance().Pay(1, "Coin1", "default", "default"); });
    on_press(*this, PayCoin5, "PayCoin5",
             [] { SDKManager::Instance().Pay(5, "Coin5", "default", "default"); });
    on_press(*this, ResertButton, "ResertButton", [self] {
        if (!self) return;
        self->CoinCount = 0;
        self->ShowCoins();
    });
    on_press(*this, ExchangeButton, "ExchangeButton", [self] {
        if (!self || !self->GetGiftInputField) return;
        // The text is read at the press, not at start, so the code typed last is sent; an empty
        // field sends nothing.
        const std::string& code = self->GetGiftInputField->text;
        if (!code.empty()) SDKManager::Instance().GetGift(code);
    });
    // Puts the starting count on the label before any answer has arrived.
    ShowCoins();
}

// Code 0 is success and code 1 failure; other codes are dropped silently. On success the coins are
// added first and the order is confirmed as delivered last.
void PayPanel::PayResult(int32_t code, const std::string& productId, const std::string& orderId) {
    if (code == 1) {
        platform::log_info("支付失败");
        platform::log_info("Payment failed");
        return;
    }
    if (code != 0) return;
    if (productId == "Coin1") AddCoins(1);
    if (productId == "Coin5") AddCoins(5);
    platform::log_info("支付成功");
    platform::log_info("Payment successful");
    SDKManager::Instance().SetPropDeliveredComplete(orderId);
}

// Success is judged by the message text, not by the number. Only the type "golds" changes the
// count; other types are just logged.
void PayPanel::RedeemResult(int32_t propNumber, const std::string& propType,
                            const std::string& msg) {
    if (msg != "success") {
        platform::log_info("道具下放失败");
        return;
    }
    platform::log_info("道具下放成功");
    if (propType == "golds") AddCoins(propNumber);
}

void PayPanel::AddCoins(int32_t n) {
    // A count the platform sends could push past 32 bits; the count stops at its limits.
    int64_t sum = int64_t(CoinCount) + n;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        platform::log_error("PayPanel: adding " + std::to_string(n) + " to " +
                            std::to_string(CoinCount) + " leaves 32 bits; the count is kept");
        return;
    }
    CoinCount = static_cast<int32_t>(sum);
    ShowCoins();
}

void PayPanel::ShowCoins() {
    if (CoinSum) CoinSum->text = std::to_string(CoinCount);
}

}  // namespace sdk
