#include "programs/console_watch.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace programs {

namespace {

// The one watch Windows' handler hands events to, and the handlers at work in it.
std::mutex watch_mutex;
ConsoleWatch* current_watch = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    return ConsoleWatch::handle(event) ? TRUE : FALSE;
}

// Events after which Windows ends the program as soon as the handler returns.
bool ends_program(unsigned long event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

}  // namespace

screen::CloseReason close_reason_of_console_event(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return screen::CloseReason::interrupted;
        case CTRL_CLOSE_EVENT:
            return screen::CloseReason::hung_up;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return screen::CloseReason::terminated;
        default:
            return screen::CloseReason::none;
    }
}

int exit_status_after(deepvaults::GameEnding ending) {
    switch (ending) {
        case deepvaults::GameEnding::interrupted:
            return static_cast<int>(STATUS_CONTROL_C_EXIT);
        case deepvaults::GameEnding::display_lost:
            return 1;
        default:
            return 0;
    }
}

ConsoleWatch::ConsoleWatch() {
    {
        std::lock_guard lock(watch_mutex);
        current_watch = this;
    }
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

ConsoleWatch::~ConsoleWatch() {
    stop();
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
    {
        std::lock_guard lock(watch_mutex);
        if (current_watch == this) current_watch = nullptr;
    }
    // A handler let go by stop may still be on its way out.
    std::unique_lock lock(mutex_);
    stopped_changed_.wait(lock, [this] { return inside_ == 0; });
}

void ConsoleWatch::start(std::function<void(screen::CloseReason)> action) {
    screen::CloseReason early = screen::CloseReason::none;
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || action_) return;
        action_ = std::move(action);
        if (caught_ != screen::CloseReason::none && !handed_) {
            handed_ = true;
            early = caught_;
        }
    }
    // An event that came before the game could be told: it is told now, on this thread.
    if (early != screen::CloseReason::none) action_(early);
}

void ConsoleWatch::stop() {
    std::unique_lock lock(mutex_);
    stopped_ = true;
    stopped_changed_.notify_all();
    // An action under way still reaches the window: the window outlives it.
    stopped_changed_.wait(lock, [this] { return acting_ == 0; });
}

screen::CloseReason ConsoleWatch::caught() const {
    std::lock_guard lock(mutex_);
    return caught_;
}

bool ConsoleWatch::handle(unsigned long event) {
    ConsoleWatch* watch = nullptr;
    {
        std::lock_guard lock(watch_mutex);
        watch = current_watch;
        if (watch == nullptr) return false;
        std::lock_guard inside(watch->mutex_);
        ++watch->inside_;
    }
    const bool taken = watch->take(event);
    std::lock_guard lock(watch->mutex_);
    --watch->inside_;
    watch->stopped_changed_.notify_all();
    return taken;
}

bool ConsoleWatch::take(unsigned long event) {
    const screen::CloseReason reason = close_reason_of_console_event(event);
    if (reason == screen::CloseReason::none) return false;
    std::function<void(screen::CloseReason)> action;
    {
        std::lock_guard lock(mutex_);
        // The game is settled: Windows' own handling ends the program.
        if (stopped_) return false;
        if (caught_ == screen::CloseReason::none) {
            caught_ = reason;
            if (action_) {
                handed_ = true;
                action = action_;
                ++acting_;
            }
        }
    }
    if (action) {
        action(reason);
        std::lock_guard lock(mutex_);
        --acting_;
        stopped_changed_.notify_all();
    }
    if (ends_program(event)) {
        // Windows ends the program once this returns: not before the game is kept.
        std::unique_lock lock(mutex_);
        stopped_changed_.wait(lock, [this] { return stopped_; });
    }
    return true;
}

}  // namespace programs
