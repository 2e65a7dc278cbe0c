#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kept_games.h"
#include "process.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace window_test {

inline constexpr char kGameCaption[] = "Deepvaults Of Morrowgrim - v1.0";

// The path of the game program these tests drive.
std::string game_program();

using ScreenText = std::vector<std::string>;  // 30 rows of 80 characters

// The real game in its window on a private X server, driven the way a player would: keys
// typed into the focused window, the picture read back off the screen, the window closed
// through the window manager's close request.
class GameWindow {
  public:
    explicit GameWindow(XvfbServer& server = XvfbServer::shared());
    // On any X display, e.g. XWayland's.
    explicit GameWindow(const std::string& display);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Starts the game and waits for its window to appear with the game's caption.
    // `environment` entries are "NAME=value" (or "-NAME" to remove one), e.g. for libfaketime.
    // Unless it sets XDG_STATE_HOME, the game keeps its games in a folder of this window's own,
    // so that no test finds a game another one kept.
    void start(const std::vector<std::string>& environment = {});
    // Starts the game only; the caller finds the window itself.
    void launch(const std::vector<std::string>& environment = {});
    void attach(XWindow window) { window_ = window; }

    XWindow window() const { return window_; }
    XClient& x() { return *x_; }
    const std::string& display() const { return display_; }
    pid_t pid() const { return process_.pid(); }

    // Keys go to the focused window, as a player types them; on a display where the test cannot
    // give the window the focus (XWayland under a headless compositor with no keyboard of its
    // own) they can be sent to the window as X key events instead.
    void send_keys_to_window() { keys_sent_to_window_ = true; }

    // Types text (xdotool names for each character) or presses keys by name, e.g. "Return",
    // "space", "ctrl+c", "Up"; several names separated by spaces are pressed in turn.
    void type(const std::string& text);
    void key(const std::string& names);
    // Presses one key `count` times as fast as xdotool sends them, with no delay between keys.
    void key_burst(const std::string& name, int count);

    Screenshot screenshot();
    ScreenText screen_text();
    // Reads the screen until `wanted` holds or `timeout` passes; returns whether it held.
    // The last text read stays in `last_text()` for failure messages.
    bool wait_for_screen(const std::function<bool(const ScreenText&)>& wanted,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));
    const ScreenText& last_text() const { return last_text_; }
    std::string caption();
    std::vector<WindowIcon> icons();

    // Sends WM_DELETE_WINDOW, as a window manager does for the close button or Alt+F4.
    void close();
    std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout);
    // From the close request to the end of the process (after `close` and `wait_exit`).
    std::chrono::milliseconds close_to_exit() const { return close_to_exit_; }

    // A figure in kB from the game's /proc/PID/status, e.g. "VmRSS" or "VmHWM"; -1 if absent.
    long status_kb(const std::string& field) const;

    // What the game printed on standard output and error.
    std::string output() const;

  private:
    void xdotool(const std::vector<std::string>& arguments);

    std::string display_;
    std::unique_ptr<XClient> x_;
    ChildProcess process_;
    std::string output_path_;
    int output_fd_ = -1;
    std::unique_ptr<test_support::StateFolder> state_;
    XWindow window_ = 0;
    bool keys_sent_to_window_ = false;
    ScreenText last_text_;
    std::chrono::steady_clock::time_point close_sent_{};
    std::chrono::milliseconds close_to_exit_{-1};
};

// Readable dump of a screen for failure messages.
std::string show(const ScreenText& text);

}  // namespace window_test
