// Off the device no SDK reports a log-in, so the start-up screen would never hand over to the
// game. On the desktop this stands in for the platform's answer, through the same paths the
// real one takes:
// - editor SDK: its Login only sets the receiver's flag; once that happened (the log-in flow
//   asked), the log-in success is raised on the receiver, as an SDK's answer would be;
// - iOS SDK: the native plugin logs in on its own and calls back by message; this sends those
//   messages (the user id, then "200") to the object carrying IosNativeCallBack.
// Other implementations answer for themselves, and then this does nothing.
#pragma once

#include <string>

#include "platform/bindings.h"

namespace sim {

class DesktopLogin : public platform::BoundComponent<DesktopLogin> {
  public:
    std::string iosCallbackObject = "IosNativeCallBack";
    float iosAnswerDelay = 1.0f;  // the native log-in finishes a moment after start-up
    std::string desktopUid = "desktop-player";

    static void bind(platform::BindTable& t);
    void start() override;
    void update() override;

  private:
    void IosAnswer();
    bool answered_ = false;
};

// Adds the stand-in to the scene being built (the start-up scene), as object "DesktopLogin".
void add_desktop_login();

}  // namespace sim
