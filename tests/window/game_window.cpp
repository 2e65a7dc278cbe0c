/*
 * Runs the game as a child process on an X display, finds its window by caption with xdotool,
 * sends it keys the same way and reads pictures and properties back through an X client. The
 * window id ties this together: `start` stores it, or `launch` followed by `attach`, and the calls
 * that send keys, read the screen or close the window need it. The game's output goes to a
 * temporary file, which can be read while the game runs. `close` notes the time from which
 * `wait_exit` later works out how long the game took to end.
 */
#include "game_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace window_test {

namespace {

// Limits each single search as well as the whole wait, so a search begun just before the deadline
// can stretch `start` to nearly 30 s.
constexpr auto kWindowTimeout = std::chrono::seconds(15);
constexpr auto kXdotoolTimeout = std::chrono::seconds(15);
constexpr char kKeyDelayMs[] = "20";

// xdotool takes the name as a regular expression, so the caption is escaped and anchored to match
// only as a whole: "v1.0" at its end becomes "v1\.0$".
std::string caption_pattern() {
    std::string pattern = "^";
    for (const char c : std::string(kGameCaption)) {
        if (std::string_view(".[]()*+?^$|\\{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

}  // namespace

std::string game_program() {
    // The environment variable wins over the path built into the test program, so another game
    // program can be tested without a rebuild.
    if (const char* path = std::getenv("DEEPVAULTS_GAME_PROGRAM")) return path;
    return DEEPVAULTS_GAME_PROGRAM;
}

GameWindow::GameWindow(XvfbServer& server) : GameWindow(server.display()) {}

GameWindow::GameWindow(const std::string& display)
    : display_(display), x_(std::make_unique<XClient>(display)) {
    char path[] = "/tmp/deepvaults-window-test-XXXXXX";
    // mkstemp writes the chosen name over the Xs, so `path` has to be a writable array and is
    // copied to `output_path_` only afterwards.
    output_fd_ = mkstemp(path);
    if (output_fd_ < 0) throw std::runtime_error("cannot make a file for the game's output");
    output_path_ = path;
    state_ = std::make_unique<test_support::StateFolder>();
}

GameWindow::~GameWindow() {
    // The game is ended first, while its output file and state folder are still there; the members
    // go only after this body.
    process_.kill_now();
    if (output_fd_ >= 0) ::close(output_fd_);
    ::unlink(output_path_.c_str());
}

void GameWindow::launch(const std::vector<std::string>& environment) {
    // The caller's entries follow the defaults, so that an XDG_STATE_HOME among them can take the
    // place of this window's own folder.
    std::vector<std::string> variables = {"DISPLAY=" + display_, state_->environment()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    process_.start({game_program()}, variables, output_fd_);
}

void GameWindow::start(const std::vector<std::string>& environment) {
    launch(environment);
    // Under a window manager, windows come and go while xdotool walks the tree, which it does
    // not survive: ask again until the window is there.
    const auto give_up = std::chrono::steady_clock::now() + kWindowTimeout;
    for (;;) {
        const CommandResult found =
            run_command({"xdotool", "search", "--limit", "1", "--name", caption_pattern()},
                        kWindowTimeout, {"DISPLAY=" + display_});
        // A search that finds nothing also ends with a non-zero code, so it is retried just like
        // one that crashed or timed out.
        if (!found.timed_out && found.status.exited && found.status.code == 0) {
            // With `--limit 1` the output is one decimal window id, which is why it can be parsed
            // as a single number.
            window_ = static_cast<XWindow>(std::stoul(found.output));
            return;
        }
        // Checked after the search, so at least one is made. The game's own output goes into the
        // message, as it may tell why no window came.
        if (std::chrono::steady_clock::now() >= give_up) {
            throw std::runtime_error("the game's window did not appear: " + found.output +
                                     "\ngame output: " + output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void GameWindow::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    if (keys_sent_to_window_) {
        // "key --window ID ...": xdotool sends the events to the window (XSendEvent).
        command.push_back(arguments.front());
        // The option has to stand between the subcommand and its other arguments: "key --delay 20
        // -- Up" becomes "key --window ID --delay 20 -- Up". `arguments` must therefore not be
        // empty.
        command.insert(command.end(), {"--window", std::to_string(window_)});
        command.insert(command.end(), arguments.begin() + 1, arguments.end());
    } else {
        // Without a window manager nothing gives the window the focus: take it first.
        command.insert(command.end(), {"windowfocus", "--sync", std::to_string(window_)});
        // Chained in the same xdotool call, so the keys follow as soon as the focus has arrived.
        command.insert(command.end(), arguments.begin(), arguments.end());
    }
    const CommandResult result = run_command(command, kXdotoolTimeout, {"DISPLAY=" + display_});
    if (result.timed_out || !result.status.exited || result.status.code != 0) {
        throw std::runtime_error("xdotool failed: " + result.output);
    }
}

void GameWindow::type(const std::string& text) {
    // The "--" ends the options, so text that starts with a dash is typed and not read as an
    // option.
    xdotool({"type", "--delay", kKeyDelayMs, "--", text});
}

void GameWindow::key(const std::string& names) {
    std::vector<std::string> arguments = {"key", "--delay", kKeyDelayMs, "--"};
    std::istringstream words(names);
    for (std::string name; words >> name;) arguments.push_back(name);
    xdotool(arguments);
}

void GameWindow::key_burst(const std::string& name, int count) {
    // In chunks: one xdotool call per chunk keeps the command line short.
    constexpr int kChunk = 1000;
    // A count of 2500 goes out as 1000, 1000 and 500; zero or less sends nothing.
    while (count > 0) {
        const int now = std::min(count, kChunk);
        std::vector<std::string> arguments = {"key", "--delay", "0", "--"};
        arguments.insert(arguments.end(), static_cast<std::size_t>(now), name);
        xdotool(arguments);
        count -= now;
    }
}

Screenshot GameWindow::screenshot() {
    return x_->screenshot(window_);
}

ScreenText GameWindow::screen_text() {
    // If the screenshot throws, the assignment is not reached and `last_text_` keeps the last
    // screen that was read.
    last_text_ = screenshot().text();
    return last_text_;
}

bool GameWindow::wait_for_screen(const std::function<bool(const ScreenText&)>& wanted,
                                 std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        try {
            // Tested before the deadline is looked at, so even a zero timeout reads the screen
            // once. A runtime_error thrown by `wanted` itself also counts as "not yet".
            if (wanted(screen_text())) return true;
        } catch (const std::runtime_error&) {
            // Not on the screen yet (or no more): look again.
        }
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string GameWindow::caption() {
    return x_->window_name(window_);
}

std::vector<WindowIcon> GameWindow::icons() {
    return x_->icons(window_);
}

void GameWindow::close() {
    // Taken before the request is sent, so the measured time includes its delivery.
    close_sent_ = std::chrono::steady_clock::now();
    x_->send_delete_window(window_);
}

std::optional<ExitStatus> GameWindow::wait_exit(std::chrono::milliseconds timeout) {
    std::optional<ExitStatus> status = process_.wait_for(timeout);
    // A default time point means that `close` was not called; `close_to_exit_` then stays at -1
    // ms, as it does when the wait times out.
    if (status && close_sent_ != std::chrono::steady_clock::time_point{}) {
        close_to_exit_ = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - close_sent_);
    }
    return status;
}

long GameWindow::status_kb(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(process_.pid()) + "/status");
    for (std::string line; std::getline(in, line);) {
        // The colon is part of the comparison, so a field whose name merely begins the same does
        // not match. For "VmRSS" six characters are compared, and stol then skips the blanks and
        // stops before "kB".
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

std::string GameWindow::output() const {
    // Opened anew by path, so reading does not move the offset at which the game writes.
    std::ifstream in(output_path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows are numbered from 1, so `text[4]` appears as " 5|...|". The bars make trailing spaces and
// short rows visible.
std::string show(const ScreenText& text) {
    std::string shown = "\n";
    for (std::size_t row = 0; row < text.size(); ++row) {
        if (row + 1 < 10) shown += ' ';
        shown += std::to_string(row + 1);
        shown += '|';
        shown += text[row];
        shown += "|\n";
    }
    return shown;
}

}  // namespace window_test
