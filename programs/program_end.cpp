#include "programs/program_end.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace programs {

namespace {

template <typename Event, std::size_t count>
screen::CloseReason reason_in(const ClosingEvent<Event> (&table)[count], Event event) {
    for (const ClosingEvent<Event>& row : table) {
        if (row.event == event) return row.reason;
    }
    return screen::CloseReason::none;
}

#ifndef _WIN32
// Ends the program by `signal_number` with its default action, even where a thread blocks it.
[[noreturn]] void end_by(int signal_number) {
    std::fflush(nullptr);
    std::signal(signal_number, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    std::raise(signal_number);  // pending on this thread until it is unblocked here
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::_Exit(128 + signal_number);  // a signal whose default is to be ignored
}
#endif

}  // namespace

#ifndef _WIN32
screen::CloseReason close_reason_of_signal(int signal_number) {
    return reason_in(kEndingSignals, signal_number);
}
#endif

screen::CloseReason close_reason_of_console_event(unsigned long event) {
    return reason_in(kEndingConsoleEvents, event);
}

const EndingExit& exit_of(deepvaults::GameEnding ending) {
    for (const EndingExit& row : kEndingExits) {
        if (row.ending == ending) return row;
    }
    return kEndingExits[0];  // not reached: the test holds every ending in the table
}

int exit_status_after(deepvaults::GameEnding ending, [[maybe_unused]] int signal_number) {
    const EndingExit& exit = exit_of(ending);
#ifndef _WIN32
    if (exit.by_signal != 0) end_by(signal_number != 0 ? signal_number : exit.by_signal);
#endif
    return exit.status;
}

}  // namespace programs
