// Calls by name. Each component class that is reached by name binds its methods in one
// static table; delayed calls, repeating calls, routine starts by name and host messages
// all look names up there.
//
//   class LevelPaths : public BoundComponent<LevelPaths> {
//   public:
//       static void bind(BindTable& t) {
//           t.bind("skipbtncall", &LevelPaths::skipbtncall);
//       }
//   };
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

namespace platform {

class BindTable {
  public:
    enum class Kind { Call, CallWithText, Routine };
    struct Entry {
        std::string name;
        Kind kind;
        std::function<void(Component&, const std::string&)> call;  // Call and CallWithText
        std::function<Routine(Component&)> routine;
    };

    template <class C>
    void bind(std::string name, void (C::*method)()) {
        add({std::move(name),
             Kind::Call,
             [method](Component& c, const std::string&) { (static_cast<C&>(c).*method)(); },
             {}});
    }
    template <class C>
    void bind(std::string name, void (C::*method)(const std::string&)) {
        add({std::move(name),
             Kind::CallWithText,
             [method](Component& c, const std::string& text) {
                 (static_cast<C&>(c).*method)(text);
             },
             {}});
    }
    template <class C>
    void bind(std::string name, Routine (C::*method)()) {
        add({std::move(name), Kind::Routine, {}, [method](Component& c) {
                 return (static_cast<C&>(c).*method)();
             }});
    }

    const Entry* find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    void add(Entry e);
    std::vector<Entry> entries_;
};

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
