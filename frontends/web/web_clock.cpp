#include "frontends/web/web_clock.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace screen {

namespace {

// The local date (days since 1970-01-01) and the milliseconds since local midnight of one
// moment, packed as day * 86,400,000 + milliseconds: whole numbers a double holds exactly.
EM_JS(double, local_day_and_ms, (), {
    const now = new Date();
    const day = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) / 86400000;
    const ms = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
               now.getMilliseconds();
    return day * 86400000 + ms;
});

}  // namespace

WebClock::WebClock() : start_ms_(emscripten_get_now()) {}

Clock::LocalTime WebClock::local_time() {
    const auto packed = static_cast<std::int64_t>(local_day_and_ms());
    return {packed / kMillisecondsPerDay, packed % kMillisecondsPerDay};
}

std::int64_t WebClock::uptime_ms() {
    return static_cast<std::int64_t>(std::floor(emscripten_get_now() - start_ms_));
}

}  // namespace screen
