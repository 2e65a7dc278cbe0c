#pragma once

#include <chrono>

#include "screen/clock.h"

namespace screen {

// The system's local time of day and a steady clock from program start.
class RealClock final : public Clock {
  public:
    RealClock();
    LocalTime local_time() override;
    std::int64_t uptime_ms() override;

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace screen
