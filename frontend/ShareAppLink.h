// The share button's component: opens the Android share sheet with a subject and a text,
// through the engine's Java bridge. Off Android there is no bridge and a press only logs.
#pragma once

#include <string>

#include "platform/bindings.h"

namespace frontend {

class ShareAppLink : public platform::BoundComponent<ShareAppLink> {
  public:
    std::string subject = "eg. subject";
    std::string body = "eg. body text";

    static constexpr const char* kChooserTitle = "Share Via";

    static void bind(platform::BindTable& t);

    // Builds a fresh ACTION_SEND intent of plain text and starts the chooser over it from the
    // host activity. A step that fails is logged and ends the share.
    void shareText();
};

}  // namespace frontend
