// UTF-8 helpers for typed text: validation, code-point counts and stepping, so that edits
// never split a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::utf8 {

// What next() reads for a byte that starts no well-formed code point.
inline constexpr uint32_t kInvalid = 0xFFFFFFFF;

// The code point starting at `i`, advancing `i` past it; a malformed byte reads as kInvalid
// and advances by one.
inline uint32_t next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (extra < 0) return kInvalid;
    uint32_t cp = c & (0x3F >> extra);
    size_t start = i;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) {
            i = start;
            return kInvalid;
        }
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        i = start;
        return kInvalid;
    }
    return cp;
}

// True when every byte belongs to a well-formed code point.
inline bool valid(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (next(s, i) == kInvalid) return false;
    return true;
}

// The number of code points.
inline size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
        next(s, i);
    return n;
}

// The byte offset at which the last code point starts (s.size() when empty).
// Read forward, so that malformed bytes split the same way as next() reads them.
inline size_t last_start(std::string_view s) {
    size_t last = s.size();
    for (size_t i = 0; i < s.size();) {
        last = i;
        next(s, i);
    }
    return last;
}

}  // namespace platform::utf8
