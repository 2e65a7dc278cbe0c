#pragma once

#include <atomic>

#include "screen/front_end.h"

namespace terminal {

// Why a terminal's game is to end: the first of a signal's reason (told by the program's signal
// watch, on its own thread) and the terminal gone (found by the game's thread).
class FirstCloseReason {
  public:
    // Any thread; a reason after the first changes nothing.
    void note(screen::CloseReason reason) {
        screen::CloseReason none = screen::CloseReason::none;
        reason_.compare_exchange_strong(none, reason, std::memory_order_acq_rel);
    }
    screen::CloseReason get() const { return reason_.load(std::memory_order_acquire); }

  private:
    std::atomic<screen::CloseReason> reason_{screen::CloseReason::none};
};

}  // namespace terminal
