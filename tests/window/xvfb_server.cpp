/*
 * Runs an X server as a child process and learns its display number through a pipe. The
 * constructor returns only after a whole line with the number has arrived, so display() is set
 * from then on. stop() ends the child, and the destructor calls it again, which does nothing once
 * the child is gone.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace window_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

}  // namespace

XvfbServer::XvfbServer(int screen_width, int screen_height) {
    if (!program_exists("Xvfb")) {
        throw std::runtime_error("Xvfb not found: the window tests need it (Debian package xvfb)");
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // -displayfd: the server takes the first free display and writes its number when it
    // accepts connections.
    const std::string screen =
        std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
    process_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, -1,
        pipe_fds[1]);
    ::close(pipe_fds[1]);

    std::string number;
    const auto give_up = std::chrono::steady_clock::now() + kStartTimeout;
    // The number counts only with its newline: "1" may be the start of "12\n". A timeout, a read
    // error or end of file leaves the loop without one.
    while (number.empty() || number.back() != '\n') {
        // Recomputed for each byte, so all of them share one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        if (::read(pipe_fds[0], &c, 1) != 1) break;
        number += c;
    }
    ::close(pipe_fds[0]);
    if (number.empty() || number.back() != '\n') {
        process_.kill_now();
        throw std::runtime_error("Xvfb did not start");
    }
    number.pop_back();
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    stop();
}

void XvfbServer::stop() {
    if (!process_.running()) return;
    ::kill(process_.pid(), SIGTERM);
    // SIGTERM gets three seconds to work before the forced kill.
    if (!process_.wait_for(std::chrono::seconds(3))) process_.kill_now();
}

XvfbServer& XvfbServer::shared() {
    static XvfbServer server;
    return server;
}

}  // namespace window_test
