#pragma once

// A terminal emulator for the tests: a tmux server of the test's own, on a private socket, with
// one session whose pane runs a shell command. Keys go in with send-keys, the screen comes back
// with capture-pane, as code page 437 bytes like the game's cells.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace terminal_test {

// The pane's rows, each character turned back into the code page 437 byte it shows (a
// character that has none becomes "?"), padded with spaces to the pane's width.
using PaneText = std::vector<std::string>;

// The terminal modes a program must leave as it found them.
struct PaneModes {
    bool alternate_screen = false;
    bool cursor_visible = true;
    bool application_cursor_keys = false;
    bool application_keypad = false;

    friend bool operator==(const PaneModes&, const PaneModes&) = default;
};

class TmuxSession {
  public:
    // A session of `columns` x `rows` running `shell_command` under /bin/sh; the pane stays
    // after its command ends, so that its exit status can be read.
    TmuxSession(int columns, int rows, const std::string& shell_command);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux's names: "Enter", "Space", "BSpace", "Up", "F1", "C-c".
    void send_keys(const std::vector<std::string>& keys);
    // Text typed character by character.
    void type(const std::string& text);

    // Bytes put on the pane's input as they are, as if the terminal had sent them.
    void paste(const std::string& bytes);

    // From now on, everything the pane's program writes is appended to `path`, byte for byte
    // (tmux's pipe-pane); `stop_piping` ends it.
    void pipe_output_to(const std::string& path);
    void stop_piping();

    PaneText capture();
    // The terminal's cursor, 0-based column and row.
    std::pair<int, int> cursor();
    PaneModes modes();
    void resize(int columns, int rows);

    // The process the pane runs (the shell, or the game it exec'd).
    int pane_pid();
    // The pane's exit status once its command ended (128 + n for a signal), else nothing.
    std::optional<int> dead_status();
    std::optional<int> wait_dead(std::chrono::milliseconds timeout);

    // Ends the server and its pane at once, as closing a terminal window does.
    void kill_server();

  private:
    std::string tmux(const std::vector<std::string>& arguments, bool must_succeed = true);

    std::string directory_;
    std::string socket_;
    bool server_running_ = false;
};

// Quotes a word for /bin/sh.
std::string shell_quoted(const std::string& word);

// Runs a program to its end and returns its standard output; its exit status in `status`.
std::string run_program(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace terminal_test
