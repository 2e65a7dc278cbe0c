// The terminal front end's idle on its own, in a child process on a pseudo-terminal of the
// test's: it lasts the time asked when nothing comes, and ends as soon as a key or a change of
// size does, however long it was asked to be.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontends/terminal/terminal_front_end.h"

namespace {

using namespace std::chrono_literals;

// What the child reports: how long its one idle took and how many key presses it gave the game.
struct IdleReport {
    std::int64_t idled_ms = -1;
    std::uint64_t presses = 0;
};

// In the child, on the pseudo-terminal: opens the front end, tells the parent through `ready`,
// idles once for `idle_ms` and reports through `report`.
[[noreturn]] void idle_in_child(int ready, int report, int idle_ms) {
    setenv("TERM", "xterm", 1);
    terminal::TerminalFrontEnd front_end;
    if (!front_end.start().empty()) _exit(2);
    screen::KeyboardInput keyboard;
    front_end.open("", keyboard);
    if (::write(ready, "r", 1) != 1) _exit(3);
    const auto start = std::chrono::steady_clock::now();
    front_end.idle(idle_ms);
    const auto idled = std::chrono::steady_clock::now() - start;
    IdleReport result{std::chrono::duration_cast<std::chrono::milliseconds>(idled).count(),
                      keyboard.press_count()};
    front_end.close();
    if (::write(report, &result, sizeof result) != sizeof result) _exit(4);
    _exit(0);
}

// Reads what the child writes to the terminal (and drops it) until `fd` has something or ten
// seconds passed; returns whether it has.
bool drain_until_readable(int terminal, int fd) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < give_up) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {terminal, POLLIN, 0}};
        if (::poll(fds, 2, 50) < 0) return false;
        if ((fds[0].revents & POLLIN) != 0) return true;
        if ((fds[1].revents & POLLIN) != 0) {
            char buffer[4096];
            if (::read(terminal, buffer, sizeof buffer) <= 0) return false;
        }
    }
    return false;
}

// Reads and drops what the child writes until it closes the terminal (or two seconds passed).
void drain_until_closed(int terminal) {
    const auto give_up = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < give_up) {
        pollfd fds{terminal, POLLIN, 0};
        if (::poll(&fds, 1, 50) < 0) return;
        char buffer[4096];
        if (fds.revents != 0 && ::read(terminal, buffer, sizeof buffer) <= 0) return;
    }
}

TEST(TerminalIdle, LastsItsTimeUnlessAKeyOrAChangeOfSizeComes) {
    struct Case {
        const char* what;
        int idle_ms;
        std::function<void(int terminal)> act;  // about 100 ms into the idle
        std::chrono::milliseconds shortest;
        std::uint64_t presses;
    };
    const std::vector<Case> cases{
        {"nothing comes", 400, [](int) {}, 400ms, 0},
        {"a key", 20'000, [](int terminal) { ASSERT_EQ(::write(terminal, "a", 1), 1); }, 50ms, 1},
        {"a change of size", 20'000,
         [](int terminal) {
             const winsize size{40, 100, 0, 0};
             ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
         },
         50ms, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        int report[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(report), 0);
        winsize size{30, 80, 0, 0};
        int terminal = -1;
        const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
        ASSERT_GE(child, 0);
        if (child == 0) idle_in_child(ready[1], report[1], c.idle_ms);
        ::close(ready[1]);
        ::close(report[1]);

        ASSERT_TRUE(drain_until_readable(terminal, ready[0])) << "the front end did not start";
        std::this_thread::sleep_for(100ms);
        c.act(terminal);
        const bool reported = drain_until_readable(terminal, report[0]);
        IdleReport result;
        if (reported) {
            ASSERT_EQ(::read(report[0], &result, sizeof result), sizeof result);
        } else {
            ::kill(child, SIGKILL);
        }
        drain_until_closed(terminal);  // the terminal given back
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(terminal);
        ::close(ready[0]);
        ::close(report[0]);

        ASSERT_TRUE(reported) << "the idle went on long after the terminal's input";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GE(result.idled_ms, c.shortest.count());
        EXPECT_LT(result.idled_ms, 5'000) << "the idle lasted as long as asked";
        EXPECT_EQ(result.presses, c.presses);
    }
}

}  // namespace
