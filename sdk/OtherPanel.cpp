/*
 * Wires eight buttons to the less common SDK requests. Where a request is answered through a slot
 * of VeskSDKInterface, the press fills that slot before sending, so even an answer given during
 * the call finds its handler. None of the handlers captures the panel, so a late answer can still
 * be logged after the panel is gone.
 */
#include "sdk/OtherPanel.h"

#include "platform/log.h"
#include "sdk/HostJson.h"
#include "sdk/PanelWiring.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

namespace {

void info(const std::string& line) {
    platform::log_info(line);
}

const char* truth(bool v) {
    return v ? "True" : "False";
}

// Save, load and clear share this one slot, so the handler can't tell which of them an answer
// belongs to. Placing it again on every press takes the slot back if other code has filled it
// meanwhile.
void place_archive_handler() {
    VeskSDKInterface::Instance().OnGameArchiveResult = &OtherPanel::ArchiveResult;
}

}  // namespace

// The raw answer is logged before parsing, so text that fails the size, nesting or JSON checks can
// still be seen in the log. A numeric member is accepted too: {"gameArchive":5} logs 5 as the
// archived data.
void OtherPanel::ArchiveResult(const std::string& msg) {
    info("游戏数据" + msg);
    info("Game data" + msg);
    std::string error;
    auto j = host_json::parse_object(msg, error, VeskSDKCallback::kMaxMessageBytes,
                                     VeskSDKCallback::kMaxNesting);
    if (!j) {
        platform::log_error("OtherPanel: the archive answer is " + error);
        return;
    }
    auto archive = host_json::text_form(*j, "gameArchive");
    if (!archive) {
        platform::log_error(
            "OtherPanel: the archive answer has no string or number \"gameArchive\"");
        return;
    }
    info("存档数据" + *archive);
    info("archived data" + *archive);
}

void OtherPanel::start() {
    on_press(*this, getQueryGameDateURL, "getQueryGameDateURL", [] {
        VeskSDKInterface::Instance().OnResourceResult = [](const std::string& url) {
            info("url地址：" + url);
            info("URL address:：" + url);
        };
        SDKManager::Instance().QueryGameDate("1.0.1");
    });
    // The first argument is the archive version. Load and clear below pass the same "1", so all
    // three buttons work on one archive.
    on_press(*this, setGameArchive, "setGameArchive", [] {
        place_archive_handler();
        SDKManager::Instance().setGameArchive("1", "存档的游戏数据/Game data to be archived");
    });
    on_press(*this, getGameArchive, "getGameArchive", [] {
        place_archive_handler();
        SDKManager::Instance().getGameArchive("1");
    });
    on_press(*this, clearGameArchive, "clearGameArchive", [] {
        place_archive_handler();
        SDKManager::Instance().ClearGameArchive("1");
    });
    on_press(*this, UmCustomEvent, "UmCustomEvent",
             [] { SDKManager::Instance().UmCustomEvent("CustomEvent"); });
    on_press(*this, UmCustomEvents, "UmCustomEvents",
             [] { SDKManager::Instance().UmCustomEvents("Coin", "100"); });
    on_press(*this, getBlockedWords, "getBlockedWords", [] {
        // The first flag tells whether the query itself succeeded, the second whether a blocked
        // word was found.
        VeskSDKInterface::Instance().OnBlockedWordsResult = [](bool reqSuccess, bool isContain) {
            info(std::string("查询是否成功：") + truth(reqSuccess) + "      是否包括敏感词：" +
                 truth(isContain));
            info(std::string("Query results：") + truth(reqSuccess) +
                 "      Include sensitive words：" + truth(isContain));
        };
        SDKManager::Instance().getBlockedWords("sb");
    });
    on_press(*this, requestChannelValue, "requestChannelValue",
             [] { SDKManager::Instance().requestChannelValue(); });
}

}  // namespace sdk
