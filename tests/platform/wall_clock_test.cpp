// The wall clock: its text form, a fixed clock moved by hand, and the system's local time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/wall_clock.h"

using namespace std::chrono;
using platform::LocalTime;
using platform::WallClock;

namespace {

LocalTime at(year_month_day date, int h, int m, int s, int us = 0) {
    return LocalTime{local_days{date}} + hours{h} + minutes{m} + seconds{s} + microseconds{us};
}

// Runs with TZ set to `zone`, then puts the process's zone back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(WallClock, ParsesExactlyTheTextForm) {
    struct Case {
        const char* text;
        std::optional<LocalTime> time;
    };
    for (const Case& c : {
             Case{"12/18/2023 09:05:07", at(2023y / December / 18, 9, 5, 7)},
             Case{"01/01/2024 00:00:00", at(2024y / January / 1, 0, 0, 0)},
             Case{"12/31/1999 23:59:59", at(1999y / December / 31, 23, 59, 59)},
             Case{"02/29/2024 12:30:00", at(2024y / February / 29, 12, 30, 0)},
             Case{"02/29/2000 00:00:00", at(2000y / February / 29, 0, 0, 0)},  // 400-year rule
             Case{"04/30/2023 08:00:00", at(2023y / April / 30, 8, 0, 0)},
             Case{"01/01/0000 00:00:00", WallClock::kEarliest},
             Case{"12/31/9999 23:59:59", at(9999y / December / 31, 23, 59, 59)},
             Case{"06/15/1969 18:45:30", at(1969y / June / 15, 18, 45, 30)},  // before 1970
             // Dates that are not in the calendar.
             Case{"02/29/2023 12:00:00", std::nullopt},
             Case{"02/29/1900 12:00:00", std::nullopt},  // a century, not a leap year
             Case{"02/30/2024 12:00:00", std::nullopt}, Case{"04/31/2023 12:00:00", std::nullopt},
             Case{"13/01/2023 12:00:00", std::nullopt}, Case{"00/10/2023 12:00:00", std::nullopt},
             Case{"12/00/2023 12:00:00", std::nullopt}, Case{"12/32/2023 12:00:00", std::nullopt},
             // Times of day out of range.
             Case{"12/18/2023 24:00:00", std::nullopt}, Case{"12/18/2023 09:60:00", std::nullopt},
             Case{"12/18/2023 09:05:60", std::nullopt},
             // Other shapes.
             Case{"", std::nullopt}, Case{" 12/18/2023 09:05:07", std::nullopt},
             Case{"12/18/2023 09:05:07 ", std::nullopt},
             Case{"12/18/2023 09:05:07\n", std::nullopt},
             Case{"12/18/2023  09:05:07", std::nullopt}, Case{"12/18/2023\t09:05:07", std::nullopt},
             Case{"12/18/2023T09:05:07", std::nullopt}, Case{"12/18/2023 09:05:07.5", std::nullopt},
             Case{"12/18/2023 09:05", std::nullopt}, Case{"12/18/2023", std::nullopt},
             Case{"12-18-2023 09:05:07", std::nullopt}, Case{"2023/12/18 09:05:07", std::nullopt},
             Case{"18/12/2023 09:05:07", std::nullopt},  // day first
             Case{"1/8/2023 09:05:07", std::nullopt}, Case{"12/18/23 09:05:07", std::nullopt},
             Case{"12/18/2023 9:05:07", std::nullopt}, Case{"+2/18/2023 09:05:07", std::nullopt},
             Case{"12/18/2023 09:05:0a", std::nullopt}, Case{"12/18/2023 09.05.07", std::nullopt},
             Case{"12/18/2023 09:05:07 PM", std::nullopt},
             Case{"\xd9\xa1\x32/18/2023 09:05:07", std::nullopt},  // an Arabic-Indic one
         }) {
        SCOPED_TRACE(c.text);
        std::optional<LocalTime> got = WallClock::parse(c.text);
        ASSERT_EQ(got.has_value(), c.time.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.time);
        }
    }
    // The length is that of the view, not up to a NUL.
    EXPECT_EQ(WallClock::parse(std::string_view("12/18/2023 09:05:07\0", 20)), std::nullopt);
}

TEST(WallClock, FormatAndParseRoundTrip) {
    for (const char* text : {"12/18/2023 09:05:07", "02/29/2024 23:59:59", "01/01/0000 00:00:00",
                             "12/31/9999 23:59:59", "07/04/1776 12:00:00", "10/09/2001 00:00:01"}) {
        SCOPED_TRACE(text);
        std::optional<LocalTime> t = WallClock::parse(text);
        ASSERT_TRUE(t);
        EXPECT_EQ(WallClock::format(*t), text);
    }
    // Any time reads back as itself less its fraction of a second.
    for (LocalTime t :
         {at(2023y / December / 18, 9, 5, 7, 800000), at(1969y / July / 20, 20, 17, 40, 1),
          at(2024y / February / 29, 23, 59, 59, 999999)}) {
        SCOPED_TRACE(t.time_since_epoch().count());
        std::optional<LocalTime> back = WallClock::parse(WallClock::format(t));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, floor<seconds>(t));
    }
}

TEST(WallClock, TextDropsFractionsOfASecond) {
    WallClock clock;
    ASSERT_TRUE(clock.set(at(2023y / December / 18, 9, 5, 7, 800000)));
    EXPECT_EQ(WallClock::format(clock.now()), "12/18/2023 09:05:07");
    ASSERT_TRUE(clock.advance(120));
    EXPECT_EQ(WallClock::format(clock.now()), "12/18/2023 09:07:07");
    // Never rounded up, not even into the next year.
    EXPECT_EQ(WallClock::format(WallClock::kLatest), "12/31/9999 23:59:59");
    EXPECT_EQ(WallClock::format(at(2023y / December / 31, 23, 59, 59, 999999)),
              "12/31/2023 23:59:59");
    // Before 1970 the fraction is dropped towards the earlier second too.
    EXPECT_EQ(WallClock::format(at(1969y / December / 31, 23, 59, 59, 500000)),
              "12/31/1969 23:59:59");
}

TEST(WallClock, FixedClockMovesOnlyByAdvanceAcrossCalendarBoundaries) {
    struct Case {
        const char* start;
        double seconds;
        const char* end;
    };
    for (const Case& c : {
             Case{"12/18/2023 09:05:07", 0, "12/18/2023 09:05:07"},
             Case{"12/18/2023 23:59:59", 1, "12/19/2023 00:00:00"},              // a day
             Case{"01/31/2024 23:59:30", 30, "02/01/2024 00:00:00"},             // a month
             Case{"12/31/2023 23:59:59", 1, "01/01/2024 00:00:00"},              // a year
             Case{"02/28/2024 23:59:59", 1, "02/29/2024 00:00:00"},              // onto a leap day
             Case{"02/29/2024 12:00:00", 86400, "03/01/2024 12:00:00"},          // off it
             Case{"02/28/2023 23:59:59", 1, "03/01/2023 00:00:00"},              // no leap day
             Case{"03/01/2023 00:00:00", 366 * 86400.0, "03/01/2024 00:00:00"},  // over 02/29
             Case{"12/18/2023 09:05:07", 0.25, "12/18/2023 09:05:07"},
             Case{"12/18/2023 09:05:07", 0.999999, "12/18/2023 09:05:07"},
             Case{"12/31/9999 23:59:58", 1, "12/31/9999 23:59:59"},
         }) {
        SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.seconds));
        WallClock clock;
        ASSERT_TRUE(clock.set(*WallClock::parse(c.start)));
        EXPECT_TRUE(clock.is_fixed());
        LocalTime before = clock.now();
        EXPECT_EQ(clock.now(), before);  // real time passing does not move it
        ASSERT_TRUE(clock.advance(c.seconds));
        EXPECT_EQ(WallClock::format(clock.now()), c.end);
    }

    // Fractions add up to the microsecond.
    WallClock clock;
    clock.set(*WallClock::parse("12/18/2023 09:05:07"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(clock.advance(0.1));
    EXPECT_EQ(clock.now(), at(2023y / December / 18, 9, 5, 8));
    clock.advance(0.5);
    clock.advance(0.5);
    EXPECT_EQ(WallClock::format(clock.now()), "12/18/2023 09:05:09");
}

TEST(WallClock, RefusesBadMovesWithAnErrorAndKeepsItsTime) {
    platform::LogCapture log;
    WallClock clock;
    EXPECT_FALSE(clock.advance(5));  // the system clock is not moved by hand
    EXPECT_FALSE(clock.is_fixed());
    EXPECT_EQ(log.errors(), 1);

    const LocalTime start = *WallClock::parse("12/18/2023 09:05:07");
    ASSERT_TRUE(clock.set(start));
    for (double bad : {-1.0, -1e-6, std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300, 8000.0 * 366 * 86400}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(clock.advance(bad));
        EXPECT_EQ(clock.now(), start);
    }
    EXPECT_EQ(log.errors(), 8);

    ASSERT_TRUE(clock.set(WallClock::kLatest - seconds{1}));
    EXPECT_FALSE(clock.advance(1.5));  // past the last second of 9999
    EXPECT_TRUE(clock.advance(1));
    EXPECT_EQ(clock.now(), WallClock::kLatest);

    EXPECT_FALSE(clock.set(WallClock::kLatest + microseconds{1}));
    EXPECT_FALSE(clock.set(WallClock::kEarliest - microseconds{1}));
    EXPECT_EQ(clock.now(), WallClock::kLatest);
    EXPECT_EQ(log.errors(), 11);
}

TEST(WallClock, SystemClockIsTheLocalTimeOfTheZone) {
    // The universal time now, read as if it were local.
    auto universal = [] {
        return LocalTime{floor<microseconds>(system_clock::now()).time_since_epoch()};
    };
    struct Case {
        const char* zone;  // POSIX: the offset is what is added to local time to get UTC
        minutes ahead_of_utc;
    };
    for (const Case& c : {Case{"UTC0", minutes{0}}, Case{"IST-05:30", minutes{5 * 60 + 30}},
                          Case{"PST+08", minutes{-8 * 60}}, Case{"NZST-12", minutes{12 * 60}}}) {
        SCOPED_TRACE(c.zone);
        ZoneScope zone(c.zone);
        WallClock clock;
        const auto off = clock.now() - universal();
        EXPECT_LT(abs(off - c.ahead_of_utc), seconds{5});
    }

    // In the machine's own zone it reads what localtime does, as text.
    WallClock clock;
    time_t t = time(nullptr);
    tm local{};
    ASSERT_TRUE(localtime_r(&t, &local));
    char text[32];
    ASSERT_GT(strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local), 0u);
    std::optional<LocalTime> expected = WallClock::parse(text);
    ASSERT_TRUE(expected) << text;
    EXPECT_LT(abs(clock.now() - *expected), seconds{5});

    // Fixed, then back to the system.
    clock.set(*WallClock::parse("01/01/2000 00:00:00"));
    clock.use_system();
    EXPECT_FALSE(clock.is_fixed());
    EXPECT_LT(abs(clock.now() - *expected), seconds{5});
}

TEST(WallClock, EngineHasOneThatScriptsCanFix) {
    platform::Engine engine;
    EXPECT_FALSE(engine.wall_clock().is_fixed());
    engine.wall_clock().set(*WallClock::parse("12/18/2023 09:05:07"));
    engine.step(1.0f / 60);  // frames do not move the wall clock; only advance does
    EXPECT_EQ(WallClock::format(platform::engine().wall_clock().now()), "12/18/2023 09:05:07");
}
