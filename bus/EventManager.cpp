/*
 * Keeps one ordered listener list per event type and calls it from the back on dispatch.
 * Registration and removal both turn the listener into an entry through Listener::of and compare
 * entries with Listener::is, so a listener appears at most once per type. Dispatch tests each
 * entry with gone() before calling through its pointer, because a listener may have been destroyed
 * while still listed.
 */
#include "bus/EventManager.h"

#include <cstdio>
#include <string>

#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace bus {

namespace {

// A listener's text form for the duplicate message: its class and, for a component, the
// object it sits on.
std::string text_form(IClientEventListener& listener) {
    if (auto* c = dynamic_cast<platform::Component*>(&listener))
        return c->game_object().name() + " (" + platform::type_name(*c) + ")";
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&listener));
    return std::string("listener at ") + address;
}

}  // namespace

std::string ClientEventTypeName(ClientEventType type) {
    switch (type) {
        case ClientEventType::ReturnGame:
            return "ReturnGame";
        case ClientEventType::ShowBanner:
            return "ShowBanner";
        case ClientEventType::HideBanner:
            return "HideBanner";
        case ClientEventType::ShowInter:
            return "ShowInter";
        case ClientEventType::ShowVideo:
            return "ShowVideo";
        case ClientEventType::ShowBigNative:
            return "ShowBigNative";
    }
    // Reached only by a value that matches no enumerator, such as 9 cast from an integer, which
    // yields "9".
    return std::to_string(static_cast<int32_t>(type));
}

// The cast succeeds only if the listener's class also derives from platform::Object. Any other
// listener gets a null object and a default handle, so its address alone tells it apart.
EventManager::Listener EventManager::Listener::of(IClientEventListener& listener) {
    auto* object = dynamic_cast<platform::Object*>(&listener);
    return {&listener, object, object ? object->handle() : platform::Handle{}};
}

bool EventManager::Listener::is(const Listener& other) const {
    return listener == other.listener && handle == other.handle;
}

// Compares pointers only, so a stale entry can be tested. Without an engine object there is
// nothing to resolve and the answer is false; such a listener must unregister before it dies.
bool EventManager::Listener::gone() const {
    return object && platform::registry::resolve(handle) != object;
}

void EventManager::RegisterClientEventListener(ClientEventType type,
                                               IClientEventListener& listener) {
    Listener entry = Listener::of(listener);
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) {
        _clientEventListener[type].push_back(entry);
        return;
    }
    std::vector<Listener>& list = it->second;
    for (size_t i = 0, n = list.size(); i < n; ++i)
        if (list[i].is(entry)) {
            platform::log_info("The listener(" + text_form(listener) +
                               ") has been registered for Client Event(" +
                               ClientEventTypeName(type) + ").");
            return;
        }
    list.push_back(entry);
}

void EventManager::UnRegisterClientEventListener(ClientEventType type,
                                                 IClientEventListener& listener) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    Listener entry = Listener::of(listener);
    std::vector<Listener>& list = it->second;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].is(entry)) {
            // Stopping at the first match is enough, since registration refuses duplicates.
            // Erasing keeps the order of the rest, and so their call order.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void EventManager::DispatchClientEvent(ClientEventType type, const EventParams& param) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    // From the end towards the start: a listener that unregisters itself does not move the
    // positions still to visit, and one registered now lies beyond the walked range. The
    // list is looked up by position each time, since a handler may change it.
    std::vector<Listener>& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
        // A handler may remove several entries at once: if the one at position 3 of four leaves a
        // single entry, positions 2 and 1 are skipped here.
        if (i >= list.size()) continue;
        // Copied, since a handler that registers a listener can make the vector reallocate.
        Listener entry = list[i];
        if (entry.gone()) continue;
        entry.listener->OnClientEventHandler(type, param);
    }
}

// Counts destroyed listeners too, as dispatch skips their entries without erasing them.
int EventManager::ListenerCount(ClientEventType type) const {
    auto it = _clientEventListener.find(type);
    return it == _clientEventListener.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace bus
