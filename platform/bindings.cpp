// Bind table lookup.
#include "platform/bindings.h"

#include <algorithm>

namespace platform {

const BindTable::Entry* BindTable::find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void BindTable::add(Entry e) {
    MM_CHECK(!find(e.name), "a name is bound twice in one class");
    entries_.push_back(std::move(e));
}

}  // namespace platform
