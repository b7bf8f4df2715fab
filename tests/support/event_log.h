// Every client event raised on the bus while it lives, in order, by name; with a log capture
// given, also how many log lines had been written when each event came.
#pragma once

#include <string>
#include <vector>

#include "bus/EventManager.h"
#include "platform/log.h"

namespace test {

struct EventLog : bus::IClientEventListener {
    explicit EventLog(const platform::LogCapture* log = nullptr) : lines(log) {
        for (int t = 0; t <= 5; ++t)
            bus::EventManager::Instance().RegisterClientEventListener(bus::ClientEventType(t),
                                                                      *this);
    }
    ~EventLog() override {
        for (int t = 0; t <= 5; ++t)
            bus::EventManager::Instance().UnRegisterClientEventListener(bus::ClientEventType(t),
                                                                        *this);
    }
    void OnClientEventHandler(bus::ClientEventType type, const bus::EventParams&) override {
        seen.push_back(bus::ClientEventTypeName(type));
        lines_before.push_back(lines ? lines->lines().size() : 0);
    }
    std::vector<std::string> seen;
    std::vector<size_t> lines_before;
    const platform::LogCapture* lines;
};

}  // namespace test
