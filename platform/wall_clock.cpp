// Local date and time through the C library's zone rules; the calendar arithmetic is chrono's.
#include "platform/wall_clock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"

namespace platform {

using namespace std::chrono;

LocalTime WallClock::now() const {
    if (fixed_) return *fixed_;
    const auto system = floor<microseconds>(system_clock::now());
    const auto whole = floor<seconds>(system);
    const time_t t = system_clock::to_time_t(whole);
    tm local{};
    if (!localtime_r(&t, &local)) {
        // No zone rules for this instant: universal time is the best answer left.
        return LocalTime{system.time_since_epoch()};
    }
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    // A leap second (tm_sec 60) is held at :59 rather than spilling into the next minute.
    return LocalTime{day} + hours{local.tm_hour} + minutes{local.tm_min} +
           seconds{std::min(local.tm_sec, 59)} + (system - whole);
}

bool WallClock::set(LocalTime t) {
    if (t < kEarliest || t > kLatest) {
        log_error("wall clock: " + std::to_string(t.time_since_epoch().count()) +
                  " us is outside years 0000 to 9999; the clock is unchanged");
        return false;
    }
    fixed_ = t;
    return true;
}

bool WallClock::advance(double seconds) {
    if (!fixed_) {
        log_error("wall clock: advance needs a fixed clock (set it first)");
        return false;
    }
    if (!std::isfinite(seconds) || seconds < 0) {
        log_error("wall clock: cannot advance by " + std::to_string(seconds) + " seconds");
        return false;
    }
    // Compared in seconds first: the microsecond count of a huge amount would overflow.
    const double room = duration<double>(kLatest - *fixed_).count();
    const auto step = microseconds{std::llround(seconds * 1e6)};
    if (seconds > room || step > kLatest - *fixed_) {
        log_error("wall clock: advancing by " + std::to_string(seconds) +
                  " seconds passes the year 9999; the clock is unchanged");
        return false;
    }
    *fixed_ += step;
    return true;
}

std::string WallClock::format(LocalTime t) {
    const auto whole = floor<seconds>(t);
    const auto day = floor<days>(whole);
    const year_month_day date{day};
    const hh_mm_ss time{whole - day};
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<LocalTime> WallClock::parse(std::string_view text) {
    constexpr std::string_view shape = "99/99/9999 99:99:99";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        // Plain ASCII digits: no locale, no sign, no other script's digits.
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](size_t at, size_t count) {
        int n = 0;
        for (size_t i = at; i < at + count; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    const year_month_day date{year{number(6, 4)}, month{static_cast<unsigned>(number(0, 2))},
                              day{static_cast<unsigned>(number(3, 2))}};
    const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
    if (!date.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    return LocalTime{local_days{date}} + hours{h} + minutes{m} + std::chrono::seconds{s};
}

}  // namespace platform
