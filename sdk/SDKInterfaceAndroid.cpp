/*
 * Turns each SDK operation into a call on the host activity, which the constructor looks up once
 * and keeps in jo. Requests go through SendMessageToAndroid as a code and a text; queries use the
 * SDKCall template and return the host's answer directly. Both routes check the activity and the
 * bridge before calling, and log failures under the method's name instead of reporting them to the
 * caller. A failed lookup isn't repeated, so such an object drops its requests for as long as it
 * lives.
 */
#include "sdk/SDKInterfaceAndroid.h"

#include <type_traits>

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/PurchaseJson.h"
#include "sdk/SendAndroid.h"

namespace sdk {

using VeskSDK::SendAndroid;
namespace java = platform::java;

namespace {

void fail(std::string_view method, std::string_view why) {
    platform::log_error("SDKInterfaceAndroid." + std::string(method) + ": " + std::string(why));
}

// Asked for again on each call instead of being stored, so a call made while no engine is current
// gets null rather than a stale pointer.
platform::JavaBridge* bridge() {
    return platform::Engine::has_current() ? platform::engine().java_bridge() : nullptr;
}

}  // namespace

// Each failed step logs its reason and returns with jo empty. The object is still constructed, and
// its later calls check for that state.
SDKInterfaceAndroid::SDKInterfaceAndroid() {
    platform::JavaBridge* b = bridge();
    if (!b) {
        fail("jo", "no Java bridge: the host activity cannot be reached");
        return;
    }
    // The class handle lives only in this scope, so it is let go on every path out.
    platform::JavaResult<platform::JavaClass> player = b->find_class(java::kPlayerClass);
    if (!player) {
        fail("jo", player.error());
        return;
    }
    platform::JavaResult<platform::JavaValue> activity = b->get_static_field(
        player.value(), java::kCurrentActivityField, java::object(java::kActivityClass));
    if (!activity) {
        fail("jo", activity.error());
        return;
    }
    // Reading the field can succeed and still yield an empty object, so the activity itself needs
    // this second check.
    jo = std::get<platform::JavaObject>(activity.value());
    if (!jo) fail("jo", "the host provided no activity");
}

// A dropped or failed request leaves only a log line; the caller gets no sign of it and shouldn't
// wait for an answer.
void SDKInterfaceAndroid::SDKCall(const char* method, const platform::JavaArgs& param) {
    platform::JavaBridge* b = bridge();
    if (!jo || !b) {
        fail(method, "no host activity; the request is dropped");
        return;
    }
    platform::JavaResult<platform::JavaValue> r = b->call(jo, method, java::kVoid, param);
    if (!r) fail(method, r.error());
}

// The template's body is in this source file, so the instantiations it can serve are the ones made
// here.
template <class T>
T SDKInterfaceAndroid::SDKCall(const char* method, const platform::JavaArgs& param) {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32_t>);
    // The Java return type has to agree with T, because the answer is taken out as a T at the end.
    // The assertion above limits T to the two types this choice covers; a third would need its own
    // branch.
    const platform::JavaType& type = std::is_same_v<T, bool> ? java::kBoolean : java::kInt;
    platform::JavaBridge* b = bridge();
    if (!jo || !b) {
        fail(method, "no host activity; the query answers " +
                         std::string(std::is_same_v<T, bool> ? "false" : "0"));
        return T{};
    }
    platform::JavaResult<platform::JavaValue> r = b->call(jo, method, type, param);
    if (!r) {
        fail(method, r.error());
        return T{};
    }
    return std::get<T>(r.value());
}

void SDKInterfaceAndroid::SendMessageToAndroid(int32_t Type, const std::string& msg) {
    // Without an explicit template argument this picks the overload that returns nothing, since T
    // can't be deduced from the arguments. The code must come before the text, in the order of the
    // host method's parameters.
    SDKCall("ReceiveMessageFromGame", {java::arg(Type), java::arg(msg)});
}

void SDKInterfaceAndroid::Login() {
    SendMessageToAndroid(SendAndroid::Login, "");
}
void SDKInterfaceAndroid::SwitchAccount() {
    SendMessageToAndroid(SendAndroid::switchAccount, "");
}
void SDKInterfaceAndroid::Logout() {
    SendMessageToAndroid(SendAndroid::onLogout, "");
}
void SDKInterfaceAndroid::ShowBanner(const std::string& msg) {
    SendMessageToAndroid(SendAndroid::BannerAD, msg);
}
void SDKInterfaceAndroid::HideBanner() {
    SendMessageToAndroid(SendAndroid::HideBanner, "");
}
void SDKInterfaceAndroid::ShowSplash() {
    SendMessageToAndroid(SendAndroid::ShowSplash, "");
}
// False means either that the host said no or that the call failed; only the log tells the two
// apart. The other bool queries below behave the same way.
bool SDKInterfaceAndroid::getIntersFlag() {
    return SDKCall<bool>("getIntersFlag", {});
}
void SDKInterfaceAndroid::ShowInters() {
    SendMessageToAndroid(SendAndroid::ShowInterVideo, "");
}
bool SDKInterfaceAndroid::getVideoFlag() {
    return SDKCall<bool>("getVideoFlag", {});
}
void SDKInterfaceAndroid::ShowReward() {
    SendMessageToAndroid(SendAndroid::ShowRewardedVideo, "");
}
bool SDKInterfaceAndroid::getBigNativeFlag() {
    return SDKCall<bool>("getBigNativeFlag", {});
}
void SDKInterfaceAndroid::showBigNative() {
    SendMessageToAndroid(SendAndroid::showBigNative, "");
}
void SDKInterfaceAndroid::hideBigNative() {
    SendMessageToAndroid(SendAndroid::hideBigNative, "");
}
void SDKInterfaceAndroid::checkBigNative() {
    SendMessageToAndroid(SendAndroid::checkBigNative, "");
}
// The four values travel as one JSON text, because a message has room for a single payload.
void SDKInterfaceAndroid::Pay(int32_t Price, const std::string& ProductId,
                              const std::string& ProductName, const std::string& ProductDesc) {
    SendMessageToAndroid(SendAndroid::Pay,
                         purchase_json::write(Price, ProductId, ProductName, ProductDesc));
}
// The order ID is sent bare, not as JSON, and should be the one the payment answer carried.
void SDKInterfaceAndroid::SetPropDeliveredComplete(const std::string& orderId) {
    SendMessageToAndroid(SendAndroid::payOK, orderId);
}
void SDKInterfaceAndroid::Gift(const std::string& msg) {
    SendMessageToAndroid(SendAndroid::Gift, msg);
}
bool SDKInterfaceAndroid::isSupportExit() {
    return SDKCall<bool>("isSupportExit", {});
}
void SDKInterfaceAndroid::Exit() {
    SendMessageToAndroid(SendAndroid::Exit, "");
}
void SDKInterfaceAndroid::queryGameData(const std::string& Url) {
    SendMessageToAndroid(SendAndroid::queryGameData, Url);
}
// Joined as they are: a "_" inside the version is not protected.
void SDKInterfaceAndroid::setGameArchive(const std::string& gameArchiveVersion,
                                         const std::string& gameArchive) {
    // Version "1" with archive "level_3" is sent as "1_level_3": the first "_" ends the version,
    // and later ones belong to the archive.
    SendMessageToAndroid(SendAndroid::setGameArchive, gameArchiveVersion + "_" + gameArchive);
}
void SDKInterfaceAndroid::getGameArchive(const std::string& gameArchiveVersion) {
    SendMessageToAndroid(SendAndroid::getGameArchive, gameArchiveVersion);
}
void SDKInterfaceAndroid::ClearGameArchive(const std::string& gameArchiveVersion) {
    SendMessageToAndroid(SendAndroid::ClearGameArchive, gameArchiveVersion);
}
void SDKInterfaceAndroid::Openforum() {
    SendMessageToAndroid(SendAndroid::OpenMoment, "");
}
void SDKInterfaceAndroid::OpenMoreGame() {
    SendMessageToAndroid(SendAndroid::OpenMoreGame, "");
}
void SDKInterfaceAndroid::UmCustomEvent(const std::string& Event) {
    SendMessageToAndroid(SendAndroid::UmCustomEvent, Event);
}
// Code 20 as well, key and value one blank apart; code 21 is never sent.
void SDKInterfaceAndroid::UmCustomEvents(const std::string& key, const std::string& value) {
    // Key "Coin" with value "100" is sent as "Coin 100", the same text UmCustomEvent would send
    // for an event of that name.
    SendMessageToAndroid(SendAndroid::UmCustomEvent, key + " " + value);
}
void SDKInterfaceAndroid::UmRegisterEvent(const std::string& Event) {
    SendMessageToAndroid(SendAndroid::UmRegisterEvent, Event);
}
void SDKInterfaceAndroid::getBlockedWords(const std::string& words) {
    SendMessageToAndroid(SendAndroid::getBlockedWords, words);
}
// Zero is also what a failed call returns, so a caller can't take it as proof that the host
// answered.
int32_t SDKInterfaceAndroid::requestChannelValue() {
    return SDKCall<int32_t>("requestChannelValue", {});
}

}  // namespace sdk
