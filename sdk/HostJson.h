// Reading the JSON the platform host sends: the size and nesting limits checked before any
// parsing, a member's text form, and the number and truth-value forms the messages use.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::host_json {

// The deepest nesting of arrays and objects in `text`, counted without parsing (brackets
// inside strings do not count).
int nesting_depth(std::string_view text);

// An object parsed from `text`, or nothing with `error` saying why (not JSON, not an object,
// too large or too deep).
std::optional<nlohmann::json> parse_object(std::string_view text, std::string& error,
                                           size_t max_bytes, int max_depth);

// A member's text form: a string's own characters, or a number in decimal notation. Nothing
// when the member is missing or of another kind.
std::optional<std::string> text_form(const nlohmann::json& object, const char* member);

// A 32-bit signed decimal integer, surrounding white space allowed.
std::optional<int32_t> parse_int32(std::string_view text);

// "true" or "false" in any letter case, surrounding white space ignored.
std::optional<bool> parse_bool(std::string_view text);

}  // namespace sdk::host_json
