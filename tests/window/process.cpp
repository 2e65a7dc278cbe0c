/*
 * Runs the programs that the window tests need and reports how they ended. Starting one prepares
 * its arguments and environment before the fork; the child then sets up its descriptors and
 * becomes the program. After that, pid_ and status_ hold the state: running() asks without
 * blocking and stores the status when it reaps the child, and waiting and killing both go through
 * it first, so a reaped process id is not signalled or waited for again. run_command adds a pipe
 * and reads it until it closes or time runs out.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace window_test {

namespace {

constexpr int kKeptFd = 3;

// Applies the changes in order, so a later one for the same name wins. "A=1" drops entries that
// begin with "A=", leaves "AB=2" alone and is then appended; "-A" only drops.
std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    for (const std::string& change : changes) {
        const bool remove = !change.empty() && change[0] == '-';
        const std::string name = remove ? change.substr(1) : change.substr(0, change.find('='));
        std::erase_if(result, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!remove) result.push_back(change);
    }
    return result;
}

// The pointers lead into the strings, which must stay alive and unchanged until execve. The null
// pointer marks the end of the array for it.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ExitStatus status_from(int wait_status) {
    ExitStatus status;
    status.exited = WIFEXITED(wait_status);
    status.code = status.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
    status.core_dumped = !status.exited && WCOREDUMP(wait_status);
    return status;
}

}  // namespace

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exit status " + std::to_string(status.code);
    return std::string("signal ") + strsignal(status.code) +
           (status.core_dumped ? " (core dumped)" : "");
}

ChildProcess::~ChildProcess() {
    kill_now();
}

void ChildProcess::start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, int output_fd, int keep_fd) {
    std::vector<std::string> arguments = argv;
    // Looked up before the fork, so a missing program becomes an exception here instead of a child
    // that exits with 127.
    const std::string program = find_program(arguments[0]);
    if (program.empty()) throw std::runtime_error(arguments[0] + " not found in PATH");
    std::vector<std::string> variables = merged_environment(environment);
    std::vector<char*> arg_pointers = pointers_to(arguments);
    std::vector<char*> env_pointers = pointers_to(variables);
    const pid_t parent = getpid();

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls from here: the test may have other threads.
        // A test killed by its timeout takes its helpers (above all Xvfb) with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Had the parent died before prctl took effect, no death signal would come; a changed
        // parent id shows that.
        if (getppid() != parent) _exit(127);
        const int null_fd = ::open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(output_fd >= 0 ? output_fd : null_fd, STDOUT_FILENO);
        dup2(output_fd >= 0 ? output_fd : null_fd, STDERR_FILENO);
        // Comes after the output copies, because output_fd may itself be descriptor 3, which this
        // overwrites.
        if (keep_fd >= 0) dup2(keep_fd, kKeptFd);
        // Nothing else of the test's leaks in, such as pipes someone waits to see closed.
        close_range(keep_fd >= 0 ? kKeptFd + 1 : kKeptFd, ~0U, 0);
        execve(program.c_str(), arg_pointers.data(), env_pointers.data());
        // Reached only if execve failed. _exit skips the exit handlers and stream buffers copied
        // from the test.
        _exit(127);
    }
    pid_ = pid;
    status_.reset();
}

bool ChildProcess::running() {
    if (pid_ < 0 || status_) return false;
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
        status_ = status_from(wait_status);
        return false;
    }
    return true;
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        // Checked after running(), so even a zero timeout reports a process that has already
        // ended.
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status_;
}

void ChildProcess::kill_now() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, 0) == pid_) status_ = status_from(wait_status);
}

CommandResult run_command(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& environment) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    ChildProcess child;
    try {
        child.start(argv, environment, pipe_fds[1]);
    } catch (...) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        throw;
    }
    ::close(pipe_fds[1]);

    // The write end is now held only on the child's side, so read returns 0 when its last holder
    // closes it. Reading while the command runs also keeps a full pipe from blocking it.
    CommandResult result;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so 0.9 ms counts as none. poll is never
        // given a negative time, which would wait without limit.
        if (left.count() <= 0) {
            result.timed_out = true;
            break;
        }
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (count <= 0) break;  // every writer closed: the command is done
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    if (result.timed_out) child.kill_now();
    // Output can close before the process exits, so it gets five more seconds. A command killed
    // for its timeout reports exited false and code 9.
    auto status = child.wait_for(std::chrono::seconds(5));
    if (!status) {
        child.kill_now();
        status = child.wait_for(std::chrono::seconds(1));
    }
    if (status) result.status = *status;
    return result;
}

std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    const std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        // In "/bin:/opt" the first end is 4 and the next start 5; there find gives npos, which min
        // turns into the length 9, and start 10 ends the loop.
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool program_exists(const std::string& name) {
    return !find_program(name).empty();
}

}  // namespace window_test
