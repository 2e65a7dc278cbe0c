#pragma once

#include <cstdint>

namespace window {

// A flag one thread raises and another sleeps on, beside the window system's own events: an
// eventfd on Linux (x11/wake_signal.cpp); on Windows (win32/wake_signal.cpp) an event object for
// the window thread, and a flag under a slim lock for any other thread.
class WakeSignal {
  public:
    enum class Sleeper {
        window_thread,  // sleeps on `native` together with the window's events
        other_thread,   // sleeps in `wait` only
    };
    explicit WakeSignal(Sleeper sleeper);
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void raise();
    // Lowers the flag; raises meanwhile are not lost, they are all taken at once. On Windows the
    // window thread's wait has lowered it already: there it lowers nothing, and a raise that a
    // pass took without that wait brings one more pass, which finds nothing.
    void clear();
    // Sleeps until the flag is raised or `milliseconds` pass (no limit when negative), and lowers
    // it: one system call.
    void wait(int milliseconds);
    // What the window thread sleeps on together with the window's events: the descriptor on
    // Linux, the event's handle on Windows (`Sleeper::window_thread` only).
    std::intptr_t native() const { return native_; }

  private:
    [[maybe_unused]] Sleeper sleeper_;  // on Linux both sleep alike
    // The descriptor; on Windows the event's handle, or the flag and its lock.
    std::intptr_t native_;
};

}  // namespace window
