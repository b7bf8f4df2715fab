// The browser toolchain's C++ library reads and writes integers with std::from_chars and
// std::to_chars but not floating point; these overloads do it with the C library (its "C"
// locale is the only one in the browser), keeping the standard's rules: reading takes no
// leading space or '+' and no hexadecimal, and reports a result out of range; writing gives
// the fewest digits that read back as the same value, fixed or with an exponent, whichever
// is shorter (fixed on a tie).
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace mowmaze_compat {
template <class T>
inline from_chars_result read_float(const char* first, const char* last, T& value) {
    if (first == last || *first == ' ' || *first == '+' || (*first >= '\t' && *first <= '\r'))
        return {first, errc::invalid_argument};
    std::string text(first, last);
    // "0x1p3" is a zero followed by other text here.
    size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    long double v = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    T narrowed = static_cast<T>(v);
    if (errno == ERANGE || (v != 0 && narrowed == 0) ||
        (narrowed - narrowed != 0 && v - v == 0))  // underflow, or a finite value made infinite
        return {stop, errc::result_out_of_range};
    value = narrowed;
    return {stop, errc{}};
}

template <class T>
inline to_chars_result write_float(char* first, char* last, T value) {
    char best[64] = "";
    int p = 1;
    for (; p <= 17; ++p) {
        std::snprintf(best, sizeof best, "%.*e", p - 1, static_cast<double>(value));
        if (static_cast<T>(std::strtod(best, nullptr)) == value) break;
    }
    if (value == value && value - value == 0) {  // finite: maybe shorter without an exponent
        int exponent = 0;
        if (const char* e = std::strchr(best, 'e')) exponent = std::atoi(e + 1);
        char fixed[400];
        int decimals = p - 1 - exponent > 0 ? p - 1 - exponent : 0;
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        if (std::strlen(fixed) <= std::strlen(best) && std::strlen(fixed) < sizeof best)
            std::strcpy(best, fixed);
    } else {
        std::snprintf(best, sizeof best, "%g", static_cast<double>(value));
    }
    size_t n = std::strlen(best);
    if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
    std::memcpy(first, best, n);
    return {first + n, errc{}};
}
}  // namespace mowmaze_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return mowmaze_compat::read_float(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return mowmaze_compat::read_float(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return mowmaze_compat::write_float(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return mowmaze_compat::write_float(first, last, value);
}

}  // namespace std
