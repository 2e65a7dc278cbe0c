// The entry point of a shared SSH account (sshd's ForceCommand): each player's game is kept in a
// folder of its own, found by the key they logged in with, and the command typed after the host
// name chooses the mode. It runs deepvaults-terminal from its own folder, never through a shell
// or PATH; nothing else can be reached through it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/file_keeper.h"
#include "main/program_options.h"
#include "main/ssh_login.h"

namespace {

constexpr deepvaults::ProgramDescription kProgram = {
    "deepvaults-ssh",
    "Deepvaults Of Morrowgrim for a shared SSH account (sshd's ForceCommand): each player's game "
    "kept by the key they logged in with.",
    {}};

// Far more than any auth record of a few keys; a larger one is no record of sshd's.
constexpr std::streamsize kLargestRecord = 1 << 16;

std::optional<std::string> auth_record() {
    const char* path = std::getenv("SSH_USER_AUTH");
    if (path == nullptr || *path == '\0') return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(kLargestRecord), '\0');
    in.read(text.data(), kLargestRecord);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::string_view> original_command() {
    const char* command = std::getenv("SSH_ORIGINAL_COMMAND");
    if (command == nullptr) return std::nullopt;
    return std::string_view(command);
}

// deepvaults-terminal beside this program, as installed and as built.
std::string game_program() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / "deepvaults-terminal").string();
}

std::vector<char*> argv_of(const std::string& program, std::vector<std::string>& arguments) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

int cannot_start(const std::string& program) {
    std::fprintf(stderr, "deepvaults-ssh: cannot start %s: %s.\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}

pid_t game_pid = 0;

void pass_on(int signal_number) {
    if (game_pid > 0) ::kill(game_pid, signal_number);
}

// A game that is not kept: it keeps in a folder of this login's own, which goes when it ends.
// The terminal's signals reach the game itself (the same process group), so this one waits
// through them; SIGTERM sent to this process alone is passed on.
int play_unkept(const std::string& program, std::vector<std::string> arguments) {
    char pattern[] = "/tmp/deepvaults-keyless-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "deepvaults-ssh: cannot make a folder in /tmp: %s.\n",
                     std::strerror(errno));
        return 1;
    }
    const std::string folder = pattern;
    arguments.emplace_back("--state-dir");
    arguments.push_back(folder + "/game");
    const std::vector<char*> argv = argv_of(program, arguments);

    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &before);
    game_pid = ::fork();
    if (game_pid == 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        ::execv(argv[0], argv.data());
        cannot_start(program);
        _exit(127);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP})
        sigaction(signal_number, &ignore, nullptr);
    struct sigaction forward {};
    forward.sa_handler = pass_on;
    sigaction(SIGTERM, &forward, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);

    int status = 0;
    if (game_pid < 0) {
        status = W_EXITCODE(cannot_start(program), 0);
    } else {
        while (::waitpid(game_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (WIFSIGNALED(status)) {
        // Ends as the game did, so that whoever waits sees the same.
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    deepvaults::CommandLine command_line;
    if (const auto status = deepvaults::answer_command_line(kProgram, argc, argv, command_line))
        return *status;

    std::string players = deepvaults::default_state_folder();
    if (!players.empty()) players += "/players";
    auto answer = deepvaults::ssh::answer_login(original_command(), auth_record(), players);
    if (const auto* refusal = std::get_if<deepvaults::ssh::Refusal>(&answer)) {
        std::fprintf(stderr, "deepvaults-ssh: %s\n", refusal->usage.c_str());
        return deepvaults::ssh::kRefusalStatus;
    }
    auto& game = std::get<deepvaults::ssh::GameToPlay>(answer);
    const std::string program = game_program();
    if (program.empty()) return cannot_start("deepvaults-terminal");
    if (!game.notice.empty()) std::fprintf(stderr, "%s\n", game.notice.c_str());
    if (!game.kept) return play_unkept(program, std::move(game.arguments));
    const std::vector<char*> game_argv = argv_of(program, game.arguments);
    ::execv(game_argv[0], game_argv.data());
    return cannot_start(program);
}
