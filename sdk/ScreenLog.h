// The last lines of the engine log on screen, newest at the bottom, for the example scenes:
// every line a panel or the SDK writes shows up as it is written. Long lines wrap onto more
// rows; errors show in red.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bindings.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class ScreenLog : public platform::BoundComponent<ScreenLog> {
  public:
    // The rows, top to bottom; as many lines are kept as there are rows.
    std::vector<platform::Ref<platform::Text>> rows;
    int wrapAt = 60;  // columns per row; a wide (CJK) character takes two
    platform::Color infoColor{0.13f, 0.16f, 0.22f, 1};
    platform::Color errorColor{0.85f, 0.15f, 0.12f, 1};

    static void bind(platform::BindTable&) {}
    // Lines are taken from the first start on (the rows are authored by then).
    void start() override;
    void update() override;
    void on_destroy() override;

  private:
    struct Row {
        platform::LogLevel level;
        std::string text;
    };
    // Filled by the log's sink, which may run on any thread; the rows are set from it on the
    // main thread only.
    struct Buffer {
        std::mutex mutex;
        std::deque<Row> rows;
        size_t keep = 0;
        bool changed = false;
    };
    std::shared_ptr<Buffer> buffer_ = std::make_shared<Buffer>();
    int sink_ = -1;
};

}  // namespace sdk
