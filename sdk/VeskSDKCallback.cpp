/*
 * Turns the host's JSON messages into calls of the handlers set on the SDK interface.
 * recieveMessageFromAndroid checks the outer object, Dowork decodes the payload by its code, and
 * an On method runs the handler if its slot is filled. A message that fails a check is dropped
 * with an error line before its handler runs. The log-in flag lives on the single receiver object,
 * which InitCallback finds or makes and the static accessors go through.
 */
#include "sdk/VeskSDKCallback.h"

#include <exception>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/FromAndroid.h"
#include "sdk/HostJson.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

using VeskSDK::FromAndroid;
namespace hj = host_json;

namespace {

// Returns void so that a caller can log and leave in one statement, as in "return drop(...)".
void drop(const std::string& why) {
    platform::log_error(std::string(VeskSDKCallback::kObjectName) +
                        ": dropped a host message: " + why);
}

// The information line written before the events of codes 0 to 3.
void banner(const char* event, bool success) {
    platform::log_info("==================== DrelmSDK " + std::string(event) + " " +
                       (success ? "调用成功" : "调用失败") + " ====================");
}

// Logs the reason itself when it returns nothing, so callers just leave. The payload is JSON text
// inside the outer message's "msg" and is parsed separately, under the same size and nesting
// limits.
std::optional<nlohmann::json> payload_object(const std::string& msg, int32_t code) {
    std::string error;
    auto j = hj::parse_object(msg, error, VeskSDKCallback::kMaxMessageBytes,
                              VeskSDKCallback::kMaxNesting);
    if (!j) drop("the payload of code " + std::to_string(code) + " is " + error);
    return j;
}

// Logs a missing member as payload_object does. The result is text, so a member meant as a number
// still needs parse_int32, as "payResult" does.
std::optional<std::string> member_text(const nlohmann::json& j, const char* name, int32_t code) {
    auto text = hj::text_form(j, name);
    if (!text)
        drop("the payload of code " + std::to_string(code) + " has no string or number \"" + name +
             "\"");
    return text;
}

}  // namespace

void VeskSDKCallback::bind(platform::BindTable& t) {
    // The quoted name is bound as text: renaming the C++ method does not change it, and its
    // spelling must stay the one the sender uses.
    t.bind("recieveMessageFromAndroid", &VeskSDKCallback::recieveMessageFromAndroid);
    t.field("IsLogin", &VeskSDKCallback::IsLogin);
}

VeskSDKCallback* VeskSDKCallback::InitCallback() {
    // Held across both the check and the creation, so two callers cannot make two receivers. The
    // mutex is not recursive: nothing that runs under it, add_component included, may call
    // InitCallback, LoggedIn or SetLoggedIn.
    std::lock_guard lock(_lock);
    if (_instance) return _instance.get();
    platform::Engine& e = platform::engine();
    if (platform::GameObject* found = e.find(kObjectName)) {
        // An authored receiver object is used as it is: it decides its own lifetime.
        _instance = found->get_component<VeskSDKCallback>();
        // _instance stays empty in this case, so the next call searches again and logs the error
        // again.
        if (!_instance)
            platform::log_error(std::string("\"") + kObjectName +
                                "\" carries no message receiver: the SDK's answers are lost");
    } else {
        platform::GameObject& o = e.create_object(kObjectName);
        _instance = o.add_component<VeskSDKCallback>();
        o.set_survives_load();
    }
    return _instance.get();
}

bool VeskSDKCallback::LoggedIn() {
    // Asking for the state can itself create the receiver object.
    VeskSDKCallback* r = InitCallback();
    return r && r->IsLogin;
}

void VeskSDKCallback::SetLoggedIn(bool on) {
    if (VeskSDKCallback* r = InitCallback()) r->IsLogin = on;
}

// For example, {"type":13,"msg":"true_false"} ends in Dowork(13, "true_false"). Each check returns
// at the first fault, so one bad message gives one error line.
void VeskSDKCallback::recieveMessageFromAndroid(const std::string& data) {
    std::string error;
    auto j = hj::parse_object(data, error, kMaxMessageBytes, kMaxNesting);
    if (!j) return drop("it is " + error);
    auto type_text = hj::text_form(*j, "type");
    if (!type_text) return drop("it has no string or number \"type\"");
    auto type = hj::parse_int32(*type_text);
    if (!type) return drop("\"type\" " + *type_text + " is not a 32-bit integer");
    auto msg = hj::text_form(*j, "msg");
    // Required for every code, even those such as LogOut whose handling ignores the text.
    if (!msg) return drop("it has no string or number \"msg\"");
    // A handler that fails ends the handling of its message; the game goes on.
    try {
        // Exceptions derived from std::exception stop here, those of the JSON library among them.
        // A direct call of Dowork has no such guard.
        Dowork(*type, *msg);
    } catch (const std::exception& ex) {
        platform::log_error(std::string(kObjectName) + ": the handler of code " +
                            std::to_string(*type) + " failed: " + ex.what());
    }
}

void VeskSDKCallback::Dowork(int32_t Type, const std::string& msg) {
    switch (Type) {
        case FromAndroid::InitSDKSuccessful:
            banner("InitSDKSuccessful", true);
            OnInitSDKSuccessful();
            break;
        case FromAndroid::InitSDKFail:
            banner("InitSDKFail", false);
            OnInitSDKFail();
            break;
        case FromAndroid::LoginSuccess: {
            banner("LoginSuccess", true);
            // The handler runs before SetUid, so if it reads GetUid it still sees the earlier
            // value, empty on a first log-in. If it throws, the uid stays unchanged.
            OnLoginSuccess();
            SDKManager& manager = SDKManager::Instance();
            manager.SetUid(msg);
            platform::log_info("uid为" + manager.GetUid());
            break;
        }
        case FromAndroid::LoginFail:
            banner("LoginFail", false);
            OnLoginFail();
            break;
        case FromAndroid::PayResult: {
            auto j = payload_object(msg, Type);
            if (!j) return;
            // All three members are read before the handler is called, so it never gets half a
            // result. A payload with payResult "1", productId "gem" and orderId "A7" gives
            // OnPayResult(1, "gem", "A7").
            auto pay = member_text(*j, "payResult", Type);
            if (!pay) return;
            auto code = hj::parse_int32(*pay);
            if (!code) return drop("\"payResult\" " + *pay + " is not a 32-bit integer");
            auto productId = member_text(*j, "productId", Type);
            if (!productId) return;
            auto orderId = member_text(*j, "orderId", Type);
            if (!orderId) return;
            OnPayResult(*code, *productId, *orderId);
            break;
        }
        case FromAndroid::onRedeemResult: {
            auto j = payload_object(msg, Type);
            if (!j) return;
            // Stricter than payResult: the member must be a JSON integer, so "5" in quotes and 5.0
            // are both dropped. The unsigned case is tested as uint64_t because
            // 18446744073709551615 read as int64_t would become -1 and pass the range test.
            // 2147483647 is accepted and 2147483648 is not.
            auto number = j->find("propNumber");
            if (number == j->end() || !number->is_number_integer())
                return drop("the payload of code 6 has no integer \"propNumber\"");
            // Held as 64 bits by the parser; a count beyond 32 bits is no count the game knows.
            if (number->is_number_unsigned()
                    ? number->get<uint64_t>() > INT32_MAX
                    : (number->get<int64_t>() > INT32_MAX || number->get<int64_t>() < INT32_MIN))
                return drop("\"propNumber\" " + number->dump() + " is not a 32-bit integer");
            auto propType = member_text(*j, "propType", Type);
            if (!propType) return;
            auto m = member_text(*j, "msg", Type);
            if (!m) return;
            // The range test above makes this narrowing lossless.
            OnRedeemResult(static_cast<int32_t>(number->get<int64_t>()), *propType, *m);
            break;
        }
        case FromAndroid::onResult:
            OnRewardVideo(msg);
            break;
        case FromAndroid::onResourceResult:
            OnResourceResult(msg);
            break;
        case FromAndroid::LogOut:
            OnLoginOut();
            break;
        case FromAndroid::onSwitchAccount:
            OnSwitchAccount();
            break;
        case FromAndroid::GameArchive:
            OnGameArchiveResult(msg);
            break;
        case FromAndroid::OnSelectResult: {
            // The pieces are views into msg, which outlives this block, so no text is copied.
            std::vector<std::string_view> words;
            std::string_view rest = msg;
            for (size_t at; (at = rest.find('_')) != std::string_view::npos;) {
                words.push_back(rest.substr(0, at));
                rest.remove_prefix(at + 1);
            }
            // Adds what follows the last underscore, so even an empty msg yields one word.
            // "true_false" gives two words and ends in OnBlockedWordsResult(true, false); "true"
            // gives one and is dropped; words after the second are ignored.
            words.push_back(rest);
            if (words.size() < 2)
                return drop("the payload of code 13 is not two words joined by _");
            auto reqSuccess = hj::parse_bool(words[0]);
            auto isContain = hj::parse_bool(words[1]);
            if (!reqSuccess || !isContain)
                return drop("the payload of code 13 is not two words true or false");
            OnBlockedWordsResult(*reqSuccess, *isContain);
            break;
        }
        default:  // 4, 11 and codes outside the table
            break;
    }
}

namespace {
// The unnamed namespace keeps this helper apart from the one of the same name in SDKManager.cpp.
VeskSDKInterface& sdk() {
    return VeskSDKInterface::Instance();
}
}  // namespace

void VeskSDKCallback::OnInitSDKSuccessful() {
    if (auto h = sdk().OnInitSDKSuccessful) h();
}
void VeskSDKCallback::OnInitSDKFail() {
    if (auto h = sdk().OnInitSDKFail) h();
}
void VeskSDKCallback::OnLoginSuccess() {
    auto h = sdk().OnLoginSuccess;  // a copy: the handler may replace its own slot
    // Without a handler IsLogin keeps its value. With one, the flag turns true after the handler
    // returns, so LoggedIn() can still be false inside it, and a purchase started there through
    // SDKManager::Pay becomes another log-in request.
    if (!h) return;
    h();
    IsLogin = true;
}
void VeskSDKCallback::OnLoginFail() {
    if (auto h = sdk().OnLoginFail) h();
}
void VeskSDKCallback::OnLoginOut() {
    if (auto h = sdk().OnLoginOut) h();
}
void VeskSDKCallback::OnSwitchAccount() {
    if (auto h = sdk().OnSwitchAccount) h();
}
// Passes the host's text on undecoded; its meaning is left to the handler.
void VeskSDKCallback::OnRewardVideo(const std::string& code) {
    if (auto h = sdk().OnRewardVideo) h(code);
}
void VeskSDKCallback::OnRedeemResult(int32_t propNumber, const std::string& propType,
                                     const std::string& msg) {
    if (auto h = sdk().OnRedeemResult) h(propNumber, propType, msg);
}
void VeskSDKCallback::OnPayResult(int32_t code, const std::string& productId,
                                  const std::string& orderId) {
    if (auto h = sdk().OnPayResult) h(code, productId, orderId);
}
void VeskSDKCallback::OnResourceResult(const std::string& msg) {
    if (auto h = sdk().OnResourceResult) h(msg);
}
void VeskSDKCallback::OnGameArchiveResult(const std::string& msg) {
    if (auto h = sdk().OnGameArchiveResult) h(msg);
}
void VeskSDKCallback::OnBlockedWordsResult(bool reqSuccess, bool isContain) {
    if (auto h = sdk().OnBlockedWordsResult) h(reqSuccess, isContain);
}

}  // namespace sdk
