// The local date and time of day: the system's local clock, or a fixed time that tests and
// scripts set and then move on by hand. Its text form, "MM/dd/yyyy HH:mm:ss", is the same in
// every locale, so stored times read back on any device. Main thread only, like the engine.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local date and time with no zone attached, to the microsecond.
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

class WallClock {
  public:
    // The clock covers what the text form can write: years 0000 to 9999.
    static constexpr LocalTime kEarliest{
        std::chrono::local_days{std::chrono::year{0} / std::chrono::January / 1}};
    static constexpr LocalTime kLatest{
        std::chrono::local_days{std::chrono::year{10000} / std::chrono::January / 1} -
        std::chrono::microseconds{1}};

    // The system's local time, or the fixed time.
    LocalTime now() const;
    bool is_fixed() const { return fixed_.has_value(); }

    // Fixes the clock at `t`; from then on it moves only by advance(). A time outside
    // kEarliest..kLatest is refused with an error line and false.
    bool set(LocalTime t);
    // Moves a fixed clock on by `seconds`, fractions kept to the microsecond. Negative or
    // non-finite amounts, moves past kLatest, and any move of the system clock are refused
    // with an error line and false, and change nothing.
    bool advance(double seconds);
    // Back to the system's local time.
    void use_system() { fixed_.reset(); }

    // "MM/dd/yyyy HH:mm:ss" with 24-hour time; fractions of a second are dropped, never
    // rounded up. Times outside kEarliest..kLatest do not fit the four-digit year.
    static std::string format(LocalTime t);
    // Exactly that shape: ASCII digits, a real calendar date, 00-23, 00-59, 00-59, nothing
    // around it. Anything else is nullopt.
    static std::optional<LocalTime> parse(std::string_view text);

  private:
    std::optional<LocalTime> fixed_;
};

}  // namespace platform
