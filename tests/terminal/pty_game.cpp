/*
 * Runs a shell command on a pseudo-terminal whose master end the test holds, and reads facts about
 * processes from /proc. `read_until` gathers output in `output_`, which stays until it is
 * forgotten, so a later call judges earlier bytes too. `type` writes without reading, so a game
 * that takes no input shows up as a timeout. `wait_exit` and the destructor share `reaped_`, which
 * keeps a pid already waited for from being killed or waited for again.
 */
#include "pty_game.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace terminal_test {

PtyGame::PtyGame(const std::string& shell_command, int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    // The child must not return into the test: `_exit` is reached only if exec failed, and ends
    // the copied process without running the test's exit handlers.
    if (pid_ == 0) {
        ::execl("/bin/sh", "sh", "-c", shell_command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Typing never waits on a game that does not read: `type` gives up instead.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyGame::~PtyGame() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool PtyGame::read_until(const std::function<bool(const std::string&)>& done,
                         std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (!done(output_)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        pollfd readable{master_, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) continue;
        char bytes[65536];
        const ssize_t count = ::read(master_, bytes, sizeof bytes);
        // Once the game's end is closed, Linux fails the read with EIO instead of giving end of
        // file, so an error other than EAGAIN is taken as the close.
        if (count > 0) {
            output_.append(bytes, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EAGAIN) {
            return done(output_);  // the terminal closed
        }
    }
    return true;
}

bool PtyGame::read_until_text(const std::string& text, std::chrono::milliseconds timeout) {
    return read_until([&](const std::string& read) { return read.find(text) != std::string::npos; },
                      timeout);
}

bool PtyGame::type(const std::string& bytes, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
        // A write may take only part of the bytes, so `done` marks where the next one starts. The
        // deadline is looked at only when a write took nothing.
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (std::chrono::steady_clock::now() > give_up) return false;
        pollfd writable{master_, POLLOUT, 0};
        ::poll(&writable, 1, 20);
    }
    return true;
}

void PtyGame::claim_size(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
}

std::optional<int> PtyGame::wait_exit(std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // A game ended by SIGINT (2) gives 128 + 2 = 130, as a shell reports it.
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        }
        if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
        ::usleep(5000);
    }
}

long memory_kb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(field + ":")) continue;
        // From `VmRSS:    5120 kB` the extraction skips the blanks and stops at the unit, giving
        // 5120.
        std::istringstream value(line.substr(field.size() + 1));
        long kb = -1;
        value >> kb;
        return kb;
    }
    return -1;
}

bool running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    // The process name stands in parentheses and may itself hold spaces or `)`, so the state is
    // counted from the last one: in `7 (a) b) S 1` it is the `S`.
    const char state = line[line.rfind(')') + 2];
    return state != 'Z' && state != 'X';
}

long long bytes_written(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("wchar:")) return std::stoll(line.substr(6));
    }
    return -1;
}

bool writes_more_than(pid_t pid, long long before, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < give_up) {
        if (!running(pid)) return false;
        if (bytes_written(pid) > before) return true;
        ::usleep(2000);
    }
    return false;
}

int open_terminal_of(pid_t pid) {
    char path[256] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/0";
    // readlink writes no terminator; the zeroed array and the byte held back supply it.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0) return -1;
    // O_NOCTTY keeps the opened terminal from becoming the test's own controlling terminal. The
    // caller closes the descriptor.
    return ::open(path, O_RDWR | O_NOCTTY);
}

}  // namespace terminal_test
