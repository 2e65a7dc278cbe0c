/*
 * Takes the watched signals on one thread with sigwait and hands the first to an action; it also
 * maps signals to close reasons and game endings to exit statuses. The constructor blocks the
 * signals, start() launches the waiting thread, and stop() wakes and joins it. The signal noted in
 * `caught_` can then be given to exit_status_after, which may end the process by it.
 */
#include "programs/signal_watch.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace programs {

screen::CloseReason close_reason_of_signal(int signal_number) {
    switch (signal_number) {
        case SIGINT:
        case SIGQUIT:
            return screen::CloseReason::interrupted;
        case SIGHUP:
            return screen::CloseReason::hung_up;
        case SIGTERM:
            return screen::CloseReason::terminated;
        case SIGUSR1:
            return screen::CloseReason::taken_over;
        default:
            return screen::CloseReason::none;
    }
}

int exit_status_after(deepvaults::GameEnding ending, int signal_number) {
    switch (ending) {
        case deepvaults::GameEnding::interrupted:
        case deepvaults::GameEnding::terminated:
            // Neither death by a signal nor _Exit flushes the C streams, so buffered output would
            // be lost.
            std::fflush(nullptr);
            // Does not return, so no break is needed before the next case.
            SignalWatch::end_by(signal_number != 0                              ? signal_number
                                : ending == deepvaults::GameEnding::interrupted ? SIGINT
                                                                                : SIGTERM);
        case deepvaults::GameEnding::display_lost:
            return 1;
        default:
            return 0;
    }
}

SignalWatch::SignalWatch(std::initializer_list<int> signals) {
    sigemptyset(&signals_);
    for (const int signal_number : signals) sigaddset(&signals_, signal_number);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

SignalWatch::~SignalWatch() {
    stop();
}

void SignalWatch::start(std::function<void(int)> action) {
    if (thread_.joinable()) return;
    // Set before the thread exists, so watch() can read it without a lock.
    action_ = std::move(action);
    thread_ = std::thread([this] { watch(); });
}

void SignalWatch::stop() {
    if (!thread_.joinable()) return;
    // Must come before the signal below: the woken thread checks this flag to tell the wake-up
    // from a real signal, which it would note and act on.
    stopping_.store(true, std::memory_order_release);
    // Any of the watched signals, sent to the watching thread alone, ends its wait.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&signals_, signal_number) == 1) {
            pthread_kill(thread_.native_handle(), signal_number);
            break;
        }
    }
    thread_.join();
}

void SignalWatch::watch() {
    for (;;) {
        int signal_number = 0;
        if (sigwait(&signals_, &signal_number) != 0) continue;
        if (stopping_.load(std::memory_order_acquire)) return;
        int none = 0;
        // Succeeds only while `caught_` is 0: if SIGTERM follows SIGINT, caught() stays SIGINT and
        // the action does not run again. The signal is noted before the action runs, so the action
        // can already read it.
        if (caught_.compare_exchange_strong(none, signal_number, std::memory_order_acq_rel))
            action_(signal_number);
    }
}

void SignalWatch::end_by(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    std::raise(signal_number);  // pending on this thread until it is unblocked here
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::_Exit(128 + signal_number);  // a signal whose default is to be ignored
}

}  // namespace programs
