// The main example panel: logging handlers in seven callback slots, and the operations its
// scene binds to buttons (log-in, the example scenes, ads, a gift code, a purchase, exit).
#pragma once

#include "platform/bindings.h"

namespace sdk {

class MainPanel : public platform::BoundComponent<MainPanel> {
  public:
    // The scenes the navigation operations open.
    static constexpr const char* kMainScene = "main";
    static constexpr const char* kAdScene = "ExampleAD";
    static constexpr const char* kPayScene = "ExamplePay";
    static constexpr const char* kGiftScene = "ExampleGift";
    // The gift code the Gift operation redeems.
    static constexpr const char* kSampleGiftCode = "MM2026GIFT1";

    static void bind(platform::BindTable& t);
    void start() override;

    void Login();
    void GoToADPanel();
    void GoToPayPanel();
    void GoToGiftPanel();
    void BackMainPanel();
    void Exit();
    void ShowBanner();
    void ShowInters();
    void ShowRewardVideo();
    void Gift();
    void Pay();
};

}  // namespace sdk
