// The purchase object the Android host is sent with a Pay request: four members in a fixed
// order, no white space, and every character outside printable ASCII escaped as \uXXXX of its
// UTF-16 code units in upper-case hex. The JSON library writes lower-case, so this is ours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk::purchase_json {

// A JSON string literal, quotes included, escaped as above. Malformed UTF-8 bytes are
// written as \uFFFD.
std::string quoted(std::string_view utf8);

// {"Price":100,"ProductId":"...","ProductName":"...","ProductDesc":"..."}
std::string write(int32_t Price, std::string_view ProductId, std::string_view ProductName,
                  std::string_view ProductDesc);

}  // namespace sdk::purchase_json
