// The purchase object writer: any three texts and a price give JSON that parses back to the
// same price and texts (malformed UTF-8 aside, which is written as U+FFFD), with nothing but
// printable ASCII in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sdk/PurchaseJson.h"

namespace {

bool valid_utf8(std::string_view s) {
    nlohmann::json j = s;  // the library refuses malformed UTF-8 when it writes
    try {
        (void)j.dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t price;
    std::memcpy(&price, data, 4);
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    // Three texts split at the first two NUL bytes.
    std::string_view parts[3];
    for (int i = 0; i < 2; ++i) {
        size_t at = rest.find('\0');
        parts[i] = rest.substr(0, at);
        rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    }
    parts[2] = rest;
    std::string out = sdk::purchase_json::write(price, parts[0], parts[1], parts[2]);
    for (unsigned char c : out)
        if (c < 0x20 || c > 0x7e) std::abort();
    nlohmann::json back = nlohmann::json::parse(out, nullptr, false);
    if (back.is_discarded() || !back.is_object()) std::abort();
    if (back["Price"].get<int64_t>() != price) std::abort();
    const char* names[3] = {"ProductId", "ProductName", "ProductDesc"};
    for (int i = 0; i < 3; ++i)
        if (valid_utf8(parts[i]) && back[names[i]].get<std::string>() != parts[i]) std::abort();
    return 0;
}
