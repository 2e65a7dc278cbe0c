#include "frontends/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace terminal {

namespace {

// Once the terminal has taken this much of the buffer, the part it took is let go.
constexpr std::size_t kCompactAfter = 64 * 1024;

}  // namespace

TerminalOutput::~TerminalOutput() {
    close();
}

bool TerminalOutput::open(int terminal) {
    close();
    // The same terminal through a descriptor of its own: its flags are the game's alone.
    if (!::isatty(terminal)) return false;
    const char* device = ::ttyname(terminal);
    if (device != nullptr)
        descriptor_ = ::open(device, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) {
        // No device to open (a terminal from another mount namespace): the shared descriptor
        // itself, non-blocking until `close` puts its flags back.
        descriptor_ = ::fcntl(terminal, F_DUPFD_CLOEXEC, 3);
        shared_flags_ = descriptor_ < 0 ? -1 : ::fcntl(descriptor_, F_GETFL);
        if (shared_flags_ < 0 || ::fcntl(descriptor_, F_SETFL, shared_flags_ | O_NONBLOCK) != 0) {
            if (descriptor_ >= 0) ::close(descriptor_);
            descriptor_ = -1;
            shared_flags_ = -1;
            return false;
        }
    }
    own_descriptor_ = true;
    lost_ = false;
    return true;
}

bool TerminalOutput::open_descriptor(int descriptor) {
    close();
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    descriptor_ = descriptor;
    own_descriptor_ = false;
    lost_ = false;
    return true;
}

void TerminalOutput::close() {
    if (shared_flags_ >= 0) ::fcntl(descriptor_, F_SETFL, shared_flags_);
    shared_flags_ = -1;
    if (own_descriptor_ && descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    own_descriptor_ = false;
    bytes_.clear();
    sent_ = 0;
}

void TerminalOutput::send(const std::string& bytes) {
    if (lost_ || descriptor_ < 0) return;
    bytes_ += bytes;
    flush();
}

void TerminalOutput::queue_lines(const std::string& text) {
    if (lost_ || descriptor_ < 0 || text.empty()) return;
    compact();
    bytes_ += text;
    if (pending_bytes() > kMostLineBytes) {
        // Keep the newest lines that fit beside the line saying the rest was dropped: from
        // the first line that starts far enough from the end.
        const std::size_t marker = std::strlen(kDroppedLine) + 4;
        const std::size_t earliest = bytes_.size() - (kMostLineBytes - marker);
        const std::size_t line_end = bytes_.find('\n', earliest - 1);
        const std::size_t kept_from = line_end == std::string::npos ? bytes_.size() : line_end + 1;
        // The terminal's cursor stands where the last byte it took left it.
        const std::string in_place =
            std::string(last_taken_ == '\n' ? "" : "\r\n") + kDroppedLine + "\r\n";
        bytes_.replace(sent_, kept_from - sent_, in_place);
    }
    flush();
}

void TerminalOutput::flush() {
    while (pending() && !lost_) {
        const ssize_t written = ::write(descriptor_, bytes_.data() + sent_, pending_bytes());
        if (written > 0) {
            sent_ += static_cast<std::size_t>(written);
            last_taken_ = bytes_[sent_ - 1];
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        lost_ = true;  // EIO, EPIPE: nobody will read it any more
        bytes_.clear();
        sent_ = 0;
    }
    compact();
}

bool TerminalOutput::drain(std::chrono::milliseconds most) {
    const auto give_up = std::chrono::steady_clock::now() + most;
    flush();
    while (pending() && !lost_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd writable{descriptor_, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (writable.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            lost_ = true;
            break;
        }
        flush();
    }
    return !pending();
}

void TerminalOutput::compact() {
    if (sent_ == bytes_.size()) {
        bytes_.clear();
        sent_ = 0;
    } else if (sent_ >= kCompactAfter) {
        bytes_.erase(0, sent_);
        sent_ = 0;
    }
}

}  // namespace terminal
