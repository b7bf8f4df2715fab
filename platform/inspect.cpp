// Values by name: built-ins, then the fields of the bind tables.
#include "platform/inspect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render.h"

namespace platform {

namespace {

// Null when the object has no Camera, which both callers test for.
const Camera* camera_of(const GameObject& o) {
    return o.get_component<Camera>();
}

// The built-in values of `o`, in the order they are offered.
std::optional<FieldValue> builtin(const GameObject& o, std::string_view field) {
    if (field == "active") return o.active_in_hierarchy();
    if (field == "position") return o.transform().position();
    if (field == "local_position") return o.transform().local_position;
    // Without a Camera this falls through to nothing, so read_value goes on to the bind tables,
    // where a component may expose the same name.
    if (field == "field_of_view")
        if (const Camera* cam = camera_of(o)) return cam->field_of_view;
    return std::nullopt;
}

}  // namespace

std::string format_float(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // The largest float has 39 digits before the point, so sign, point, decimals and terminator
    // fit easily.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    // "%.3f" always prints a point, which stops this loop before it reaches the whole part:
    // "100.000" becomes "100." and then "100".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A small negative such as -0.0004 prints as "-0.000" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string format_value(const FieldValue& value) {
    struct Format {
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(float v) const { return format_float(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(Vector3 v) const {
            return format_float(v.x) + "," + format_float(v.y) + "," + format_float(v.z);
        }
    };
    return std::visit(Format{}, value);
}

// A name exposed twice is listed once, since read_value only ever answers with the first
// component's field. Components without a bind table add nothing.
std::vector<std::string> value_names(const GameObject& object) {
    std::vector<std::string> names{"active", "position", "local_position"};
    if (camera_of(object)) names.push_back("field_of_view");
    for (const Component* c : object.get_components<Component>()) {
        const BindTable* t = c->bindings();
        if (!t) continue;
        for (const BindTable::Field& f : t->fields())
            if (std::find(names.begin(), names.end(), f.name) == names.end())
                names.push_back(f.name);
    }
    return names;
}

// Built-ins are tried first, so a bound field called "position" cannot replace the transform's.
// `error` is written only when nothing matches; a successful read leaves it as it was.
std::optional<std::string> read_value(const GameObject& object, std::string_view field,
                                      std::string& error) {
    if (auto v = builtin(object, field)) return format_value(*v);
    for (const Component* c : object.get_components<Component>())
        if (const BindTable* t = c->bindings())
            if (const BindTable::Field* f = t->find_field(field)) return format_value(f->read(*c));
    error = "\"" + object.name() + "\" has no value \"" + std::string(field) + "\"; it offers:";
    for (const std::string& n : value_names(object))
        error += " " + n;
    return std::nullopt;
}

}  // namespace platform
