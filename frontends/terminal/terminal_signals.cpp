#include "frontends/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace terminal::terminal_signals {

namespace {

volatile std::sig_atomic_t g_continued = 0;
// A pipe the handlers write a byte into: a signal between a look at the flags and the poll
// still ends the poll.
int g_wake_pipe[2] = {-1, -1};

extern "C" void note_continued(int /*signal_number*/) {
    g_continued = 1;
    wake_from_handler();
}

}  // namespace

void install() {
    if (g_wake_pipe[0] < 0 && ::pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_wake_pipe[0] = g_wake_pipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = note_continued;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCONT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool take_continued() {
    if (g_continued == 0) return false;
    g_continued = 0;
    return true;
}

int signal_descriptor() {
    return g_wake_pipe[0];
}

void wake_from_handler() {
    if (g_wake_pipe[1] < 0) return;
    const int saved_errno = errno;
    const char one = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wake_pipe[1], &one, 1);  // full: awake
    errno = saved_errno;
}

void take_signal_wakes() {
    if (g_wake_pipe[0] < 0) return;
    char bytes[64];
    while (::read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace terminal::terminal_signals
