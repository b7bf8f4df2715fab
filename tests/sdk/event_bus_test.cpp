// The client event bus: walk order, changes made from inside a handler, identity of
// listeners, and release of the singleton through the registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bus/EventManager.h"
#include "bus/GlobalObjectManager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

using bus::ClientEventType;
using bus::EventManager;

// A listener that writes its name into a list shared with the others, so the list shows the order
// of calls across all of them.
struct Recorder : bus::IClientEventListener {
    Recorder(std::string n, std::vector<std::string>& calls) : name(std::move(n)), calls(calls) {}
    void OnClientEventHandler(ClientEventType, const bus::EventParams& param) override {
        calls.push_back(name);
        // Kept only to compare addresses. The payload belongs to the caller and may be gone after
        // the dispatch, so it must not be read through this pointer later.
        seen = &param;
        // Runs after the name is recorded, so a listener that unregisters itself here still
        // appears in calls for this dispatch.
        if (then) then();
    }
    std::string name;
    std::vector<std::string>& calls;
    const bus::EventParams* seen = nullptr;
    std::function<void()> then;
};

// The bus is fetched anew on every use and never stored, because Release replaces the instance and
// a kept reference would point at the old one.
class EventBus : public ::testing::Test {
  protected:
    EventManager& bus() { return EventManager::Instance(); }
    std::vector<std::string> calls;
    // Each recorder holds a reference to calls, which is therefore declared above them.
    Recorder a{"A", calls}, b{"B", calls}, c{"C", calls};
    platform::LogCapture log;
};

// Registered as A, B, C and called as C, B, A. Equal addresses in the first and last listener
// called show that the payload is passed by reference and not copied for each one.
TEST_F(EventBus, CallsTheLastRegisteredFirstWithOneSharedPayload) {
    for (Recorder* r : {&a, &b, &c})
        bus().RegisterClientEventListener(ClientEventType::ShowBanner, *r);
    bus::EventParams payload{1, std::string("x")};
    bus().DispatchClientEvent(ClientEventType::ShowBanner, payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(a.seen, &payload);
    EXPECT_EQ(c.seen, &payload);
    calls.clear();
    bus().DispatchClientEvent(ClientEventType::HideBanner);  // nobody listens to that type
    EXPECT_TRUE(calls.empty());
}

// A duplicate means the same object under the same type. Registering a for ShowInter as well is no
// duplicate, so the total count of messages stays at 1.
TEST_F(EventBus, ADuplicateIsReportedOnceAndKeptOnceButTwoEqualObjectsAreBothKept) {
    bus().RegisterClientEventListener(ClientEventType::ShowVideo, a);
    bus().RegisterClientEventListener(ClientEventType::ShowVideo, a);
    bus().RegisterClientEventListener(ClientEventType::ShowInter, a);
    EXPECT_EQ(log.count("has been registered for Client Event(ShowVideo)."), 1);
    EXPECT_EQ(log.count("has been registered"), 1);
    Recorder twin{"A", calls};  // equal to a in every field, but another object
    bus().RegisterClientEventListener(ClientEventType::ShowVideo, twin);
    bus().DispatchClientEvent(ClientEventType::ShowVideo);
    // One call comes from a and one from twin. Had the second registration of a been kept, there
    // would be three.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(bus().ListenerCount(ClientEventType::ShowVideo), 2);
    EXPECT_EQ(bus().ListenerCount(ClientEventType::ShowInter), 1);
}

// The first dispatch must go on as if nothing had changed: A is not skipped when B leaves, and
// late is not called yet.
TEST_F(EventBus, ChangesMadeInsideAHandler) {
    for (Recorder* r : {&a, &b, &c})
        bus().RegisterClientEventListener(ClientEventType::ShowBanner, *r);
    Recorder late{"late", calls};
    // B leaves and brings a newcomer in while the dispatch runs.
    b.then = [&] {
        bus().UnRegisterClientEventListener(ClientEventType::ShowBanner, b);
        bus().RegisterClientEventListener(ClientEventType::ShowBanner, late);
    };
    bus().DispatchClientEvent(ClientEventType::ShowBanner);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    calls.clear();
    bus().DispatchClientEvent(ClientEventType::ShowBanner);
    // B is gone and late, being the newest, comes first. B's action does not run again, so late is
    // added just once.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "C", "A"}));
}

// Unregistering something that is not there is silent, both for a type that was emptied and for
// one that never had a listener. The zero lines at the end also show that registering a again is
// not taken for a duplicate.
TEST_F(EventBus, AnEmptiedTypeStaysAndTakesNewListenersWithoutAMessage) {
    bus().RegisterClientEventListener(ClientEventType::ShowInter, a);
    bus().UnRegisterClientEventListener(ClientEventType::ShowInter, a);
    bus().UnRegisterClientEventListener(ClientEventType::ShowInter, a);      // not there
    bus().UnRegisterClientEventListener(ClientEventType::ShowBigNative, a);  // never had any
    bus().DispatchClientEvent(ClientEventType::ShowInter);
    EXPECT_TRUE(calls.empty());
    bus().RegisterClientEventListener(ClientEventType::ShowInter, a);
    bus().DispatchClientEvent(ClientEventType::ShowInter);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(EventBus, ReleaseGivesAFreshBusAndDestroysRetainedObjects) {
    platform::Engine engine;
    bus().RegisterClientEventListener(ClientEventType::ShowBanner, a);
    platform::GameObject& keeper = engine.create_object("Keeper");
    bus::GlobalObjectManager::Retain(keeper);
    EXPECT_TRUE(keeper.survives_load());
    // A Ref turns false once its object is destroyed, so it can be tested after the release, when
    // the plain reference above must no longer be used.
    platform::Ref<platform::GameObject> kept = keeper;

    bus::GlobalObjectManager::Release();
    // Gives the destruction a frame to take effect before the Ref is read.
    engine.step(1.0f / 60);
    EXPECT_FALSE(kept);
    // Has to be fetched after Release to get the new instance.
    EventManager& fresh = bus();
    EXPECT_EQ(fresh.ListenerCount(ClientEventType::ShowBanner), 0);
    fresh.DispatchClientEvent(ClientEventType::ShowBanner);
    EXPECT_TRUE(calls.empty());  // a's registration was on the old bus
    fresh.RegisterClientEventListener(ClientEventType::ShowInter, b);
    EXPECT_EQ(bus().ListenerCount(ClientEventType::ShowInter), 1);  // and the new one is kept
}

// A listener that is a component and is destroyed without unregistering is never called.
struct ListeningComponent : platform::Component, bus::IClientEventListener {
    void OnClientEventHandler(ClientEventType, const bus::EventParams&) override { ++calls; }
    // Static, so the count can still be read after an instance is destroyed. It is shared by the
    // whole process, and the test resets it before use.
    static inline int calls = 0;
};

// Both components are registered and the first is destroyed while still on the list. One call
// means that only the second was reached.
TEST_F(EventBus, ADestroyedComponentListenerIsSkipped) {
    platform::Engine engine;
    ListeningComponent::calls = 0;
    auto& first = engine.create_object("First").add_component<ListeningComponent>();
    auto& second = engine.create_object("Second").add_component<ListeningComponent>();
    bus().RegisterClientEventListener(ClientEventType::ShowVideo, first);
    bus().RegisterClientEventListener(ClientEventType::ShowVideo, second);
    engine.destroy(first.game_object());
    // After this frame the reference first is dead, so nothing below may use it.
    engine.step(1.0f / 60);
    bus().DispatchClientEvent(ClientEventType::ShowVideo);
    EXPECT_EQ(ListeningComponent::calls, 1);
}

}  // namespace
