#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

struct ExitStatus {
    bool exited = false;  // false: ended by a signal
    int code = 0;         // exit code, or the signal number
    bool core_dumped = false;
};

std::string describe(const ExitStatus& status);

// A child process of the test, killed and reaped if the test leaves it running.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `argv` (looked up in PATH) with the test's environment plus `environment`
    // ("NAME=value" replaces NAME; "-NAME" removes it). Its standard output and error go to
    // `output_fd` (or /dev/null when -1); `keep_fd`, if given, is its descriptor 3, and no
    // other descriptor of the test is passed on. It is ended when the test ends.
    void start(const std::vector<std::string>& argv,
               const std::vector<std::string>& environment = {}, int output_fd = -1,
               int keep_fd = -1);
    pid_t pid() const { return pid_; }
    bool running();
    // The exit status once the process ended, or nothing if it still runs after `timeout`.
    std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
    void kill_now();

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

struct CommandResult {
    ExitStatus status;
    std::string output;  // standard output and error together
    bool timed_out = false;
};

// Runs a helper program to its end; one that runs past `timeout` is killed.
CommandResult run_command(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& environment = {});

// The full path of a program found in PATH, or empty.
std::string find_program(const std::string& name);
bool program_exists(const std::string& name);

}  // namespace window_test
