#pragma once

namespace platform {

// Tells a sleeping front end that the system's wall clock was set: by hand, by a time daemon's
// step, or by the kernel as the machine resumes from a suspend. The game's idles are long where
// nothing changes on screen, and the countdown is read from the wall clock: a front end that
// polls this descriptor with its own ends the idle at the jump, and the countdown is right again
// at the next pass. Linux: a timerfd on CLOCK_REALTIME with TFD_TIMER_CANCEL_ON_SET, set far
// ahead; elsewhere none (the Windows window hears WM_TIMECHANGE instead).
class WallClockWatch {
  public:
    WallClockWatch();
    ~WallClockWatch();
    WallClockWatch(const WallClockWatch&) = delete;
    WallClockWatch& operator=(const WallClockWatch&) = delete;

    // Readable once the clock was set; -1 where there is no such watch.
    int descriptor() const { return descriptor_; }
    // After poll found the descriptor readable: whether the clock was set (not the far timer
    // running out), and the watch set again for the next jump.
    bool take();

  private:
    void arm();

    int descriptor_ = -1;
};

}  // namespace platform
