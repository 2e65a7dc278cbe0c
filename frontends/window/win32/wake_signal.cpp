#include "frontends/window/wake_signal.h"

#include <windows.h>

namespace window {

// An auto-reset event: the wait that sees it raised lowers it.
WakeSignal::WakeSignal()
    : native_(reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, FALSE, FALSE, nullptr))) {}

WakeSignal::~WakeSignal() {
    if (native_ != 0) CloseHandle(reinterpret_cast<HANDLE>(native_));
}

void WakeSignal::raise() {
    SetEvent(reinterpret_cast<HANDLE>(native_));
}

void WakeSignal::clear() {
    ResetEvent(reinterpret_cast<HANDLE>(native_));
}

void WakeSignal::wait(int milliseconds) {
    WaitForSingleObject(reinterpret_cast<HANDLE>(native_),
                        milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
}

}  // namespace window
