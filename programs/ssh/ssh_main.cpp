// The entry point of a shared SSH account (sshd's ForceCommand): each player's game is kept in a
// folder of its own, found by the key they logged in with, and the command typed after the host
// name chooses the mode; mosh's request for its server runs the game under mosh-server. It runs
// deepvaults-terminal from its own folder (and Debian's mosh-server), never through a shell or
// PATH, with an environment of its own making; nothing else can be reached through it.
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

#include "keeper/state_files.h"
#include "programs/program_options.h"
#include "programs/ssh/ssh_environment.h"
#include "programs/ssh/ssh_login.h"

namespace {

constexpr char kMoshPortsOption[] = "--mosh-ports";
constexpr programs::ProgramOption kOptions[] = {
    {kMoshPortsOption,
     "the UDP ports mosh-server may take for mosh's players, as PORT or PORT:PORT2, whatever the "
     "client asks (by default the client's -p, else mosh's 60000:61000)",
     "PORTS"},
};

constexpr programs::ProgramDescription kProgram = {
    "deepvaults-ssh",
    "Deepvaults Of Morrowgrim for a shared SSH account (sshd's ForceCommand): each player's game "
    "kept by the key they logged in with.",
    kOptions};

// Debian's, by its full path.
constexpr char kMoshServer[] = "/usr/bin/mosh-server";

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

int cannot_start(const std::string& program) {
    std::fprintf(stderr, "deepvaults-ssh: cannot start %s: %s.\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}

bool port_range(const std::string& ports) {
    const auto request = programs::ssh::mosh_request("mosh-server new -c 8 -p " + ports);
    return request && request->ports == ports;
}

// Runs `words` (a program by its full path and its arguments) in place of this program.
int run(std::vector<std::string> words, std::vector<std::string> environment) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    return cannot_start(words[0]);
}

}  // namespace

int main(int argc, char** argv) {
    programs::CommandLine command_line;
    if (const auto status = programs::answer_command_line(kProgram, argc, argv, command_line))
        return *status;

    std::string players = keeper::state_files::default_folder();
    if (!players.empty()) players += "/players";
    auto answer = programs::ssh::answer_login(original_command(), auth_record(), players);
    if (const auto* refusal = std::get_if<programs::ssh::Refusal>(&answer)) {
        std::fprintf(stderr, "deepvaults-ssh: %s\n", refusal->usage.c_str());
        return programs::ssh::kRefusalStatus;
    }
    auto& game = std::get<programs::ssh::GameToPlay>(answer);
    const std::string program = game_program();
    if (program.empty()) return cannot_start("deepvaults-terminal");
    if (!game.notice.empty()) std::fprintf(stderr, "%s\n", game.notice.c_str());
    const auto lookup = [](const char* name) { return std::getenv(name); };
    std::vector<std::string> words = {program};
    words.insert(words.end(), game.arguments.begin(), game.arguments.end());
    if (!game.mosh) return run(std::move(words), programs::ssh::game_environment(lookup));

    // mosh-server, which ends this login at once and runs the game on its own: "--" and the game.
    const auto host_ports = command_line.value_of(kMoshPortsOption);
    if (host_ports && !port_range(*host_ports)) {
        std::fprintf(stderr, "deepvaults-ssh: %s %s is no port or range of ports.\n",
                     kMoshPortsOption, host_ports->c_str());
        return 1;
    }
    const auto ports = host_ports ? host_ports : game.mosh->ports;
    std::vector<std::string> mosh = {kMoshServer, "new", "-s", "-c", game.mosh->colors};
    if (ports) mosh.insert(mosh.end(), {"-p", *ports});
    mosh.emplace_back("--");
    mosh.insert(mosh.end(), words.begin(), words.end());
    return run(std::move(mosh), programs::ssh::mosh_server_environment(lookup));
}
