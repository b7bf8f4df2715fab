// Bind table lookup and the names messages use.
#include "platform/bindings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

// Scans in binding order and returns null for an unknown name. The pointer goes into the vector,
// so a later bind may invalidate it.
const BindTable::Entry* BindTable::find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const BindTable::Field* BindTable::find_field(std::string_view name) const {
    for (const Field& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void BindTable::add(Entry e) {
    // Checked before the move empties `e`. Kinds share one set of names, so an overload needs its
    // own name; fields are kept apart and may reuse a method's.
    MM_CHECK(!find(e.name), "a name is bound twice in one class: \"" + e.name + "\"");
    entries_.push_back(std::move(e));
}

void BindTable::add_field(Field f) {
    MM_CHECK(!find_field(f.name), "a field is exposed twice in one class: \"" + f.name + "\"");
    fields_.push_back(std::move(f));
}

std::string_view describe(BindTable::Kind kind) {
    switch (kind) {
        case BindTable::Kind::Call:
            return "with no argument";
        case BindTable::Kind::CallWithText:
            return "taking text";
        case BindTable::Kind::CallWithFloat:
            return "taking a float";
        case BindTable::Kind::Routine:
            return "as a routine";
    }
    return "";
}

// typeid on the reference gives the object's dynamic class, not Component.
std::string type_name(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler allocates with malloc, hence free; if it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // Messages name the class as game code spells it; the namespace is the folder.
    size_t args = name.find('<');
    // Searches back from the template arguments: "game::Pool<game::Mower>" becomes
    // "Pool<game::Mower>", not "Mower>".
    size_t colon = name.rfind("::", args == std::string::npos ? std::string::npos : args);
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace platform
