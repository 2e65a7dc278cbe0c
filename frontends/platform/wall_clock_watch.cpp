#include "frontends/platform/wall_clock_watch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace platform {

namespace {

// The timer itself never matters: only its cancellation by a jump does.
constexpr std::time_t kFarAheadSeconds = 365L * 24 * 3600;

}  // namespace

WallClockWatch::WallClockWatch()
    : descriptor_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    arm();
}

WallClockWatch::~WallClockWatch() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void WallClockWatch::arm() {
    if (descriptor_ < 0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec far{};
    far.it_value.tv_sec = now.tv_sec + kFarAheadSeconds;
    // A watch that cannot be armed is no watch: the game then only misses the early end of an
    // idle at a jump.
    if (timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) !=
        0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool WallClockWatch::take() {
    if (descriptor_ < 0) return false;
    std::uint64_t expiries = 0;
    const ssize_t read = ::read(descriptor_, &expiries, sizeof expiries);
    const bool set = read < 0 && errno == ECANCELED;
    if (set || read > 0) arm();
    return set;
}

}  // namespace platform
