#pragma once

#include <cmath>
#include <cstdint>

namespace screen {

// The grid of moments on the pacing clock at which the passes of a loop paced with `limit_rate`
// run: a pass that keeps up moves the grid on by exactly one period, so the loop does not drift;
// one that comes more than kPacingSlackMs late starts the grid afresh from its own moment,
// rather than racing to catch up. The grid knows nothing of what a pass does: a pass the loop
// did not wake for, because it could change nothing, moves it on as one that kept time.
class PassGrid {
  public:
    static constexpr double kPacingSlackMs = 32.0;

    // Before the first pass, and when the pacing clock stands before the grid: the pass runs now
    // and the grid starts from it.
    bool starts_afresh(std::int64_t now) const { return !started_ || reference_ > now; }
    void start(std::int64_t now) {
        started_ = true;
        reference_ = static_cast<double>(now);
    }
    // The moment the next pass is due: the first whole millisecond on or after its place on the
    // grid. The same for every way of waiting for it, however often a key cut the wait short.
    std::int64_t next_pass_ms(double period) const {
        return static_cast<std::int64_t>(std::ceil(reference_ + period));
    }
    // The next pass runs at `now` (its moment has come): on the grid when it is at most
    // kPacingSlackMs late, else the grid starts afresh from it.
    void pass_runs(std::int64_t now, double period) {
        const double due = reference_ + period;
        reference_ =
            static_cast<double>(now) - due <= kPacingSlackMs ? due : static_cast<double>(now);
    }
    // The next pass was not woken for: it could have changed nothing, and it kept time.
    void pass_kept_time(double period) { reference_ += period; }

  private:
    bool started_ = false;
    double reference_ = 0;  // the last pass's place on the grid, ms of the pacing clock
};

}  // namespace screen
