// The slot table behind Ref<T>.
#include "platform/object.h"

#include <vector>

namespace platform::registry {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
    size_t live = 0;
};
// A plain global rather than a function-local static: no initialisation guard on the
// hot path, and objects are only made once main() runs.
Table g_table;
Table& table() {
    return g_table;
}
}  // namespace

Handle add(Object* object) {
    Table& t = table();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].object = object;
    ++t.live;
    return {slot, t.slots[slot].generation};
}

void release(Handle h) {
    Table& t = table();
    MM_CHECK(h.slot != 0 && h.slot < t.slots.size() && t.slots[h.slot].generation == h.generation,
             "release of a handle that is not live");
    Slot& s = t.slots[h.slot];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(h.slot);
    --t.live;
}

Object* resolve(Handle h) {
    Table& t = table();
    if (h.slot == 0 || h.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.slot];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t live_count() {
    return table().live;
}

}  // namespace platform::registry
