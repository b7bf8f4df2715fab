/*
 * Plays the phone's part on the desktop: ReceiveMessageFromGame takes the game's numbered
 * requests, changes the host's state or screens, and answer() posts JSON text back. An accepted
 * login, video or purchase is answered later, from a delayed call, from update or from a screen's
 * button. videoPlaying and payingOrder mark the one video and the one purchase that can be open,
 * so each gets a single result. A paid order moves to undelivered, then to deliveredOrders once
 * the game confirms it. Archives, redeemed gifts, the order counter and the install time go to the
 * settings store; the other state lasts one run.
 */
#include "sim/AndroidHostSim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/wall_clock.h"
#include "scenes/GameAssets.h"
#include "sdk/FromAndroid.h"
#include "sdk/HostJson.h"
#include "sdk/SendAndroid.h"
#include "sdk/VeskSDKCallback.h"

namespace sim {

using sdk::VeskSDKCallback;
using sdk::VeskSDK::FromAndroid;
using sdk::VeskSDK::SendAndroid;
namespace host_json = sdk::host_json;

namespace {

void info(const std::string& line) {
    platform::log_info("AndroidHost: " + line);
}

void error(const std::string& line) {
    platform::log_error("AndroidHost: " + line);
}

platform::Store& store() {
    return platform::engine().store();
}

// Code 0 means paid, 1 means cancelled or refused. The result is itself JSON text and travels as
// the "msg" string inside answer()'s outer object, so the receiver has to parse twice.
std::string pay_json(int32_t code, const std::string& productId, const std::string& orderId) {
    return nlohmann::json{{"payResult", code}, {"productId", productId}, {"orderId", orderId}}
        .dump();
}

}  // namespace

// AnswerInit and AnswerLogin are also started by name through invoke, so those strings must stay
// the same in both places.
void AndroidHostSim::bind(platform::BindTable& t) {
    t.bind("AnswerInit", &AndroidHostSim::AnswerInit);
    t.bind("AnswerLogin", &AndroidHostSim::AnswerLogin);
    t.bind("CloseVideo", &AndroidHostSim::CloseVideo);
    t.bind("ConfirmPay", &AndroidHostSim::ConfirmPay);
    t.bind("CancelPay", &AndroidHostSim::CancelPay);
    t.bind("CloseInters", &AndroidHostSim::CloseInters);
    t.bind("CloseBigNative", &AndroidHostSim::CloseBigNative);
    t.bind("SetVideoFlag", &AndroidHostSim::SetVideoFlag);
    t.bind("SetIntersFlag", &AndroidHostSim::SetIntersFlag);
    t.bind("SetInterPacing", &AndroidHostSim::SetInterPacing);
    t.field("loggedIn", &AndroidHostSim::loggedIn);
    t.field("videoFlag", &AndroidHostSim::videoFlag);
    t.field("intersFlag", &AndroidHostSim::intersFlag);
    t.field("videoPlaying", &AndroidHostSim::videoPlaying);
    t.field("payingOrder", &AndroidHostSim::payingOrder);
    t.field("delivered", &AndroidHostSim::delivered);
}

AndroidHostSim* AndroidHostSim::Instance() {
    return instance_.get();
}

// The first host keeps the instance; a later one logs an error and does not replace it.
void AndroidHostSim::awake() {
    if (instance_ && instance_.get() != this)
        error("a second host was made; the first keeps answering");
    else
        instance_ = *this;
}

void AndroidHostSim::start() {
    products_ = scenes::load_products(platform::engine().resources());  // read once a run
    // Written only when absent, so later runs keep the first time and the pacing after an install
    // is not started again.
    if (!store().has_key(kInstallKey))
        store().set_string(kInstallKey, std::to_string(static_cast<int64_t>(wall_seconds())));
    invoke("AnswerInit", initDelay);
}

// Seconds since the clock's epoch, not since launch, so that a time stored by an earlier run can
// be subtracted from now.
double AndroidHostSim::wall_seconds() const {
    return std::chrono::duration<double>(platform::engine().wall_clock().now().time_since_epoch())
        .count();
}

bool AndroidHostSim::inter_ready(std::string& no) const {
    const double now = wall_seconds();
    double installed = now;
    try {
        installed = std::stod(store().get_string(kInstallKey));
    } catch (const std::exception&) {
        // An unreadable install time counts as now: a fresh install.
    }
    // With 120 s set and an install at 1000, a request at 1090 is refused (90 < 120) and one at
    // 1120 passes.
    if (interAfterInstall > 0 && now - installed < interAfterInstall) {
        no = "no interstitial ready in the first " + std::to_string(int(interAfterInstall)) +
             " s of an install";
        return false;
    }
    // lastInter_ is -1 until an interstitial has shown in this run, which skips this check. With
    // 45 s set and the last one at 2000, 2044 is refused and 2045 passes.
    if (interEvery > 0 && lastInter_ >= 0 && now - lastInter_ < interEvery) {
        no = "no interstitial ready within " + std::to_string(int(interEvery)) + " s of the last";
        return false;
    }
    return true;
}

// Only the registered host clears the instance; destroying a rejected second one leaves the first
// answering.
void AndroidHostSim::on_destroy() {
    if (instance_.get() == this) instance_ = {};
}

void AndroidHostSim::update() {
    if (!videoPlaying) return;
    videoLeft -= platform::engine().clock().unscaled_delta_time();
    if (videoLeft > 0) {
        // Rounded up, so 4.2 s left reads "5 s" and the text does not reach 0 while the video is
        // still playing.
        if (videoCountdown)
            videoCountdown->text =
                "Reward in " + std::to_string(static_cast<int>(std::ceil(videoLeft))) + " s";
        return;
    }
    // Watched to the end: the reward is granted.
    videoPlaying = false;
    show(video, false);
    info("the rewarded video was watched to the end");
    answer(FromAndroid::onResult, "1");
}

// Wraps the type and text in one JSON object and hands it to the engine's message queue, addressed
// by object and method name. Nothing comes back here, so the host cannot tell whether the game
// acted on it.
void AndroidHostSim::answer(int32_t type, const std::string& msg) {
    std::string text = nlohmann::json{{"type", type}, {"msg", msg}}.dump();
    info("answers " + text);
    platform::engine().post_message(
        {VeskSDKCallback::kObjectName, "recieveMessageFromAndroid", std::move(text)});
}

// A part that was not built is skipped, so the protocol still runs without the overlay.
void AndroidHostSim::show(const platform::Ref<platform::GameObject>& part, bool on) {
    if (part) part->set_active(on);
}

void AndroidHostSim::AnswerInit() {
    answer(FromAndroid::InitSDKSuccessful, "");
}

// The id joins the prefix and the account number: "sim-user-1001" at first, "sim-user-1002" after
// one switch.
void AndroidHostSim::AnswerLogin() {
    loggedIn = true;
    answer(FromAndroid::LoginSuccess, userIdPrefix + std::to_string(account));
}

// Handles one request, where msg means something different for each type: a purchase's JSON, an
// order id, a gift code, an archive version or a text to check.
void AndroidHostSim::ReceiveMessageFromGame(int32_t type, const std::string& msg) {
    info("message " + std::to_string(type) + " \"" + msg + "\"");
    switch (type) {
        case SendAndroid::Login:
            // One log-in screen at a time; a second request while it is up is the same one.
            cancel_invoke("AnswerLogin");
            // Cancelling first restarts the wait: with a 0.8 s delay, requests at 0 and 0.5 s give
            // one answer, at 1.3 s.
            invoke("AnswerLogin", loginDelay);
            break;
        case SendAndroid::switchAccount:
            // The next log-in is another account.
            loggedIn = false;
            ++account;
            answer(FromAndroid::onSwitchAccount, "");
            break;
        case SendAndroid::onLogout:
            // The account number stays, so logging in again returns the same user id, unlike after
            // switchAccount.
            loggedIn = false;
            answer(FromAndroid::LogOut, "");
            break;
        case SendAndroid::Pay:
            pay(msg);
            break;
        case SendAndroid::payOK: {
            // A store takes a second confirmation of a delivered order as a no-op.
            if (std::find(deliveredOrders.begin(), deliveredOrders.end(), msg) !=
                deliveredOrders.end()) {
                info("order " + msg + " was delivered already");
                break;
            }
            // Looked up after the delivered list, because a confirmed order has left this one and
            // a repeat would otherwise be logged as unpaid.
            auto it = std::find(undelivered.begin(), undelivered.end(), msg);
            if (it == undelivered.end()) {
                error("delivery of an order that was not paid: \"" + msg + "\"");
                break;
            }
            // The erase invalidates `it`, so the id stored next is taken from msg.
            undelivered.erase(it);
            deliveredOrders.push_back(msg);
            ++delivered;
            info("order " + msg + " delivered");
            break;
        }
        case SendAndroid::ShowRewardedVideo:
            if (videoPlaying) break;  // one video at a time
            // With no video to offer, the game gets the failure at once instead of waiting for a
            // result.
            if (!videoFlag) {
                answer(FromAndroid::onResult, kVideoClosed);
                break;
            }
            videoPlaying = true;
            videoLeft = videoSeconds;
            // Set before the screen shows, so it does not open on the last number of an earlier
            // video.
            if (videoCountdown)
                videoCountdown->text =
                    "Reward in " + std::to_string(static_cast<int>(std::ceil(videoLeft))) + " s";
            show(video, true);
            break;
        case SendAndroid::ShowInterVideo: {
            std::string no;
            if (!intersFlag) break;
            if (!inter_ready(no)) {
                info(no);
                break;
            }
            // Recorded only when one really shows; a refused request does not lengthen the wait.
            // The game gets no answer in either case.
            lastInter_ = wall_seconds();
            show(inter, true);
            break;
        }
        case SendAndroid::showBigNative:
            if (bigNativeFlag) show(bigNative, true);
            break;
        case SendAndroid::hideBigNative:
            show(bigNative, false);
            break;
        case SendAndroid::BannerAD:
            if (bannerText) bannerText->text = "AD · Banner " + msg;
            show(banner, true);
            break;
        case SendAndroid::HideBanner:
            show(banner, false);
            break;
        case SendAndroid::Gift:
            gift(msg);
            break;
        case SendAndroid::setGameArchive: {
            // The version ends at the first "_"; the archive is the rest, as it is.
            size_t cut = msg.find('_');
            if (cut == std::string::npos) {
                error("a cloud save without a version: \"" + msg + "\"");
                break;
            }
            // Cutting at the first "_" lets the archive contain more of them: "3_a_b" saves "a_b"
            // under version "3".
            std::string archive = msg.substr(cut + 1);
            store().set_string(kArchiveKey + msg.substr(0, cut), archive);
            archive_answer(archive);
            break;
        }
        case SendAndroid::getGameArchive:
            // Here msg is the bare version, with no "_" to split at.
            archive_answer(store().get_string(kArchiveKey + msg));
            break;
        case SendAndroid::ClearGameArchive:
            store().set_string(kArchiveKey + msg, "");
            archive_answer("");
            break;
        case SendAndroid::queryGameData:
            answer(FromAndroid::onResourceResult, "https://res.mowmaze.invalid/" + msg);
            break;
        case SendAndroid::getBlockedWords:
            // The first word says whether the check could run, the second whether a blocked word
            // was found. Without a checker the answer is "false_false"; a text holding such a word
            // gives "true_true".
            if (!containsBlockedWord)
                answer(FromAndroid::OnSelectResult, "false_false");
            else
                answer(FromAndroid::OnSelectResult,
                       containsBlockedWord(msg) ? "true_true" : "true_false");
            break;
        default:  // splash, exit, forum, more games, statistics: nothing to answer
            break;
    }
}

// Opens the purchase sheet for one product, or refuses. The outcome comes later through
// pay_result, which relies on payingProduct and payingOrder being set here.
void AndroidHostSim::pay(const std::string& purchase) {
    std::string why;
    auto j = host_json::parse_object(purchase, why, VeskSDKCallback::kMaxMessageBytes,
                                     VeskSDKCallback::kMaxNesting);
    // When parsing failed, j is empty and must not be read; `why` then holds the reason for the
    // log.
    auto product = j ? host_json::text_form(*j, "ProductId") : std::nullopt;
    if (!product) {
        error("a purchase that cannot be read: " + (j ? "no \"ProductId\"" : why));
        return;
    }
    // Numbered before the refusal check, so a refused purchase also uses up a number and its
    // answer carries its own order id.
    std::string orderId = "sim-order-" + std::to_string(store().add_int(kOrderKey, 1));
    if (!loggedIn || !payingOrder.empty()) {
        // No account, or a dialog already up: the store refuses at once.
        answer(FromAndroid::PayResult, pay_json(1, *product, orderId));
        return;
    }
    // Set only past the refusal, so a second request cannot change the order that the open sheet
    // is asking about.
    payingProduct = *product;
    payingOrder = orderId;
    auto name = host_json::text_form(*j, "ProductName").value_or(*product);
    // The price as the store shows it, from the same product table the game reads; the
    // request's own number when the table has no such product.
    std::string price = host_json::text_form(*j, "Price").value_or("?");
    for (const scenes::Product& p : products_)
        if (p.id == *product) price = p.shown;
    if (payText) payText->text = name;
    if (payPrice) payPrice->text = "Price: " + price;
    show(payDialog, true);
}

// Ends the open purchase for both buttons. With no order open it does nothing, so a second press
// sends no second result.
void AndroidHostSim::pay_result(int32_t code) {
    if (payingOrder.empty()) return;
    show(payDialog, false);
    // Listed before the answer goes out, so the game's payOK for this order finds it.
    if (code == 0) undelivered.push_back(payingOrder);
    info(std::string("order ") + payingOrder + (code == 0 ? " paid" : " cancelled"));
    answer(FromAndroid::PayResult, pay_json(code, payingProduct, payingOrder));
    // Cleared last, since the answer above still needs both strings. The empty order is what lets
    // pay() accept the next purchase.
    payingOrder.clear();
    payingProduct.clear();
}

void AndroidHostSim::ConfirmPay() {
    pay_result(0);
}

void AndroidHostSim::CancelPay() {
    pay_result(1);
}

void AndroidHostSim::CloseVideo() {
    // A video watched to the end has already answered "1", so a late close must not add a failure.
    if (!videoPlaying) return;
    videoPlaying = false;
    show(video, false);
    info("the rewarded video was closed early");
    answer(FromAndroid::onResult, kVideoClosed);
}

// Only hides the screen; the pacing counts from when the ad was shown, not from when it was
// closed.
void AndroidHostSim::CloseInters() {
    show(inter, false);
}

void AndroidHostSim::CloseBigNative() {
    show(bigNative, false);
}

// The first table entry with this code decides. A code worth 100 golds answers 100 with "success"
// once, then 0 with "already redeemed"; a code not in the table answers 0 with no type.
void AndroidHostSim::gift(const std::string& code) {
    auto redeem = [&](int32_t n, const std::string& type, const std::string& msg) {
        answer(FromAndroid::onRedeemResult,
               nlohmann::json{{"propNumber", n}, {"propType", type}, {"msg", msg}}.dump());
    };
    for (const GiftCode& g : gifts) {
        if (g.code != code) continue;
        if (store().get_int(kGiftKey + code) != 0) return redeem(0, g.propType, "already redeemed");
        // Marked in the store before the answer is sent, so the code stays spent in later runs
        // too.
        store().set_int(kGiftKey + code, 1);
        return redeem(g.propNumber, g.propType, "success");
    }
    redeem(0, "", "invalid gift code");
}

// The replace handler is needed because dump() by default throws on malformed UTF-8.
void AndroidHostSim::archive_answer(const std::string& text) {
    // Text reaches a host as Java strings, where a malformed byte is already U+FFFD.
    answer(FromAndroid::GameArchive, nlohmann::json{{"gameArchive", text}}.dump(
                                         -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Takes effect from the next request; a video already playing goes on. Unreadable text leaves the
// flag as it was.
void AndroidHostSim::SetVideoFlag(const std::string& on) {
    if (auto v = host_json::parse_bool(on))
        videoFlag = *v;
    else
        error("SetVideoFlag takes true or false, not \"" + on + "\"");
}

void AndroidHostSim::SetIntersFlag(const std::string& on) {
    if (auto v = host_json::parse_bool(on))
        intersFlag = *v;
    else
        error("SetIntersFlag takes true or false, not \"" + on + "\"");
}

void AndroidHostSim::SetInterPacing(const std::string& seconds) {
    std::istringstream in(seconds);
    double after = -1, every = -1;
    // Both numbers must be present and not negative, with nothing but spaces after them: "120 45"
    // passes, "120" and "120 45 x" fail. Reading into locals first means that bad input changes
    // neither setting.
    if (!(in >> after >> every) || after < 0 || every < 0 || !(in >> std::ws).eof()) {
        error("SetInterPacing takes two numbers of seconds, not \"" + seconds + "\"");
        return;
    }
    interAfterInstall = after;
    interEvery = every;
}

}  // namespace sim
