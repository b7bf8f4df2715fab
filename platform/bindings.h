// Calls by name and exposed fields. Each component class that is reached by name binds its
// methods (and the fields testers may read) in one static table; delayed calls, repeating
// calls, routine starts by name, host messages and the scene's wiring (platform/wiring.h)
// all look names up there.
//
//   class LevelPaths : public BoundComponent<LevelPaths> {
//   public:
//       static void bind(BindTable& t) {
//           t.bind("skipbtncall", &LevelPaths::skipbtncall);
//           t.field("count", &LevelPaths::count);
//       }
//   };
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace platform {

// The value of an exposed field, in one of the kinds a field may have.
using FieldValue = std::variant<int, float, bool, std::string, Vector3>;

template <class T>
concept ExposableField = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, bool> ||
    std::same_as<T, std::string> || std::same_as<T, Vector3>;

class BindTable {
  public:
    enum class Kind { Call, CallWithText, CallWithFloat, Routine };
    struct Entry {
        std::string name;
        Kind kind;
        std::function<void(Component&, const std::string&)> call;  // Call and CallWithText
        std::function<void(Component&, float)> call_float;         // CallWithFloat
        std::function<Routine(Component&)> routine;
    };
    struct Field {
        std::string name;
        std::function<FieldValue(const Component&)> read;
    };

    template <class C>
    void bind(std::string name, void (C::*method)()) {
        Entry e{std::move(name), Kind::Call, {}, {}, {}};
        e.call = [method](Component& c, const std::string&) { (static_cast<C&>(c).*method)(); };
        add(std::move(e));
    }
    template <class C>
    void bind(std::string name, void (C::*method)(const std::string&)) {
        Entry e{std::move(name), Kind::CallWithText, {}, {}, {}};
        e.call = [method](Component& c, const std::string& text) {
            (static_cast<C&>(c).*method)(text);
        };
        add(std::move(e));
    }
    template <class C>
    void bind(std::string name, void (C::*method)(float)) {
        Entry e{std::move(name), Kind::CallWithFloat, {}, {}, {}};
        e.call_float = [method](Component& c, float v) { (static_cast<C&>(c).*method)(v); };
        add(std::move(e));
    }
    template <class C>
    void bind(std::string name, Routine (C::*method)()) {
        Entry e{std::move(name), Kind::Routine, {}, {}, {}};
        e.routine = [method](Component& c) { return (static_cast<C&>(c).*method)(); };
        add(std::move(e));
    }

    // A field read by name (QA scripts, tests); never written through the table.
    template <class C, ExposableField T>
    void field(std::string name, T C::*member) {
        add_field({std::move(name), [member](const Component& c) -> FieldValue {
                       return static_cast<const C&>(c).*member;
                   }});
    }

    const Entry* find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    const Field* find_field(std::string_view name) const;
    const std::vector<Field>& fields() const { return fields_; }

  private:
    void add(Entry e);
    void add_field(Field f);
    std::vector<Entry> entries_;
    std::vector<Field> fields_;
};

// What a method of this kind takes, for messages: "no argument", "a float", ...
std::string_view describe(BindTable::Kind kind);

// The class name of a component without its namespace ("LevelPaths"), for messages.
std::string type_name(const Component& c);

// Base for components with a bind table: `Derived::bind(BindTable&)` fills it once.
template <class Derived>
class BoundComponent : public Component {
  public:
    const BindTable* bindings() const final {
        static const BindTable table = [] {
            BindTable t;
            Derived::bind(t);
            return t;
        }();
        return &table;
    }
};

}  // namespace platform
