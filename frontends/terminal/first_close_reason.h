#pragma once

#include <atomic>

#include "screen/front_end.h"

namespace screen {

// Why a terminal's game is to end: the first of a signal's reason (told by the program's signal
// watch, on its own thread) and the terminal gone (found by the game's thread).
class FirstCloseReason {
  public:
    // Any thread; a reason after the first changes nothing.
    void note(CloseReason reason) {
        CloseReason none = CloseReason::none;
        reason_.compare_exchange_strong(none, reason, std::memory_order_acq_rel);
    }
    CloseReason get() const { return reason_.load(std::memory_order_acquire); }

  private:
    std::atomic<CloseReason> reason_{CloseReason::none};
};

}  // namespace screen
