// Authored wiring: an event of a scene object (a button's click, a slider's value change, an
// input field's end of edit, any list of handlers) calls a method of a target component by
// the name its bind table gives it. The name and the argument kind are checked when the
// scene is built: a method the target does not bind, or binds with another argument, is a
// failed engine check naming the scene object, the event, the component and the name:
//
//   wiring: "PlayButton" Button click -> LevelPaths.GameStrat: LevelPaths binds no such method
//
// The target is held weakly: once it is destroyed its calls are dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace platform {

class GameObject;

// `event` is the handler list; `source` and `what` ("Button click") name it in messages.
// A plain event calls a method with no argument, or starts a routine bound by that name.
void wire(std::vector<std::function<void()>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method);
// An event that passes a float calls a method taking a float.
void wire(std::vector<std::function<void(float)>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method);
// An event that passes text calls a method taking text.
void wire(std::vector<std::function<void(const std::string&)>>& event, const GameObject& source,
          std::string_view what, Component& target, std::string_view method);

// The controls' own events.
void wire_click(Button& button, Component& target, std::string_view method);
void wire_value_changed(Slider& slider, Component& target, std::string_view method);
void wire_end_edit(InputField& field, Component& target, std::string_view method);

}  // namespace platform
