#include "sdk/ScreenLog.h"

#include <algorithm>

#include "platform/utf8.h"

namespace sdk {

void ScreenLog::start() {
    buffer_->keep = rows.size();
    // The sink holds the buffer, not the component: it may still run while the component goes.
    std::shared_ptr<Buffer> buffer = buffer_;
    size_t wrap = static_cast<size_t>(std::max(1, wrapAt));
    sink_ = platform::add_log_sink([buffer, wrap](platform::LogLevel level, std::string_view line) {
        std::lock_guard lock(buffer->mutex);
        if (buffer->keep == 0) return;
        // Cut into rows of `wrap` columns, never inside a character; the wide characters of
        // Chinese, Japanese and Korean text take two.
        size_t at = 0;
        do {
            size_t end = at, columns = 0;
            while (end < line.size()) {
                size_t next = end;
                uint32_t cp = platform::utf8::next(line, next);
                size_t w = cp >= 0x2E80 && cp != platform::utf8::kInvalid ? 2 : 1;
                if (columns + w > wrap && columns > 0) break;
                columns += w;
                end = next;
            }
            buffer->rows.push_back({level, std::string(line.substr(at, end - at))});
            at = end;
        } while (at < line.size());
        while (buffer->rows.size() > buffer->keep)
            buffer->rows.pop_front();
        buffer->changed = true;
    });
}

void ScreenLog::update() {
    std::lock_guard lock(buffer_->mutex);
    if (!buffer_->changed) return;
    buffer_->changed = false;
    // The newest row sits on the bottom row; rows above the oldest stay empty.
    size_t shown = buffer_->rows.size(), first = rows.size() - shown;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        if (i < first) {
            rows[i]->text.clear();
            continue;
        }
        const Row& r = buffer_->rows[i - first];
        rows[i]->text = r.text;
        rows[i]->color = r.level == platform::LogLevel::Error ? errorColor : infoColor;
    }
}

void ScreenLog::on_destroy() {
    if (sink_ >= 0) platform::remove_log_sink(sink_);
    sink_ = -1;
}

}  // namespace sdk
