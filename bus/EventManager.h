// The client event bus: listeners register per event type and are called, last registered
// first, when that type is dispatched. Reached through GlobalObject<EventManager>::Instance().
// Listeners are kept by identity. A listener that is an engine object is also remembered by
// its handle, so one destroyed without unregistering is skipped instead of called.
#pragma once

#include <map>
#include <vector>

#include "bus/GlobalObject.h"
#include "bus/IClientEventListener.h"
#include "platform/object.h"

namespace bus {

class EventManager : public GlobalObject<EventManager> {
  public:
    void RegisterClientEventListener(ClientEventType type, IClientEventListener& listener);
    void UnRegisterClientEventListener(ClientEventType type, IClientEventListener& listener);
    void DispatchClientEvent(ClientEventType type, const EventParams& param = {});

    // How many listeners a type has (tests, diagnostics).
    int ListenerCount(ClientEventType type) const;

  private:
    friend class GlobalObject<EventManager>;
    EventManager() = default;

    struct Listener {
        IClientEventListener* listener;
        platform::Object* object;  // the same listener as an engine object, or nullptr
        platform::Handle handle;   // that object's handle
        static Listener of(IClientEventListener& listener);
        bool is(const Listener& other) const;
        // Destroyed without unregistering: never called again (and never dereferenced).
        bool gone() const;
    };
    // A type's entry is made by its first registration and never removed.
    std::map<ClientEventType, std::vector<Listener>> _clientEventListener;
};

}  // namespace bus
