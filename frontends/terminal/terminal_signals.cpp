/*
 * Handlers leave flags and a byte in a pipe, and ordinary code picks both up later: the accessors
 * read the flags, and the pipe's read end wakes a poll. A close reason, once noted by a signal or
 * by note_terminal_gone, stays. The pipe exists only after install; emptying it leaves the flags
 * alone.
 */
#include "frontends/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace terminal::terminal_signals {

namespace {

volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_close_reason = static_cast<int>(screen::CloseReason::none);
volatile std::sig_atomic_t g_continued = 0;
// A pipe the handlers write a byte into: a signal between a look at the flags and the poll
// still ends the poll.
int g_wake_pipe[2] = {-1, -1};

void note_close(screen::CloseReason reason) {
    // The first reason wins: SIGTERM and then SIGHUP still reads as terminated.
    if (g_close_reason == static_cast<int>(screen::CloseReason::none))
        g_close_reason = static_cast<int>(reason);
}

extern "C" void note_ending_signal(int signal_number) {
    if (g_ending_signal == 0) g_ending_signal = signal_number;
    note_close(close_reason_of(signal_number));
    wake_from_handler();
}

extern "C" void note_continued(int /*signal_number*/) {
    g_continued = 1;
    wake_from_handler();
}

}  // namespace

void install() {
    // A repeated install keeps the open pipe. Both ends are non-blocking, so a handler never hangs
    // on a full pipe and the emptying read returns once nothing is left.
    if (g_wake_pipe[0] < 0 && ::pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_wake_pipe[0] = g_wake_pipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGUSR1})
        sigaction(signal_number, &action, nullptr);
    action.sa_handler = note_continued;
    sigaction(SIGCONT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

screen::CloseReason close_reason_of(int signal_number) {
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

screen::CloseReason close_reason() {
    return static_cast<screen::CloseReason>(g_close_reason);
}

int ending_signal() {
    return g_ending_signal;
}

void note_terminal_gone() {
    note_close(screen::CloseReason::terminal_lost);
}

bool take_continued() {
    if (g_continued == 0) return false;
    // Several SIGCONTs before this call count as one; a later one sets the flag again.
    g_continued = 0;
    return true;
}

int signal_descriptor() {
    return g_wake_pipe[0];
}

void wake_from_handler() {
    if (g_wake_pipe[1] < 0) return;
    // A handler can run between a failed call and the check of its errno, so the write must not
    // change it.
    const int saved_errno = errno;
    const char one = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wake_pipe[1], &one, 1);  // full: awake
    errno = saved_errno;
}

void take_signal_wakes() {
    if (g_wake_pipe[0] < 0) return;
    char bytes[64];
    // With 100 bytes waiting, the reads give 64 and 36, and the next fails and ends the loop.
    while (::read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace terminal::terminal_signals
