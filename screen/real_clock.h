#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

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
    // The zone's offset from UTC, in seconds, and the minute since 1970 it was looked up for.
    std::optional<std::int64_t> offset_minute_;
    std::int64_t offset_seconds_ = 0;
};

}  // namespace screen
