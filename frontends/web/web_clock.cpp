#include "frontends/web/web_clock.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace web {

namespace {

// The local date (days since 1970-01-01) and the milliseconds since local midnight of one
// moment, packed as day * 86,400,000 + milliseconds: whole numbers a double holds exactly.
// The local time is the time since 1970 in UTC plus the zone's offset, which changes only at a
// whole minute (a change of summer time): the offset is looked up once a minute, as the calendar
// functions of some engines cost more than the rest of a pass (the reader reads the clock 30
// times a second). (JavaScript: clang-format would split its === in two.)
// clang-format off
EM_JS(double, local_day_and_ms, (), {
    const kMsPerMinute = 60000;
    const now = Date.now();
    const minute = Math.floor(now / kMsPerMinute);
    const zone = Module.localZone;
    if (zone === undefined || zone.minute !== minute) {
        const offset = -new Date(minute * kMsPerMinute).getTimezoneOffset() * kMsPerMinute;
        Module.localZone = {minute, offset};
    }
    return now + Module.localZone.offset;  // day * 86,400,000 + milliseconds since midnight
});
// clang-format on

}  // namespace

WebClock::WebClock() : start_ms_(emscripten_get_now()) {}

screen::Clock::LocalTime WebClock::local_time() {
    const auto packed = static_cast<std::int64_t>(local_day_and_ms());
    return {packed / screen::kMillisecondsPerDay, packed % screen::kMillisecondsPerDay};
}

std::int64_t WebClock::uptime_ms() {
    return static_cast<std::int64_t>(std::floor(emscripten_get_now() - start_ms_));
}

}  // namespace web
