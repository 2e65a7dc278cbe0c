// The system clock's local time against the C library's own calendar, in zones with odd
// offsets and summer time on either side of the equator.
#include "screen/real_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A zone as the TZ variable names it.
class RealClockZones : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* before = std::getenv("TZ");
        had_zone_ = before != nullptr;
        if (had_zone_) zone_before_ = before;
        ::setenv("TZ", GetParam(), 1);
        ::tzset();
    }
    void TearDown() override {
        if (had_zone_) {
            ::setenv("TZ", zone_before_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    bool had_zone_ = false;
    std::string zone_before_;
};

// The date in days since 1970 and the milliseconds since midnight, from the calendar's fields.
screen::Clock::LocalTime calendar_time(const timespec& moment) {
    std::tm local{};
    localtime_r(&moment.tv_sec, &local);
    std::tm date{};
    date.tm_year = local.tm_year;
    date.tm_mon = local.tm_mon;
    date.tm_mday = local.tm_mday;
    const std::int64_t day = static_cast<std::int64_t>(timegm(&date)) / 86'400;
    const std::int64_t ms = ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1000 +
                            moment.tv_nsec / 1'000'000;
    return {day, ms};
}

TEST_P(RealClockZones, LocalTimeIsTheCalendarsDateAndTimeOfDay) {
    screen::RealClock clock;
    for (int reading = 0; reading < 3; ++reading) {
        timespec before{};
        clock_gettime(CLOCK_REALTIME, &before);
        const screen::Clock::LocalTime got = clock.local_time();
        timespec after{};
        clock_gettime(CLOCK_REALTIME, &after);
        const screen::Clock::LocalTime first = calendar_time(before);
        const screen::Clock::LocalTime last = calendar_time(after);
        if (first.day != last.day) continue;  // read across midnight: read again
        EXPECT_EQ(got.day, first.day) << GetParam();
        EXPECT_GE(got.ms_of_day, first.ms_of_day) << GetParam();
        EXPECT_LE(got.ms_of_day, last.ms_of_day) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, RealClockZones,
    ::testing::Values(
        "UTC0", "Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Sydney",
        "Pacific/Kiritimati", "Pacific/Pago_Pago",
        // A rule of the TZ variable's own: summer time all year, four and a half hours behind
        "XST5:30XDT,J1/0,J365/25"));

}  // namespace
