#pragma once

// The keeper in processes of the test's own: a start in a child, waited for a bounded time and
// killed if it hangs, so that a start that would hang fails the test instead of hanging it; and
// the tests' holder program (keeper_holder.cpp), which keeps a folder as the games do.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "keeper/file_keeper.h"
#include "kept_games.h"
#include "killed_writes.h"

namespace keeper_test {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::seconds kLongestStart{10};

// Reads what `fd` gives until its end; false if it has not ended by `deadline`.
inline bool read_to_end(int fd, std::string& text, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return true;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// Waits for the child `pid` to end, for at most kLongestStart; its status, or nothing.
inline std::optional<int> wait_ended(pid_t pid) {
    const auto deadline = Clock::now() + kLongestStart;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 || Clock::now() > deadline) return std::nullopt;
        ::usleep(1000);
    }
}

// What one start of a keeper came to.
struct Start {
    bool keeping = false;
    std::string loaded;             // what load() gave
    bool kept_next = false;         // a turn's state was written after it
    std::vector<std::string> said;  // every line, in order
};

// A start with `take_over`, run in a child of the test, as the user `as_user` when one is
// given (for a root that may read what others may not). The child loads the kept game, keeps
// kLaterGame and writes it. Nothing when it has not finished within kLongestStart: it hangs,
// and is killed.
inline std::optional<Start> start_in_child(const std::string& folder, bool take_over,
                                           std::optional<uid_t> as_user = std::nullopt) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (as_user && (::setgid(*as_user) != 0 || ::setuid(*as_user) != 0)) ::_exit(3);
        std::string report;
        const auto field = [&report](char name, const std::string& value) {
            report += name + std::to_string(value.size()) + "\n" + value;
        };
        {
            std::vector<std::string> said;
            keeper::FileKeeper keeper(
                folder, "", [&said](const std::string& line) { said.push_back(line); }, {},
                take_over);
            field('K', keeper.keeping() ? "1" : "0");
            field('L', keeper.load());
            keeper.keep(kLaterGame);
            field('W', keeper.keeping() && keeper.write_kept() ? "1" : "0");
            keeper.finish();
            for (const std::string& line : said) field('S', line);
        }
        (void)::write(ends[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    const bool ended = read_to_end(ends[0], report, Clock::now() + kLongestStart);
    ::close(ends[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    Start start;
    std::size_t at = 0;
    while (at < report.size()) {
        const char name = report[at];
        const std::size_t line_end = report.find('\n', at);
        const std::size_t size = std::stoul(report.substr(at + 1, line_end - at - 1));
        const std::string value = report.substr(line_end + 1, size);
        at = line_end + 1 + size;
        if (name == 'K') start.keeping = value == "1";
        if (name == 'L') start.loaded = value;
        if (name == 'W') start.kept_next = value == "1";
        if (name == 'S') start.said.push_back(value);
    }
    return start;
}

// The user nobody, for a test run as root that needs one who may not read what it may.
inline std::optional<uid_t> nobody() {
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr) return std::nullopt;
    return user->pw_uid;
}

// The holder program, started on `folder` in one of its modes (see keeper_holder.cpp), its
// standard output a pipe the test reads; killed and waited for when it goes.
class HolderProgram {
  public:
    HolderProgram(const std::string& folder, const std::string& mode, int after_ms = 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        const std::string after = std::to_string(after_ms);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::execl(KEEPER_HOLDER_PROGRAM, KEEPER_HOLDER_PROGRAM, folder.c_str(), mode.c_str(),
                    after.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        output_ = ends[0];
    }
    ~HolderProgram() {
        kill();
        wait();
        ::close(output_);
    }
    HolderProgram(const HolderProgram&) = delete;
    HolderProgram& operator=(const HolderProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until it has said `wanted` (at most kLongestStart); false if it has not.
    bool wait_for_line(const std::string& wanted) {
        const auto deadline = Clock::now() + kLongestStart;
        for (;;) {
            for (const std::string& line : lines_)
                if (line == wanted) return true;
            if (!read_line(deadline)) return false;
        }
    }
    // Everything it has said once its output has ended (at most kLongestStart from now).
    const std::vector<std::string>& lines_to_end() {
        const auto deadline = Clock::now() + kLongestStart;
        while (read_line(deadline)) {
        }
        return lines_;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void kill() {
        if (!reaped_) ::kill(pid_, SIGKILL);
    }
    // Whether it has ended, now.
    bool ended() {
        if (reaped_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        reaped_ = true;
        status_ = status;
        return true;
    }
    // Waits for it to end (at most kLongestStart); its status, or nothing.
    std::optional<int> wait() {
        if (reaped_) return status_;
        status_ = wait_ended(pid_);
        reaped_ = status_.has_value();
        return status_;
    }

  private:
    bool read_line(Clock::time_point deadline) {
        for (;;) {
            if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
                lines_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
                return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd readable{output_, POLLIN, 0};
            if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[512];
            const ssize_t count = ::read(output_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
    bool reaped_ = false;
    std::optional<int> status_;
};

}  // namespace keeper_test
