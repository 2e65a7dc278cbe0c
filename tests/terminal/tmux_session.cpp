#include "tmux_session.h"

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace terminal_test {

namespace {

constexpr const char* kSession = "game";

// One UTF-8 line of the pane as code page 437 bytes.
std::string to_code_page_437(const std::string& utf8) {
    iconv_t converter = iconv_open("CP437", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert to code page 437");
    std::string bytes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // One character at a time, so that one without a byte costs only itself.
        std::size_t length = 1;
        while (at + length < utf8.size() && (utf8[at + length] & 0xC0) == 0x80) ++length;
        char* in = const_cast<char*>(utf8.data() + at);
        std::size_t in_left = length;
        char out = '?';
        char* out_at = &out;
        std::size_t out_left = 1;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
            out = '?';
        bytes += out;
        at += length;
    }
    iconv_close(converter);
    return bytes;
}

}  // namespace

std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string run_program(const std::vector<std::string>& argv, int* status) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    ::close(pipe_fds[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (status != nullptr) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return output;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& shell_command) {
    char pattern[] = "/tmp/deepvaults-tmux-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make tmux's directory");
    directory_ = pattern;
    socket_ = directory_ + "/socket";
    // The pane stays when its command ends, for its exit status; nothing of the user's tmux
    // configuration comes in.
    const std::string config = directory_ + "/tmux.conf";
    std::ofstream(config) << "set -g remain-on-exit on\n"
                          << "set -g default-terminal tmux-256color\n"
                          << "set -g default-shell /bin/sh\n";
    ::unsetenv("TMUX");  // started from inside another tmux, this is still a server of its own
    server_running_ = true;
    run_program({"tmux", "-u", "-S", socket_, "-f", config, "new-session", "-d", "-s", kSession,
                 "-x", std::to_string(columns), "-y", std::to_string(rows), shell_command});
    tmux({"set-option", "-t", kSession, "window-size", "manual"});
}

TmuxSession::~TmuxSession() {
    kill_server();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, bool must_succeed) {
    std::vector<std::string> argv = {"tmux", "-u", "-S", socket_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = 0;
    std::string output = run_program(argv, &status);
    if (status != 0 && must_succeed)
        throw std::runtime_error("tmux " + arguments.front() + " failed");
    return output;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys", "-t", kSession};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxSession::type(const std::string& text) {
    tmux({"send-keys", "-t", kSession, "-l", text});
}

void TmuxSession::paste(const std::string& bytes) {
    const std::string file = directory_ + "/paste";
    std::ofstream(file, std::ios::binary) << bytes;
    tmux({"load-buffer", "-b", "paste", file});
    // -r: line feeds stay line feeds; -d: the buffer goes once pasted.
    tmux({"paste-buffer", "-r", "-d", "-b", "paste", "-t", kSession});
}

void TmuxSession::pipe_output_to(const std::string& path) {
    tmux({"pipe-pane", "-O", "-t", kSession, "cat >>" + shell_quoted(path)});
}

void TmuxSession::stop_piping() {
    tmux({"pipe-pane", "-t", kSession});
}

PaneText TmuxSession::capture() {
    if (!server_running_) return {};
    int status = 0;
    const std::string output =
        run_program({"tmux", "-u", "-S", socket_, "capture-pane", "-p", "-t", kSession}, &status);
    if (status != 0) return {};
    const int width = std::stoi(tmux({"display-message", "-p", "-t", kSession, "#{pane_width}"}));
    PaneText rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::string bytes = to_code_page_437(line);
        if (static_cast<int>(bytes.size()) < width)
            bytes.resize(static_cast<std::size_t>(width), ' ');
        rows.push_back(bytes);
    }
    return rows;
}

std::pair<int, int> TmuxSession::cursor() {
    std::istringstream in(
        tmux({"display-message", "-p", "-t", kSession, "#{cursor_x} #{cursor_y}"}));
    std::pair<int, int> at;
    in >> at.first >> at.second;
    return at;
}

PaneModes TmuxSession::modes() {
    std::istringstream in(tmux({"display-message", "-p", "-t", kSession,
                                "#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} "
                                "#{keypad_flag}"}));
    int alternate = 0, cursor = 0, cursor_keys = 0, keypad = 0;
    in >> alternate >> cursor >> cursor_keys >> keypad;
    return {alternate != 0, cursor != 0, cursor_keys != 0, keypad != 0};
}

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", kSession, "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
}

int TmuxSession::pane_pid() {
    return std::stoi(tmux({"display-message", "-p", "-t", kSession, "#{pane_pid}"}));
}

namespace {

// How a program that has ended but is not reaped yet ended, as a shell tells it (128 + the
// signal for a program a signal ended); nothing while it runs or once it is gone.
std::optional<int> zombie_status(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (comm) state ...": the name may hold spaces and parentheses; the fields follow its
    // last ')'. The wait status is field 52, the 50th after the name.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name_end + 1));
    std::vector<std::string> after_name;
    for (std::string field; fields >> field;) after_name.push_back(field);
    if (after_name.size() < 50 || after_name[0] != "Z") return std::nullopt;
    const int wait_status = std::stoi(after_name[49]);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status);
}

}  // namespace

std::optional<int> TmuxSession::dead_status() {
    if (!server_running_) return std::nullopt;
    // "dead:status:signal"; a pane ended by a signal has no status, one that exited no signal.
    std::istringstream in(tmux({"display-message", "-p", "-t", kSession,
                                "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"},
                               false));
    std::string dead, status, signal;
    std::getline(in, dead, ':');
    std::getline(in, status, ':');
    std::getline(in, signal);
    if (dead != "1") return std::nullopt;
    if (!signal.empty()) return 128 + std::stoi(signal);
    if (!status.empty()) return std::stoi(status);
    // Dead, with neither a status nor a signal: tmux closed the pane's terminal but has not
    // reaped the program yet (an exit of 0 shows as "0"). Seen on a loaded machine for over ten
    // seconds, the program a zombie meanwhile: its wait status is in its /proc entry.
    return zombie_status(pane_pid());
}

std::optional<int> TmuxSession::wait_dead(std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto status = dead_status()) return status;
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void TmuxSession::kill_server() {
    if (!server_running_) return;
    server_running_ = false;
    run_program({"tmux", "-S", socket_, "kill-server"});
}

}  // namespace terminal_test
