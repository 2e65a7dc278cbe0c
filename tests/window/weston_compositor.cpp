/*
 * Runs weston as a child process for the life of one object. The constructor checks for the
 * programs, makes the runtime directory, starts weston in it and polls the log until the X
 * display's name appears there. The destructor ends the process first and deletes the directory
 * last, because the running compositor keeps its log and socket in it.
 */
#include "weston_compositor.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace window_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr char kSocketName[] = "wayland-deepvaults-test";

}  // namespace

WestonCompositor::WestonCompositor() {
    for (const char* program : {"weston", "Xwayland"}) {
        if (!program_exists(program)) {
            throw std::runtime_error(std::string(program) +
                                     " not found: the Wayland tests need Debian's weston and "
                                     "xwayland packages");
        }
    }
    // Wayland wants a runtime directory only its user can enter.
    char runtime_dir[] = "/tmp/deepvaults-wayland-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable array, and it creates
    // the directory with mode 0700.
    if (mkdtemp(runtime_dir) == nullptr) throw std::runtime_error("cannot make a runtime dir");
    runtime_dir_ = runtime_dir;
    log_path_ = runtime_dir_ + "/weston.log";
    process_.start({"weston", "--backend=headless-backend.so", "--xwayland",
                    std::string("--socket=") + kSocketName, "--log=" + log_path_, "--idle-time=0"},
                   {"XDG_RUNTIME_DIR=" + runtime_dir_, "-WAYLAND_DISPLAY", "-DISPLAY"});

    // weston names the X display it listens on, the first free one, in its log.
    const std::regex listening("xserver listening on display (:[0-9]+)");
    const auto give_up = std::chrono::steady_clock::now() + kStartTimeout;
    for (;;) {
        std::smatch match;
        const std::string text = log();
        // match points into text, so the name is copied into display_ while text still exists;
        // "display :1" in the log gives ":1".
        if (std::regex_search(text, match, listening)) {
            display_ = match[1];
            return;
        }
        if (!process_.running() || std::chrono::steady_clock::now() >= give_up) {
            process_.kill_now();
            throw std::runtime_error("weston did not start its X display:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WestonCompositor::~WestonCompositor() {
    if (process_.running()) {
        // weston ends XWayland and its own helpers on SIGTERM.
        ::kill(process_.pid(), SIGTERM);
        if (!process_.wait_for(std::chrono::seconds(5))) process_.kill_now();
    }
    // With an error_code remove_all reports a failed deletion instead of throwing, which inside a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

// Reads the file from its start on each call. A file that does not exist yet gives an empty
// string, so the constructor's loop just looks again.
std::string WestonCompositor::log() const {
    std::ifstream in(log_path_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace window_test
