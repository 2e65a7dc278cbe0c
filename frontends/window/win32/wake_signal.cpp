#include "frontends/window/wake_signal.h"

#include <windows.h>

#include <chrono>

namespace window {

namespace {

// Under Wine every wait on an event, and every event set, is a request to wineserver, another
// process, that the caller sleeps for; a slim lock's condition variable stays in the process.
// So only the window thread, which must wait on its messages too, has an event.
struct Flag {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE raised_changed = CONDITION_VARIABLE_INIT;
    bool raised = false;
};

Flag& flag_of(std::intptr_t native) {
    return *reinterpret_cast<Flag*>(native);
}

}  // namespace

// For the window thread an auto-reset event: the wait that sees it raised lowers it.
WakeSignal::WakeSignal(Sleeper sleeper)
    : sleeper_(sleeper),
      native_(sleeper == Sleeper::window_thread
                  ? reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, FALSE, FALSE, nullptr))
                  : reinterpret_cast<std::intptr_t>(new Flag)) {}

WakeSignal::~WakeSignal() {
    if (sleeper_ == Sleeper::other_thread) {
        delete &flag_of(native_);
    } else if (native_ != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(native_));
    }
}

void WakeSignal::raise() {
    if (sleeper_ == Sleeper::window_thread) {
        SetEvent(reinterpret_cast<HANDLE>(native_));
        return;
    }
    Flag& flag = flag_of(native_);
    AcquireSRWLockExclusive(&flag.lock);
    flag.raised = true;
    ReleaseSRWLockExclusive(&flag.lock);
    WakeAllConditionVariable(&flag.raised_changed);
}

void WakeSignal::clear() {
    // The window thread's event: see the header. Resetting it would be one more request.
    if (sleeper_ == Sleeper::window_thread) return;
    Flag& flag = flag_of(native_);
    AcquireSRWLockExclusive(&flag.lock);
    flag.raised = false;
    ReleaseSRWLockExclusive(&flag.lock);
}

void WakeSignal::wait(int milliseconds) {
    if (sleeper_ == Sleeper::window_thread) {
        WaitForSingleObject(reinterpret_cast<HANDLE>(native_),
                            milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    Flag& flag = flag_of(native_);
    AcquireSRWLockExclusive(&flag.lock);
    while (!flag.raised) {
        DWORD left = INFINITE;
        if (milliseconds >= 0) {
            const Clock::time_point now = Clock::now();
            if (now >= until) break;
            // Rounded up: a wait cut short by the rounding would be one more wake.
            left = static_cast<DWORD>(
                std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
        }
        // May end early, hence the loop.
        SleepConditionVariableSRW(&flag.raised_changed, &flag.lock, left, 0);
    }
    flag.raised = false;
    ReleaseSRWLockExclusive(&flag.lock);
}

}  // namespace window
