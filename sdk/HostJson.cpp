/*
 * Reads JSON objects and single values from text, reporting malformed input through an empty
 * optional. parse_object checks size, nesting, syntax and type in that order, and text_form then
 * picks members out of the result. parse_int32 and parse_bool work on plain text and ignore blanks
 * around the value.
 */
#include "sdk/HostJson.h"

#include <algorithm>
#include <charconv>

namespace sdk::host_json {

namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has. Only
    // ASCII letters are folded.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

// Counts brackets without parsing, skipping those inside strings: {"a":[[]]} gives 3, while
// {"a":"[["} gives 1.
int nesting_depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            // A backslash covers just the next character, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closing brackets cannot push the depth below zero, so "]][" still counts 1.
            if (depth > 0) --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parse_object(std::string_view text, std::string& error,
                                           size_t max_bytes, int max_depth) {
    if (text.size() > max_bytes) {
        error = std::to_string(text.size()) + " bytes, more than the " + std::to_string(max_bytes) +
                " allowed";
        return std::nullopt;
    }
    // Runs before the parser, so too deep a text is refused without building any values.
    if (int depth = nesting_depth(text); depth > max_depth) {
        error = "nested " + std::to_string(depth) + " levels deep, more than the " +
                std::to_string(max_depth) + " allowed";
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

std::optional<std::string> text_form(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A number comes back as its JSON text, so 6 becomes "6"; booleans, null, arrays and objects
    // count as absent.
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

std::optional<int32_t> parse_int32(std::string_view text) {
    text = trim(text);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so the end is checked too: "12a"
    // is refused, and so is 2147483648, which overflows.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<bool> parse_bool(std::string_view text) {
    text = trim(text);
    if (equals_ignoring_case(text, "true")) return true;
    if (equals_ignoring_case(text, "false")) return false;
    return std::nullopt;
}

}  // namespace sdk::host_json
