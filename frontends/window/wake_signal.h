#pragma once

#include <cstdint>

namespace window {

// A flag one thread raises and another sleeps on, beside the window system's own events: an
// eventfd on Linux (x11/wake_signal.cpp), an event object on Windows (win32/wake_signal.cpp).
class WakeSignal {
  public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void raise();
    // Lowers the flag; raises meanwhile are not lost, they are all taken at once.
    void clear();
    // Sleeps until the flag is raised or `milliseconds` pass (no limit when negative), and lowers
    // it: one system call.
    void wait(int milliseconds);
    // What the window thread sleeps on together with the window's events: the descriptor on
    // Linux, the event's handle on Windows.
    std::intptr_t native() const { return native_; }

  private:
    std::intptr_t native_;
};

}  // namespace window
