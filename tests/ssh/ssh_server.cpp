/*
 * Runs a throwaway sshd on a loopback port for the tests, builds the client commands that log in
 * to it, and reads back what its players' games leave behind. A constructor makes the folder and
 * keys first, because the config, log and key paths all derive from folder_; start() then writes
 * the config and returns once sshd logs that it listens. An empty own_accounts_ means one shared
 * account, and this choice decides the config, the login name and the program games() looks for.
 * Processes are followed through /proc, from the listener down to the games. The destructor ends
 * them before it deletes the folder.
 */
#include "ssh_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "programs/ssh/ssh_login.h"
#include "tmux_session.h"
#include "world/saved_game.h"

namespace ssh_test {

namespace {

using namespace std::chrono_literals;
using terminal_test::run_program;
using terminal_test::shell_quoted;

// A file that cannot be opened reads as empty text rather than an error; log() depends on this
// before sshd has made its log, and keeper_of() where there is no lock.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the one place `from` stands in `text`; the example has changed if it is not there.
void put_in(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("the example config lacks " + from);
    text.replace(at, from.size(), to);
}

// A loopback port nobody listens on now. sshd cannot be given port 0, so another program may
// take it before sshd binds it: start() sees that in sshd's log.
int free_port() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port field is still zero, so bind lets the kernel choose a free port and getsockname
    // reads back which one it chose.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(socket);
    return ntohs(address.sin_port);
}

// The kernel lists children per thread, so each task of the process is read. A process that has
// already ended yields an empty list through the error code.
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "children");
        for (pid_t child; in >> child;) children.push_back(child);
    }
    return children;
}

}  // namespace

pid_t parent_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The name in parentheses may itself hold spaces or brackets, so fields are counted from the
    // last ')'. From "42 (a) b) S 7" the rest is "S 7", giving parent 7.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return 0;
    std::istringstream rest(line.substr(name_end + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Empty when the process is gone or its link cannot be read, so it then matches no program path.
std::string executable_of(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// Gives -1 both for a missing file and for one that does not parse as a saved game.
int saved_room(const std::string& path) {
    if (!std::filesystem::exists(path)) return -1;
    const auto kept = deepvaults::parse_saved_game(file_text(path));
    return kept ? kept->room : -1;
}

int kept_room(const std::string& folder) {
    return saved_room(folder + "/game");
}

bool running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
    // The state letter stands two past the bracket, as in ") S". A zombie counts as ended: a
    // killed child keeps its /proc entry until its parent reaps it, and waiting for that could
    // last forever.
    const char state = line[name_end + 2];
    return state != 'Z' && state != 'X';
}

// Polls 1500 times at 10 ms, so it gives up after about 15 s. A pid that does not exist counts as
// gone at once.
bool wait_gone(pid_t pid) {
    for (int tries = 0; tries < 1500; ++tries) {
        if (!running(pid)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The lock file is taken to begin with the holder's pid; a missing or empty one gives 0, which
// callers must not pass to kill.
pid_t keeper_of(const std::string& folder) {
    std::istringstream record(file_text(folder + "/lock"));
    pid_t pid = 0;
    record >> pid;
    return pid;
}

SshServer::SshServer(const std::vector<std::string>& host_lines, int player_keys,
                     const std::vector<ChangedLine>& changed_lines) {
    make_keys(player_keys);
    std::string authorized;
    for (int key = 0; key < player_keys; ++key) authorized += file_text(public_key_file(key));
    // The temporary stream closes at the end of this statement, so the keys are on disk before
    // sshd starts.
    std::ofstream(folder_ + "/authorized_keys") << authorized;
    start(host_lines, changed_lines);
}

SshServer::SshServer(const OwnAccounts& own) : own_accounts_(own.accounts) {
    make_keys(static_cast<int>(own_accounts_.size()));
    // The game where the accounts may run it: the build's folders may be the builder's alone.
    std::filesystem::create_directory(folder_ + "/bin");
    // mkdtemp leaves the folder open to its owner alone. Mode 0711 lets the other accounts pass
    // through to bin without listing the folder, and 0755 lets them run the copy.
    std::filesystem::copy_file(DEEPVAULTS_TERMINAL_PROGRAM, terminal_program());
    ::chmod(folder_.c_str(), 0711);
    ::chmod((folder_ + "/bin").c_str(), 0755);
    ::chmod(terminal_program().c_str(), 0755);
    start({}, {});
}

void SshServer::make_keys(int player_keys) {
    // An array rather than a literal, because mkdtemp writes the chosen name over the X's.
    char pattern[] = "/tmp/deepvaults-sshd-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make sshd's folder");
    folder_ = pattern;
    int status = -1;
    run_program(
        {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", folder_ + "/host_key"},
        &status);
    if (status != 0) throw std::runtime_error("ssh-keygen failed for the host key");
    for (int key = 0; key < player_keys; ++key) {
        const std::string path = folder_ + "/player" + std::to_string(key);
        run_program({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", path}, &status);
        if (status != 0) throw std::runtime_error("ssh-keygen failed for a player key");
        // The listing reads like "256 SHA256:abc ...": the first word is the key's length and the
        // second the fingerprint, kept at the same index as its key.
        std::istringstream listed(run_program({"ssh-keygen", "-lf", path + ".pub"}));
        std::string bits, fingerprint;
        listed >> bits >> fingerprint;
        fingerprints_.push_back(fingerprint);
    }
    // sshd's privilege separation wants its empty folder, which a service would have made.
    ::mkdir("/run/sshd", 0755);
}

std::string SshServer::public_key_file(int key) const {
    return folder_ + "/player" + std::to_string(key) + ".pub";
}

namespace {

std::string account_name() {
    const passwd* account = ::getpwuid(::geteuid());
    if (account == nullptr) throw std::runtime_error("the test's account has no name");
    return account->pw_name;
}

// Every process under `pid`, children before their own children.
std::vector<pid_t> descendants_of(pid_t pid) {
    std::vector<pid_t> found = children_of(pid);
    // Indexed because push_back may move the vector while it is walked. If 10 has children 11 and
    // 12, and 11 has 13, the result is 11, 12, 13; 10 itself is left out.
    for (std::size_t at = 0; at < found.size(); ++at) {
        for (const pid_t child : children_of(found[at])) found.push_back(child);
    }
    return found;
}

}  // namespace

void SshServer::start(const std::vector<std::string>& host_lines,
                      const std::vector<ChangedLine>& changed_lines) {
    // The shared account's lines as the host writes them, for this test's account and build.
    std::string example = file_text(DEEPVAULTS_SSHD_EXAMPLE);
    put_in(example, "Match User deepvaults", "Match User " + account_name());
    put_in(example, "ForceCommand /usr/games/deepvaults-ssh",
           "ForceCommand " + shell_quoted(DEEPVAULTS_SSH_PROGRAM));
    // Applied after the two replacements above, so a changed line must match the text as it stands
    // by then.
    for (const auto& [from, to] : changed_lines) put_in(example, from, to);
    const bool shared = own_accounts_.empty();
    const std::string config_path = folder_ + "/sshd_config";
    const std::string log_path = folder_ + "/sshd.log";
    for (int attempt = 1;; ++attempt) {
        port_ = free_port();
        std::ostringstream config;
        config << "Port " << port_ << "\nListenAddress 127.0.0.1\n"
               << "HostKey " << folder_ << "/host_key\n"
               << "PidFile none\n";
        // The accounts of their own log in as on any Debian host, through PAM (as Debian's
        // sshd_config asks), and find their keys in their homes, where sshd looks by default.
        if (!shared) config << "UsePAM yes\n";
        if (shared)
            config << "AuthorizedKeysFile " << folder_
                   << "/authorized_keys\n"
                   // The keys are under /tmp, which anyone may write to: StrictModes would refuse
                   // them.
                   << "StrictModes no\n"
                   << "PermitRootLogin prohibit-password\n"
                   << "UsePAM no\n"
                   << "SetEnv XDG_STATE_HOME=" << state_home() << "\n";
        // These must come before the example: a Match block runs to the next Match or the end of
        // the file, so lines added after it would apply to that one account only.
        for (const std::string& line : host_lines) config << line << "\n";
        config << example;
        std::ofstream(config_path) << config.str();

        sshd_ = ::fork();
        if (sshd_ < 0) throw std::runtime_error("fork failed");
        if (sshd_ == 0) {
            // Truncating drops the previous attempt's messages, so an old "Address already in use"
            // is not taken for this one's. With -D sshd stays in the foreground, keeping sshd_ the
            // listener's pid, and -e sends its messages to this file.
            const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int nothing = ::open("/dev/null", O_RDONLY);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            // sshd re-executes itself for each connection: it must be started by its full path.
            ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config_path.c_str(),
                    static_cast<char*>(nullptr));
            // _exit skips the test program's exit handlers and buffered output, which the forked
            // child shares a copy of.
            _exit(127);
        }
        const std::string listening =
            "Server listening on 127.0.0.1 port " + std::to_string(port_) + ".";
        // Ends early if sshd dies, since running() counts the unreaped child as gone; otherwise it
        // waits about 15 s.
        for (int tries = 0; tries < 1500 && running(sshd_); ++tries) {
            if (log().find(listening) != std::string::npos) return;
            std::this_thread::sleep_for(10ms);
        }
        ::kill(sshd_, SIGKILL);
        ::waitpid(sshd_, nullptr, 0);
        sshd_ = 0;
        // The one race free_port() leaves: another program took the port first.
        if (log().find("Address already in use") != std::string::npos && attempt < 5) continue;
        throw std::runtime_error("sshd did not start:\n" + log());
    }
}

SshServer::~SshServer() {
    // The sessions are listed before the listener is killed: once it is gone they get another
    // parent and can no longer be found from its pid.
    if (sshd_ > 0) {
        // The sessions outlive the listener: each is ended, which hangs up its game.
        const std::vector<pid_t> sessions = descendants_of(sshd_);
        ::kill(sshd_, SIGTERM);
        ::waitpid(sshd_, nullptr, 0);
        for (const pid_t pid : sessions) ::kill(pid, SIGTERM);
        for (const pid_t pid : sessions) {
            if (!wait_gone(pid)) ::kill(pid, SIGKILL);
        }
    }
    // A game under mosh-server outlives its login, beyond sshd's sessions: each one still
    // holding a player's folder is ended with its mosh-server.
    std::error_code ignored;
    for (const auto& player : std::filesystem::directory_iterator(players_folder(), ignored)) {
        const pid_t game = keeper_of(player.path().string());
        // A lock may outlast its game and the pid may since belong to another program, so the
        // executable is checked before any signal. The test for 0 matters too: kill(0) would
        // signal the test's own process group.
        if (game <= 0 || !running(game) ||
            executable_of(game) !=
                std::filesystem::weakly_canonical(DEEPVAULTS_TERMINAL_PROGRAM, ignored).string())
            continue;
        // Looked up while the game still runs, as its parent cannot be read after it ends.
        const pid_t mosh_server = parent_of(game);
        if (executable_of(mosh_server) == "/usr/bin/mosh-server") ::kill(mosh_server, SIGTERM);
        ::kill(game, SIGTERM);
        if (!wait_gone(game)) ::kill(game, SIGKILL);
    }
    std::filesystem::remove_all(folder_, ignored);
}

// Only the given key is offered, with no agent or user config, so the key index alone decides
// which player logs in. BatchMode makes a refused key fail instead of prompting. The text must
// begin with "ssh", as ssh_command() inserts after it.
std::string SshServer::ssh_client(int key) const {
    return "ssh -F /dev/null -e none -i " +
           shell_quoted(folder_ + "/player" + std::to_string(key)) + " -p " +
           std::to_string(port_) + " -o StrictHostKeyChecking=no -o UserKnownHostsFile=" +
           shell_quoted(folder_ + "/known_hosts") +
           " -o BatchMode=yes -o IdentitiesOnly=yes -o IdentityAgent=none -o LogLevel=ERROR";
}

std::string SshServer::login(int key) const {
    return login_of(key) + "@127.0.0.1";
}

std::string SshServer::ssh_command_without_terminal(int key, const std::string& command) const {
    std::string line = ssh_client(key) + " -- " + shell_quoted(login(key));
    // Quoted as one word for the local shell, so "screen-reader; id" reaches sshd whole instead of
    // running id here.
    if (!command.empty()) line += " " + shell_quoted(command);
    return line;
}

std::string SshServer::ssh_command(int key, const std::string& command) const {
    std::string line = ssh_command_without_terminal(key, command);
    // Position 3 is just after "ssh", giving "ssh -tt -F ...". The doubled t asks for a terminal
    // even when the client's own input is not one.
    line.insert(3, " -tt");
    return line;
}

std::string SshServer::login_of(int key) const {
    return own_accounts_.empty() ? account_name() : own_accounts_.at(key);
}

std::string SshServer::player_folder(int key) const {
    return players_folder() + "/" + programs::ssh::folder_name(fingerprint(key));
}

std::vector<pid_t> SshServer::games() const {
    std::error_code error;
    // /proc gives the resolved path of an executable, so the expected one is resolved as well; a
    // symlink in the build path would otherwise hide every game.
    const auto game = std::filesystem::weakly_canonical(
        own_accounts_.empty() ? std::string(DEEPVAULTS_TERMINAL_PROGRAM) : terminal_program(),
        error);
    std::vector<pid_t> games;
    for (const pid_t pid : descendants_of(sshd_)) {
        if (running(pid) && executable_of(pid) == game.string()) games.push_back(pid);
    }
    return games;
}

std::string SshServer::log() const {
    return file_text(folder_ + "/sshd.log");
}

}  // namespace ssh_test
