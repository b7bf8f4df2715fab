// Shows the placeholder ad panels while the editor SDK stands in for the device's: it listens
// to the editor SDK's client events and shows the panel of each ad asked for. It never calls
// the SDK, grants nothing and raises nothing; with the device SDK no event reaches it.
#pragma once

#include "bus/IClientEventListener.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace ads {

class ADManager : public platform::Component, public bus::IClientEventListener {
  public:
    // The placeholder panels; all four are set wherever the component is placed.
    platform::Ref<platform::GameObject> banner, inter, video, bigNative;

    void start() override;
    void on_destroy() override;
    void OnClientEventHandler(bus::ClientEventType type, const bus::EventParams& param) override;
};

}  // namespace ads
