// A component that writes every lifecycle call it gets into a shared journal, so tests can
// compare the order of calls with the frame order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bindings.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public platform::BoundComponent<Probe> {
  public:
    explicit Probe(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    int updates = 0;

    static void bind(platform::BindTable& t) {
        t.bind("Ping", &Probe::Ping);
        t.bind("Echo", &Probe::Echo);
        t.bind("Count", &Probe::Count);
    }
    void Ping() { note("Ping"); }
    void Echo(const std::string& text) { note("Echo " + text); }
    platform::Routine Count() {
        for (int i = 1;; ++i) {
            note("Count " + std::to_string(i));
            co_await platform::next_frame();
        }
    }

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_rearm() override { note("on_rearm at " + std::to_string(transform_x())); }

    void note(const std::string& what) { journal().push_back(tag + " " + what); }
    int transform_x() const;
};

inline int Probe::transform_x() const {
    return static_cast<int>(game_object().transform().position().x);
}

// One engine per test, with a log capture; `frames(n)` steps at 60 Hz.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() { journal().clear(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f / 60.0f);
    }
    std::vector<std::string> take_journal() { return std::exchange(journal(), {}); }

    platform::LogCapture log;
    platform::Engine engine;
};

}  // namespace test
