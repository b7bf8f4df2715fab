// The Java side the desktop's simulated Android host stands on: the engine's player class with
// its current-activity field, and a host activity offering the method table the Android
// channel calls (ReceiveMessageFromGame and the five direct queries), each forwarded to the
// scene's AndroidHostSim. Programmed on the in-process Java bridge double, so the channel's
// own code derives every signature and is checked as it is on a device: a method it called
// by another name or signature would fail here too.
#pragma once

#include <memory>

#include "platform/java/java_bridge_double.h"

namespace sim {

class AndroidHostBridge : public platform::JavaBridgeDouble {
  public:
    static constexpr const char* kActivityClass = "com.mowmaze.sim.HostActivity";

    AndroidHostBridge();

  protected:
    // The double keeps a record of every call; a host that runs for hours keeps none.
    platform::JavaResult<platform::JavaValue> do_call(const platform::JavaObject& object,
                                                      const std::string& name,
                                                      const platform::JavaType& returns,
                                                      const std::string& signature,
                                                      const platform::JavaArgs& args) override;
};

}  // namespace sim
