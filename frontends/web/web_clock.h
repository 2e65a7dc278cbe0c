#pragma once

#include "screen/clock.h"

namespace web {

// The browser's clocks: the time of day and the local date from JavaScript's Date, in the
// browser's time zone, and the pacing clock from performance.now(). They are separate clocks in
// the page too, so a test can move the time of day without touching the pacing.
class WebClock final : public screen::Clock {
  public:
    WebClock();
    LocalTime local_time() override;
    std::int64_t uptime_ms() override;

  private:
    double start_ms_;
};

}  // namespace web
