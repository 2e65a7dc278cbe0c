#pragma once

// The game on a pseudo-terminal the test drives itself: it reads what the game writes only
// when asked to (a terminal that stops reading), claims any size (TIOCSWINSZ, up to
// 65535x65535, which no emulator offers) and types bytes as they are.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terminal_test {

class PtyGame {
  public:
    // Runs /bin/sh -c `shell_command` on a new pseudo-terminal of `rows` x `columns`.
    PtyGame(const std::string& shell_command, int rows = 30, int columns = 80);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    pid_t pid() const { return pid_; }

    // Reads what the game writes until `done` holds for all read so far (true), the game
    // closes the terminal, or `timeout` passed (false).
    bool read_until(const std::function<bool(const std::string&)>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(15));
    bool read_until_text(const std::string& text,
                         std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Everything read so far, and forgetting it.
    const std::string& output() const { return output_; }
    void forget_output() { output_.clear(); }

    // Types `bytes`, without reading; false when the game did not take them within `timeout`.
    bool type(const std::string& bytes,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Claims a new size (the game gets SIGWINCH from the kernel).
    void claim_size(int rows, int columns);

    // The game's exit status (128 + n for a signal) once it ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string output_;
};

// What /proc says of `pid`'s memory, in kB: VmRSS or VmHWM (the peak); -1 when gone.
long memory_kb(pid_t pid, const std::string& field);

// Whether `pid` runs (a zombie has ended).
bool running(pid_t pid);
// How many bytes `pid` has written so far, to any file.
long long bytes_written(pid_t pid);
// Waits until `pid` has written more than `before` bytes; false if it did not within `timeout`
// (or ended).
bool writes_more_than(pid_t pid, long long before, std::chrono::milliseconds timeout);
// The terminal on `pid`'s standard input, opened for the size to be set behind its emulator's
// back (TIOCSWINSZ); -1 when it cannot be.
int open_terminal_of(pid_t pid);

}  // namespace terminal_test
