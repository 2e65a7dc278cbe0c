/*
 * Runs a Python script as a child process and talks to it over two pipes, one into its standard
 * input and one from its standard output. Each ask() writes one command line and then waits for
 * one answer line, with bytes read beyond that line held in pending_ for the next call. The engine
 * choice is shared by the whole process and is read when a bridge is built without naming one, so
 * take_engine_argument() has to run before that.
 */
#include "browser_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace web_test {

namespace {

// A pipe may accept only part of the text, so the loop goes on from `done` until all of it is out.
// A signal that interrupts the write just causes another try.
void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the browser bridge is gone");
        }
        done += static_cast<std::size_t>(written);
    }
}

Engine current_engine = Engine::Chromium;

}  // namespace

Engine engine() {
    return current_engine;
}

void set_engine(Engine engine) {
    current_engine = engine;
}

const char* engine_name(Engine engine) {
    switch (engine) {
        case Engine::Firefox:
            return "firefox";
        case Engine::WebKit:
            return "webkit";
        case Engine::Chromium:
            break;
    }
    return "chromium";
}

// Handles the first match only and takes it out even when the name is unknown, leaving the engine
// as it was. With {"t", "--engine=webkit", "-v"}, argc goes from 3 to 2 and "-v" moves to index 1.
bool take_engine_argument(int& argc, char** argv) {
    constexpr std::string_view kOption = "--engine=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(kOption)) continue;
        const std::string_view name = argument.substr(kOption.size());
        bool known = false;
        for (const Engine candidate : {Engine::Chromium, Engine::Firefox, Engine::WebKit}) {
            if (name == engine_name(candidate)) {
                set_engine(candidate);
                known = true;
            }
        }
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return known;
    }
    return true;
}

std::string built_site_dir() {
    const std::filesystem::path site = DEEPVAULTS_WEB_SITE;
    if (!std::filesystem::exists(site / "index.html") ||
        !std::filesystem::exists(site / "deepvaults.wasm"))
        return {};
    return site.string();
}

BrowserBridge::BrowserBridge(const std::string& site_dir, Engine engine) {
    signal(SIGPIPE, SIG_IGN);  // a bridge that died shows as an error, not as a killed test
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for the browser bridge");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the browser bridge");
    if (pid_ == 0) {
        // The copies made by dup2 don't inherit O_CLOEXEC, so these two survive execv while the
        // original pipe ends close.
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        const char* argv[] = {"/usr/bin/python3",  DEEPVAULTS_BROWSER_BRIDGE, "--engine",
                              engine_name(engine), site_dir.c_str(),          nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
        // Reached only when execv fails; _exit keeps the forked copy from running the parent's
        // exit handlers or flushing its buffers.
        _exit(127);
    }
    // With the child's ends left open here, read() would not report end of file after the bridge
    // ends.
    close(input[0]);
    close(output[1]);
    to_bridge_ = input[1];
    from_bridge_ = output[0];
}

BrowserBridge::~BrowserBridge() {
    if (pid_ <= 0) return;
    try {
        write_all(to_bridge_, "quit\n");
    } catch (const std::runtime_error&) {
    }
    close(to_bridge_);
    // A browser takes a moment to go; after twenty seconds the bridge is stopped the hard way.
    for (int waited = 0; waited < 2000; ++waited) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            close(from_bridge_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(from_bridge_);
}

std::string BrowserBridge::read_line(std::chrono::milliseconds timeout) {
    // Fixed once, so an answer that trickles in can't stretch the timeout.
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered text comes first: with "ok\nva" pending, "ok" is returned and "va" stays for
        // the next line.
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("the browser bridge does not answer");
        pollfd ready{from_bridge_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline check decides.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[65536];
        const ssize_t got = read(from_bridge_, buffer, sizeof buffer);
        if (got == 0) throw std::runtime_error("the browser bridge ended");
        if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string BrowserBridge::ask(const std::string& command, std::chrono::milliseconds timeout) {
    write_all(to_bridge_, command + "\n");
    std::string answer = read_line(timeout);
    if (answer.starts_with("error"))
        throw std::runtime_error("browser bridge, " + command.substr(0, 40) + ": " + answer);
    return answer;
}

}  // namespace web_test
