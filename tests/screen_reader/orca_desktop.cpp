/*
 * Brings up a private desktop process by process and takes it down again. The constructor makes a
 * temporary folder and the base environment, then runs the four start functions in a fixed order;
 * each waits for a sign that its process is up and throws if none comes in time. They share
 * `environment_`, which the session bus step extends with the bus address, so what starts later
 * finds that bus. Orca's speech lands in `speech_file_`, which `speech()` reads back and
 * `start_orca` polls. The destructor and a failed constructor both end in `stop_all`.
 */
#include "orca_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace reader_test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits until `ready` holds, for at most `timeout`.
template <typename Ready>
bool wait_until(Ready ready, std::chrono::milliseconds timeout) {
    // `ready` is tried before the clock is looked at, so even a zero timeout gets one check. The
    // deadline does not interrupt a running check: a slow `ready` stretches the wait beyond
    // `timeout`.
    const auto give_up = Clock::now() + timeout;
    while (!ready()) {
        if (Clock::now() >= give_up) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A descriptor to give a child for its output, appending to `path`.
int open_log(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

}  // namespace

OrcaDesktop::OrcaDesktop() {
    // A writable array, because mkdtemp replaces the six X's in place; the finished name is then
    // copied to `directory_`.
    char pattern[] = "/tmp/deepvaults-orca-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make Orca's directory");
    directory_ = pattern;
    speech_file_ = directory_ + "/speech.tsv";
    // These must exist before anything starts: open_log creates a missing file but not a missing
    // folder.
    for (const char* folder : {"home", "run", "config", "cache", "data", "log", "orca"})
        std::filesystem::create_directories(directory_ + "/" + folder);
    ::chmod((directory_ + "/run").c_str(), 0700);
    // speech-dispatcher's audio goes nowhere: the output module makes no sound anyway.
    std::ofstream(directory_ + "/home/.libao") << "default_driver=null\n";

    display_ = std::make_unique<window_test::XvfbServer>(1024, 768);
    // Built after the display, whose name goes into it. The SPEECHD_ADDRESS socket must stay the
    // same path that start_speech_dispatcher configures and waits for.
    environment_ = {
        "DISPLAY=" + display_->display(),
        "HOME=" + directory_ + "/home",
        "XDG_RUNTIME_DIR=" + directory_ + "/run",
        "XDG_CONFIG_HOME=" + directory_ + "/config",
        "XDG_CACHE_HOME=" + directory_ + "/cache",
        "XDG_DATA_HOME=" + directory_ + "/data",
        "SPEECHD_ADDRESS=unix_socket:" + directory_ + "/speechd.sock",
        "LANG=C.UTF-8",
        // Chromium (and GTK) join the accessibility bus when this is set.
        "ACCESSIBILITY_ENABLED=1",
    };
    try {
        start_session_bus();
        start_accessibility_bus();
        start_speech_dispatcher();
        start_orca();
    } catch (...) {
        stop_all();  // no destructor runs for a desktop that never came up
        throw;
    }
}

OrcaDesktop::~OrcaDesktop() {
    stop_all();
}

void OrcaDesktop::stop_all() {
    // Reverse order of starting, so that a process goes before the ones it relies on.
    stop(orca_);
    stop(speech_dispatcher_);
    stop(accessibility_bus_);
    stop(session_bus_);
    // The accessibility bus's own dbus-daemon outlives a launcher that was cut short; every
    // process of this desktop names its folder on its command line.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the all-digit names in /proc are processes; this also keeps stoi below from
        // throwing on names such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string command_line((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
        // The arguments in cmdline are separated by NUL bytes, which a std::string holds, so the
        // search covers all of them. An unreadable or empty file gives an empty string and no
        // match.
        if (command_line.find(directory_) != std::string::npos)
            ::kill(static_cast<pid_t>(std::stoi(name)), SIGKILL);
    }
    display_.reset();
    // The error code overload is used because this runs in a destructor and in a catch block,
    // where a filesystem exception would end the program or hide the first error.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void OrcaDesktop::stop(window_test::ChildProcess& process) {
    // Asked first, so that each takes down what it started (the accessibility bus its own
    // daemon, speech-dispatcher its output module).
    if (!process.running()) return;
    ::kill(process.pid(), SIGTERM);
    if (!process.wait_for(5s)) process.kill_now();
}

std::string OrcaDesktop::log_file(const std::string& name) const {
    return directory_ + "/log/" + name;
}

void OrcaDesktop::start_session_bus() {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int log = open_log(log_file("dbus-daemon"));
    session_bus_.start({"dbus-daemon", "--session", "--nofork", "--print-address=3",
                        "--address=unix:path=" + directory_ + "/bus"},
                       environment_, log, pipe_fds[1]);
    ::close(log);
    ::close(pipe_fds[1]);
    std::string address;
    const auto give_up = Clock::now() + 10s;
    // The newline marks a complete address; one without it counts as a failed start.
    while (address.empty() || address.back() != '\n') {
        pollfd fd{pipe_fds[0], POLLIN, 0};
        // Polling in slices of 100 ms lets the deadline be looked at again while the daemon is
        // silent.
        if (Clock::now() >= give_up || ::poll(&fd, 1, 100) < 0) break;
        char c = 0;
        if ((fd.revents & POLLIN) != 0 && ::read(pipe_fds[0], &c, 1) == 1) address += c;
        // A hangup can arrive with bytes still in the pipe, so reading goes on until POLLIN is
        // gone. The hangup shows only because this process closed its own write end above.
        if ((fd.revents & POLLHUP) != 0 && (fd.revents & POLLIN) == 0) break;
    }
    ::close(pipe_fds[0]);
    if (address.empty() || address.back() != '\n')
        throw std::runtime_error("the D-Bus session bus did not start");
    address.pop_back();
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
}

void OrcaDesktop::start_accessibility_bus() {
    const int log = open_log(log_file("at-spi-bus-launcher"));
    accessibility_bus_.start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                             environment_, log);
    ::close(log);
    const bool up = wait_until(
        [&] {
            const auto answer = window_test::run_command(
                {"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"},
                5s, environment_);
            // dbus-send exits with 0 only after a reply, so this shows that the launcher answers,
            // not merely that it runs.
            return answer.status.exited && answer.status.code == 0;
        },
        15s);
    if (!up) throw std::runtime_error("the accessibility bus did not start");
}

void OrcaDesktop::start_speech_dispatcher() {
    const std::string configuration = directory_ + "/speechd";
    std::filesystem::create_directories(configuration + "/modules");
    // The stream is a temporary, closed at the end of the statement, so the file is fully written
    // before speech-dispatcher starts and reads it.
    std::ofstream(configuration + "/speechd.conf")
        << "CommunicationMethod \"unix_socket\"\n"
        << "SocketPath \"" << directory_ << "/speechd.sock\"\n"
        << "Timeout 0\n"
        << "LogLevel 3\n"
        << "LogDir \"" << directory_ << "/log\"\n"
        << "DefaultLanguage \"en\"\n"
        << "AudioOutputMethod \"libao\"\n"
        << "AddModule \"record\" \"sd_generic\" \"record.conf\"\n"
        << "DefaultModule record\n";
    // The generic module runs the command through the shell with the text in single quotes,
    // and stops it with a signal: stopped early, an utterance was cut. Messages go whole.
    std::ofstream(configuration + "/modules/record.conf")
        << "GenericExecuteSynth \"" DEEPVAULTS_READER_HARNESS "/record_speech.sh " << speech_file_
        << " " << kWordsPerMinute << " \\'$DATA\\'\"\n"
        << "GenericMaxChunkLength 100000\n"
        << "GenericDelimiters \"\\x01\"\n"
        << "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
        << "AddVoice \"en\" \"MALE1\" \"en-us\"\n"
        << "DefaultVoice \"en-us\"\n";
    const int log = open_log(log_file("speech-dispatcher.out"));
    speech_dispatcher_.start(
        {"speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", configuration,
         "--communication-method", "unix_socket", "--socket-path", directory_ + "/speechd.sock",
         "--pid-file", directory_ + "/speechd.pid", "--log-dir", directory_ + "/log"},
        environment_, log);
    ::close(log);
    if (!wait_until([&] { return std::filesystem::exists(directory_ + "/speechd.sock"); }, 15s))
        throw std::runtime_error("speech-dispatcher did not start");
}

void OrcaDesktop::start_orca() {
    const int log = open_log(log_file("orca"));
    orca_.start({"orca", "--replace", "--user-prefs", directory_ + "/orca"}, environment_, log);
    ::close(log);
    // Orca says so once it is on.
    const bool on = wait_until(
        [&] {
            for (const Utterance& utterance : speech()) {
                if (spoken_words(utterance.text).find(" screen reader on ") != std::string::npos)
                    return true;
            }
            // An Orca that has exited ends the wait at once instead of using up the 60 s; the
            // check below then tells the two outcomes apart.
            return !orca_.running();
        },
        60s);
    if (!on || !orca_.running()) throw std::runtime_error("Orca did not start");
}

void OrcaDesktop::join() const {
    for (const std::string& variable : environment_) {
        // Split at the first equals sign, since values may hold more:
        // "DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/x" gives the value "unix:path=/tmp/x".
        const std::size_t equals = variable.find('=');
        ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

std::vector<Utterance> OrcaDesktop::speech() const {
    // The rate must be the one written into record.conf for the recorder. The file is read anew on
    // each call, so polling sees new utterances.
    return read_speech(speech_file_, kWordsPerMinute);
}

}  // namespace reader_test
