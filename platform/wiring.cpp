// Wiring by method name, checked when the scene is built.
#include "platform/wiring.h"

#include <algorithm>
#include <initializer_list>

#include "platform/bindings.h"
#include "platform/check.h"
#include "platform/game_object.h"

namespace platform {

namespace {

using Kind = BindTable::Kind;

// The bound entry `method` of `target`, of one of the `accepted` kinds; anything else is an
// authoring error of the scene, caught while it is built.
const BindTable::Entry& checked(const GameObject& source, std::string_view what,
                                const Component& target, std::string_view method,
                                std::initializer_list<Kind> accepted, std::string_view passes) {
    // Both checks share this prefix. The target's type name comes twice because each message goes
    // on from the second one, as in "LevelPaths binds no such method".
    auto where = [&] {
        return "wiring: \"" + source.name() + "\" " + std::string(what) + " -> " +
               type_name(target) + "." + std::string(method) + ": " + type_name(target);
    };
    // A component with no bind table fails the same check as one whose table lacks the name.
    const BindTable* t = target.bindings();
    const BindTable::Entry* e = t ? t->find(method) : nullptr;
    MM_CHECK(e, where() + " binds no such method");
    // Must follow the null check, since it reads e->kind. The kind also tells the callers which
    // member of the entry they may use.
    MM_CHECK(std::find(accepted.begin(), accepted.end(), e->kind) != accepted.end(),
             where() + " binds it " + std::string(describe(e->kind)) + ", but the event passes " +
                 std::string(passes));
    // A reference into the bind table, not a copy: the handlers keep pointers and views into this
    // entry, so it has to outlive them.
    return *e;
}

}  // namespace

// Each call appends a handler and replaces none, so wiring the same method twice adds it twice.
void wire(std::vector<std::function<void()>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method) {
    const BindTable::Entry& e =
        checked(source, what, target, method, {Kind::Call, Kind::Routine}, "nothing");
    Ref<Component> to = target;
    if (e.kind == Kind::Routine)
        event.push_back([to, name = std::string_view(e.name)] {
            if (Component* c = to.get()) c->start_routine(name);
        });
    else
        event.push_back([to, call = &e.call] {
            // Kind::Call and Kind::CallWithText share the entry's `call`, which takes a string; an
            // empty one fills the unused argument.
            if (Component* c = to.get()) (*call)(*c, std::string());
        });
}

void wire(std::vector<std::function<void(float)>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method) {
    // Routines are refused here: only the plain event can start one.
    const BindTable::Entry& e =
        checked(source, what, target, method, {Kind::CallWithFloat}, "a float");
    Ref<Component> to = target;
    event.push_back([to, call = &e.call_float](float v) {
        if (Component* c = to.get()) (*call)(*c, v);
    });
}

void wire(std::vector<std::function<void(const std::string&)>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method) {
    // A Kind::Call method would fit the same `call` signature, but it is refused so that the text
    // is not silently dropped.
    const BindTable::Entry& e = checked(source, what, target, method, {Kind::CallWithText}, "text");
    Ref<Component> to = target;
    event.push_back([to, call = &e.call](const std::string& text) {
        if (Component* c = to.get()) (*call)(*c, text);
    });
}

void wire_click(Button& button, Component& target, std::string_view method) {
    wire(button.on_click, button.game_object(), "Button click", target, method);
}

// Values set through set_value_quietly() do not reach the method.
void wire_value_changed(Slider& slider, Component& target, std::string_view method) {
    wire(slider.on_value_changed, slider.game_object(), "Slider value change", target, method);
}

// Disabling the field drops its focus without this event, so the method does not run then.
void wire_end_edit(InputField& field, Component& target, std::string_view method) {
    wire(field.on_end_edit, field.game_object(), "InputField end edit", target, method);
}

}  // namespace platform
