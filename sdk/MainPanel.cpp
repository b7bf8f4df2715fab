/*
 * Fills the result slots of the shared VeskSDKInterface at start and passes button presses on to
 * SDKManager or the engine's scene loader. Requests return without a result here; what came of
 * them arrives later through the slots, where it is logged. A successful payment is the one answer
 * that triggers a further request, the delivery confirmation for its order.
 */
#include "sdk/MainPanel.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

namespace {
void info(const char* line) {
    platform::log_info(line);
}
}  // namespace

// The text names are what a scene refers to, so renaming a method here must leave its string alone
// or the scenes must change with it.
void MainPanel::bind(platform::BindTable& t) {
    t.bind("Login", &MainPanel::Login);
    t.bind("GoToADPanel", &MainPanel::GoToADPanel);
    t.bind("GoToPayPanel", &MainPanel::GoToPayPanel);
    t.bind("GoToGiftPanel", &MainPanel::GoToGiftPanel);
    t.bind("BackMainPanel", &MainPanel::BackMainPanel);
    t.bind("Exit", &MainPanel::Exit);
    t.bind("ShowBanner", &MainPanel::ShowBanner);
    t.bind("ShowInters", &MainPanel::ShowInters);
    t.bind("ShowRewardVideo", &MainPanel::ShowRewardVideo);
    t.bind("Gift", &MainPanel::Gift);
    t.bind("Pay", &MainPanel::Pay);
}

void MainPanel::start() {
    // Each assignment replaces what the slot held: a panel started later takes the slot.
    VeskSDKInterface& s = VeskSDKInterface::Instance();
    s.OnLoginSuccess = [] { info("登录成功！"); };
    s.OnLoginFail = [] { info("登录失败！"); };
    s.OnInitSDKSuccessful = [] { info("sdk初始化成功"); };
    s.OnInitSDKFail = [] { info("sdk初始化失败"); };
    // The code is compared as text: "1" is success, and anything else, such as "0" or "01", is
    // logged as a failure.
    s.OnRewardVideo = [](const std::string& code) {
        info(code == "1" ? "激励视频播放成功" : "激励视频播放失败");
    };
    // The number alone decides: 1 or more is logged as delivered, 0 or less as failed. The two
    // texts are ignored.
    s.OnRedeemResult = [](int32_t propNumber, const std::string&, const std::string&) {
        info(propNumber >= 1 ? "道具下放成功" : "道具下放失败");
    };
    // Code 0 confirms the order by its ID and code 1 is a failure. Any other code passes without a
    // log line or a confirmation.
    s.OnPayResult = [](int32_t code, const std::string&, const std::string& orderId) {
        if (code == 0) {
            SDKManager::Instance().SetPropDeliveredComplete(orderId);
            info("支付成功");
        } else if (code == 1) {
            info("支付失败");
        }
    };
}

void MainPanel::Login() {
    SDKManager::Instance().Login();
}

void MainPanel::GoToADPanel() {
    platform::engine().load_scene_async(kAdScene);
}

void MainPanel::GoToPayPanel() {
    platform::engine().load_scene_async(kPayScene);
}

void MainPanel::GoToGiftPanel() {
    platform::engine().load_scene_async(kGiftScene);
}

void MainPanel::BackMainPanel() {
    platform::engine().load_scene(kMainScene);
}

void MainPanel::Exit() {
    SDKManager::Instance().Exit();
}

void MainPanel::ShowBanner() {
    SDKManager::Instance().ShowBanner("0");
}

void MainPanel::ShowInters() {
    SDKManager::Instance().ShowInters();
    info("mainPanel 显示插屏");
}

void MainPanel::ShowRewardVideo() {
    SDKManager::Instance().ShowReward();
}

void MainPanel::Gift() {
    SDKManager::Instance().GetGift(kSampleGiftCode);
}

void MainPanel::Pay() {
    // The order must match Pay's parameters: price, product ID, name, description.
    SDKManager::Instance().Pay(100, "20052151", "歌曲", "测试");
}

}  // namespace sdk
