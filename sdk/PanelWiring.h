// How the example panels bind their authored buttons at start: a handler appended to the
// button's clicks, or an error line naming the field when the scene left it unset.
#pragma once

#include <functional>
#include <string>

#include "platform/bindings.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

inline void on_press(const platform::Component& panel, const platform::Ref<platform::Button>& b,
                     const char* field, std::function<void()> handler) {
    if (!b) {
        platform::log_error(platform::type_name(panel) + ": no button in " + field +
                            ": the press does nothing");
        return;
    }
    b->on_click.push_back(std::move(handler));
}

}  // namespace sdk
