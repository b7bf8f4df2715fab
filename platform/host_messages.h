// Host-to-scene messages: the only way platform hosts reach the game. Any thread may post;
// the main thread swaps the queue out at the start of a frame and delivers in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct HostMessage {
    std::string object;
    std::string method;
    std::string text;
};

class HostMessageQueue {
  public:
    void post(HostMessage m) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(m));
    }
    std::vector<HostMessage> take() {
        std::vector<HostMessage> out;
        std::lock_guard lock(mutex_);
        out.swap(queue_);
        return out;
    }

  private:
    std::mutex mutex_;
    std::vector<HostMessage> queue_;
};

}  // namespace platform
