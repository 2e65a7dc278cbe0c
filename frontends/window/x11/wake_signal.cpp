#include "frontends/window/wake_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace window {

// Either sleeper: poll takes the descriptor beside the X connection's.
WakeSignal::WakeSignal(Sleeper sleeper)
    : sleeper_(sleeper), native_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (native_ >= 0) ::close(static_cast<int>(native_));
}

void WakeSignal::raise() {
    if (native_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(native_), &one, sizeof one);
}

void WakeSignal::clear() {
    std::uint64_t raises = 0;
    [[maybe_unused]] const ssize_t read = ::read(static_cast<int>(native_), &raises, sizeof raises);
}

void WakeSignal::wait(int milliseconds) {
    // One system call a pass of the game: a condition variable's timed wait costs two or more.
    pollfd woken{static_cast<int>(native_), POLLIN, 0};
    if (::poll(&woken, 1, milliseconds < 0 ? -1 : milliseconds) > 0) clear();
}

}  // namespace window
