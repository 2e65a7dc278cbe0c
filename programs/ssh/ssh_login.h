#pragma once

// What deepvaults-ssh makes of a login to the shared account: the game to run, with each player's
// game kept in a folder of its own found by the key they logged in with, or the usage for a
// command it does not know. Pure, so that every case is a line of a table test; ssh_main.cpp
// reads the environment and runs the answer.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "programs/ssh/ssh_mosh.h"

namespace programs::ssh {

// deepvaults-terminal with these arguments (after its name).
struct GameToPlay {
    std::vector<std::string> arguments;
    // The arguments name the player's own state folder. Without it the game is not kept: it
    // keeps nothing anywhere (--not-kept), so that nothing of it is left when it is killed.
    bool kept = false;
    // mosh asked for its server: the game runs under mosh-server, with these of its options.
    std::optional<MoshRequest> mosh;
    // One line to say before the game (without a line break), or nothing.
    std::string notice;
};

// A command that is none of the game's: this line on standard error, and kRefusalStatus.
struct Refusal {
    std::string usage;
};

inline constexpr int kRefusalStatus = 2;

using LoginAnswer = std::variant<GameToPlay, Refusal>;

// The fingerprint ("SHA256:...") of the key of the first "publickey TYPE BASE64" line of sshd's
// record of how the user logged in (the file SSH_USER_AUTH names under ExposeAuthInfo). Nothing
// when no key was used (a password, keyboard-interactive) or the line is not a key.
std::optional<std::string> login_key_fingerprint(std::string_view auth_record);

// A fingerprint made a folder name: letters, digits, '-' and '_' only, so that it never leaves
// the players' folder. Base64's '+' and '/' become '-' and '_' (one name for one key), anything
// else '_': "SHA256:ab+/c" is "SHA256_ab-_c".
std::string folder_name(std::string_view fingerprint);

// `command`: what the player typed after the host name (SSH_ORIGINAL_COMMAND; nothing for a
// plain login): nothing for the cell screen, the words "screen-reader" and "new" for the line
// mode and a new game (in place of the kept one), in any order, each once; or mosh's request for
// its server (see mosh_request), with those words after its "--". `auth_record`: the record's text,
// nothing when sshd gave none. `players_folder`: where each key's folder is made; empty when there
// is none.
LoginAnswer answer_login(std::optional<std::string_view> command,
                         std::optional<std::string_view> auth_record,
                         std::string_view players_folder);

}  // namespace programs::ssh
