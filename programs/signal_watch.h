#pragma once

// The signals that end a game from outside (kEndingSignals, programs/program_end.h), taken by a
// thread of their own in every POSIX program: what they lead to is ordinary code (a lock, a
// condition variable, a wake of the terminal's poll), never a signal handler's.
#include <atomic>
#include <csignal>
#include <thread>

#include "screen/front_end.h"

namespace programs {

class SignalWatch {
  public:
    // Blocks the ending signals in this thread and in every thread started after it, so that
    // only the watching thread takes them. Make it before the program starts any thread.
    SignalWatch();
    // Stops watching.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // From now on the first ending signal to arrive (one that came before too) is noted, and
    // `front_end` is asked to close for its reason, on the watching thread; later ones change
    // nothing. The front end outlives the watch or its `stop`.
    void start(screen::FrontEnd& front_end);
    // No more requests once this returns. Safe to call more than once.
    void stop();
    // The signal that came, or 0.
    int caught() const { return caught_.load(std::memory_order_acquire); }

  private:
    void watch();

    sigset_t signals_{};
    screen::FrontEnd* front_end_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> caught_{0};
};

}  // namespace programs
