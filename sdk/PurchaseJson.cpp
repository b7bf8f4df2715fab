/*
 * Builds the purchase text by hand: write() puts the members in place and quoted() turns each text
 * into a JSON literal one code point at a time, using unit() for whatever can't stand as plain
 * ASCII. The price is a bare number and needs no escaping.
 */
#include "sdk/PurchaseJson.h"

#include "platform/utf8.h"

namespace sdk::purchase_json {
namespace {

void unit(std::string& out, uint32_t u) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kHex[(u >> shift) & 0xF]);
}

}  // namespace

std::string quoted(std::string_view utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size();) {
        // next() moves i past the bytes it read, which is why the loop header has no increment.
        uint32_t cp = platform::utf8::next(utf8, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\r':
                out += "\\r";
                continue;
            default:
                break;
        }
        if (cp >= 32 && cp <= 126) {
            out.push_back(static_cast<char>(cp));
        } else if (cp == platform::utf8::kInvalid) {
            unit(out, 0xFFFD);
        } else if (cp >= 0x10000) {
            cp -= 0x10000;  // a surrogate pair, each unit escaped
            unit(out, 0xD800 + (cp >> 10));
            unit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            unit(out, cp);
        }
    }
    out += "\"";
    return out;
}

std::string write(int32_t Price, std::string_view ProductId, std::string_view ProductName,
                  std::string_view ProductDesc) {
    return "{\"Price\":" + std::to_string(Price) + ",\"ProductId\":" + quoted(ProductId) +
           ",\"ProductName\":" + quoted(ProductName) + ",\"ProductDesc\":" + quoted(ProductDesc) +
           "}";
}

}  // namespace sdk::purchase_json
