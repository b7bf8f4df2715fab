// Reading an object's values by name, as text, for QA scripts and tests. Every object offers
// the built-ins `active` (in the hierarchy), `position` and `local_position`; an object with
// a Camera also `field_of_view`; then come the fields its components expose in their bind
// tables (platform/bindings.h), in component order (the first component exposing a name
// wins).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"

namespace platform {

// The current value of `field` on `object`, or nothing with `error` saying what the object
// offers instead.
std::optional<std::string> read_value(const GameObject& object, std::string_view field,
                                      std::string& error);

// Every name read_value answers for `object`, built-ins first.
std::vector<std::string> value_names(const GameObject& object);

// The text form of a value: floats rounded to three decimals with trailing zeros dropped
// ("9", "0.5", "-2.25"), so that rounding noise never shows; Vector3 as "x,y,z"; bool as
// true or false.
std::string format_value(const FieldValue& value);
std::string format_float(float v);

}  // namespace platform
