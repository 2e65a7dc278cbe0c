#pragma once

// Debian's sshd for a test: a server of the test's own on a free loopback port, with its own host
// key and player keys in a folder under /tmp, and the lines of docs/hosting-ssh/sshd_config.example
// as a host writes them. Either every key logs in to the shared account, the account the test runs
// as, through an authorized_keys of the server's own; or each key logs in to an account of its
// own, whose home holds its authorized_keys as sshd looks for them by default. Every session ends
// with the server.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace ssh_test {

class SshServer {
  public:
    // `host_lines` come before the example's lines: sshd takes the first value it reads, so they
    // win over the example's (a shorter ClientAliveInterval for a test). Each of `changed_lines`
    // replaces a line of the example's (one in its Match block, which no host line overrides).
    using ChangedLine = std::pair<std::string, std::string>;
    explicit SshServer(const std::vector<std::string>& host_lines = {}, int player_keys = 1,
                       const std::vector<ChangedLine>& changed_lines = {});
    // Key i logs in to accounts[i], which the test has made, running the game it names.
    struct OwnAccounts {
        std::vector<std::string> accounts;
    };
    explicit SshServer(const OwnAccounts& own);
    // Stops sshd and every session it started.
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // A /bin/sh command: the real ssh client, a terminal asked for (-tt), logging in with
    // player key `key` and typing `command` after the host name (none when empty).
    std::string ssh_command(int key, const std::string& command = "") const;
    // The same, without a terminal, for a command that only answers.
    std::string ssh_command_without_terminal(int key, const std::string& command) const;
    // The ssh client and its options for key `key`, without the login (for mosh's --ssh).
    std::string ssh_client(int key) const;
    // The login key `key` logs in to: "ACCOUNT@127.0.0.1".
    std::string login(int key) const;

    // The public key of player key `key`, for an account's authorized_keys.
    std::string public_key_file(int key) const;
    // deepvaults-terminal where every account may run it.
    std::string terminal_program() const { return folder_ + "/bin/deepvaults-terminal"; }

    // The key's fingerprint as ssh-keygen -l prints it.
    const std::string& fingerprint(int key) const { return fingerprints_.at(key); }
    // The shared account's $XDG_STATE_HOME, and the players' folders in it.
    std::string state_home() const { return folder_ + "/state"; }
    std::string players_folder() const { return state_home() + "/deepvaults/players"; }
    // Where the game of the player with this key is kept.
    std::string player_folder(int key) const;

    // The deepvaults-terminal processes of the server's sessions.
    std::vector<pid_t> games() const;
    // sshd's own log so far (-e).
    std::string log() const;

  private:
    void make_keys(int player_keys);
    void start(const std::vector<std::string>& host_lines,
               const std::vector<ChangedLine>& changed_lines);
    std::string login_of(int key) const;

    std::string folder_;
    std::vector<std::string> own_accounts_;  // empty: every key logs in to the shared account
    std::vector<std::string> fingerprints_;
    int port_ = 0;
    pid_t sshd_ = 0;
};

// The room of the saved game in the file `path`, or -1 when it holds none.
int saved_room(const std::string& path);
// The room of the game kept in the state folder `folder`, or -1 when none is.
int kept_room(const std::string& folder);

// The pid the lock of the state folder `folder` names, 0 when none does.
pid_t keeper_of(const std::string& folder);

// The process's parent, 0 when it is gone.
pid_t parent_of(pid_t pid);
// The program the process runs, by its full path; empty when it is gone.
std::string executable_of(pid_t pid);

// Whether the process still runs (a zombie has ended).
bool running(pid_t pid);
// Waits until the process has ended; false if it still runs after 15 s.
bool wait_gone(pid_t pid);

}  // namespace ssh_test
