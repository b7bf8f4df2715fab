// The example panel of the other SDK methods: game data address, the game archive (save,
// load, clear), custom events, the blocked-word check and the channel value. Each request
// with an answer first places a handler that logs it.
#pragma once

#include <string>

#include "platform/bindings.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class OtherPanel : public platform::BoundComponent<OtherPanel> {
  public:
    platform::Ref<platform::Button> getQueryGameDateURL;
    platform::Ref<platform::Button> setGameArchive;
    platform::Ref<platform::Button> getGameArchive;
    platform::Ref<platform::Button> UmCustomEvent;
    platform::Ref<platform::Button> UmCustomEvents;
    platform::Ref<platform::Button> getBlockedWords;
    platform::Ref<platform::Button> clearGameArchive;
    platform::Ref<platform::Button> requestChannelValue;

    static void bind(platform::BindTable&) {}
    void start() override;

    // The archive handler: logs the answer, then the "gameArchive" member it carries.
    static void ArchiveResult(const std::string& msg);
};

}  // namespace sdk
