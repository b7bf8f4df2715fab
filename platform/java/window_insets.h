// A phone's status bar, camera cut-out and home indicator as the Android host tells them:
// the insets of the activity's window, read over the Java bridge and kept on the display.
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/java/java_bridge.h"
#include "platform/system.h"

namespace platform {

class Engine;

// The activity's window's insets, in pixels (android.view.WindowInsets's system window
// insets, which take the cut-out in). A failure text when there is no activity, its window
// is not laid out yet, or the host does not answer.
JavaResult<Insets> window_safe_insets(JavaBridge& bridge);

// Installed with the engine's Java bridge: reads the window's insets twice a second (a
// phone turned changes them) and hands them to the display. A failure is told once, until
// the insets can be read again.
class HostInsets : public System {
  public:
    explicit HostInsets(Engine& engine) : engine_(engine) {}
    void input() override;

  private:
    Engine& engine_;
    unsigned frames_ = 0;
    std::string failed_;  // the last failure told
};

}  // namespace platform
