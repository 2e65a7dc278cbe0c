/*
 * Turns the command typed at login and sshd's auth record into either the game's arguments or a
 * usage refusal. answer_login lets mosh_request try the command first and splits it at white space
 * only when that gives nothing, so both ways in share one check of the words. The key's
 * fingerprint, made a folder name, then decides between a kept game with a state folder and one
 * that is not kept.
 */
#include "programs/ssh/ssh_login.h"

#include <algorithm>

#include "programs/ssh/ssh_fingerprint.h"
#include "programs/terminal_options.h"

namespace programs::ssh {

namespace {

constexpr std::string_view kScreenReaderWord = "screen-reader";
constexpr std::string_view kNewWord = "new";

constexpr char kUsage[] =
    "usage: ssh -t HOST [screen-reader] [new] (nothing: the game; screen-reader: its line mode "
    "for screen readers; new: a new game in place of the kept one), or the same after mosh HOST --";

constexpr char kKeylessNotice[] =
    "You logged in without an SSH key: this game is not kept if the connection drops (log in "
    "with a key to keep it).";
constexpr char kNoFolderNotice[] =
    "This account has no home folder for kept games: this game is not kept if the connection "
    "drops.";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The words are views into `text`, which must outlive them. Trailing white space leaves `end`
// equal to `at`, so no empty word is added.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_space(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !is_space(text[end])) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

std::optional<std::string> login_key_fingerprint(std::string_view auth_record) {
    std::size_t at = 0;
    while (at < auth_record.size()) {
        std::size_t end = auth_record.find('\n', at);
        // A last line without a line break ends at the text's end; `at` then passes the size and
        // the loop stops.
        if (end == std::string_view::npos) end = auth_record.size();
        const auto words = words_of(auth_record.substr(at, end - at));
        at = end + 1;
        // "publickey ssh-ed25519 AAAA...": the blob starts with its own type's name, so a line
        // whose blob does not is no key.
        if (words.size() < 3 || words[0] != "publickey") continue;
        const auto blob = from_base64(words[2]);
        // Makes sure that the four length bytes and the name are there before they are read:
        // "ssh-ed25519" has 11 letters, so its blob needs at least 15 bytes.
        if (!blob || blob->size() < 4 + words[1].size()) continue;
        // The length is stored high byte first: 0, 0, 0, 11 gives 11. Without the unsigned cast, a
        // byte from 0x80 up could turn negative and spoil the sum.
        const std::size_t name_length = std::size_t{static_cast<unsigned char>((*blob)[0])} << 24 |
                                        std::size_t{static_cast<unsigned char>((*blob)[1])} << 16 |
                                        std::size_t{static_cast<unsigned char>((*blob)[2])} << 8 |
                                        std::size_t{static_cast<unsigned char>((*blob)[3])};
        if (name_length != words[1].size() || blob->compare(4, name_length, words[1]) != 0)
            continue;
        return fingerprint_of_key(words[2]);
    }
    return std::nullopt;
}

std::string folder_name(std::string_view fingerprint) {
    std::string name;
    for (const char c : fingerprint) {
        const bool kept_as_is = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += kept_as_is ? c : c == '+' ? '-' : '_';
    }
    return name;
}

LoginAnswer answer_login(std::optional<std::string_view> command,
                         std::optional<std::string_view> auth_record,
                         std::string_view players_folder) {
    bool screen_reader = false;
    bool new_game = false;
    auto mosh = mosh_request(command.value_or(""));
    std::vector<std::string_view> words;
    if (mosh) {
        words.assign(mosh->words.begin(), mosh->words.end());
    } else {
        // A command that starts like mosh's but is not in its accepted form lands here too, and
        // its first word, "mosh-server", is then refused.
        words = words_of(command.value_or(""));
    }
    for (const std::string_view word : words) {
        // An unknown word also binds to new_game, but is refused before the flag is set. In "new
        // new" the second word finds its flag already true and is refused.
        bool& chosen = word == kScreenReaderWord ? screen_reader : new_game;
        if ((word != kScreenReaderWord && word != kNewWord) || chosen) return Refusal{kUsage};
        chosen = true;
    }

    GameToPlay game;
    // `words` may hold views into mosh's strings, so the move waits until the loop has read them.
    game.mosh = std::move(mosh);
    // A terminal too small for the cells is told of screen-reader (the line mode ignores it).
    game.arguments.emplace_back(kViaSshOption);
    if (screen_reader) game.arguments.emplace_back(kScreenReaderOption);
    const auto fingerprint = login_key_fingerprint(auth_record.value_or(""));
    // Here "new" is accepted but adds no argument. Without a key the keyless notice is given,
    // whether or not there is a folder.
    if (!fingerprint || players_folder.empty()) {
        game.notice = fingerprint ? kNoFolderNotice : kKeylessNotice;
        game.arguments.emplace_back(kNotKeptOption);
    } else {
        // One game a key at a time: the running one is taken over (and kept) first; the new
        // one is then the key's kept game, the old one set aside.
        if (new_game) game.arguments.emplace_back(kNewInPlaceOption);
        game.arguments.emplace_back(kStateDirOption);
        game.arguments.push_back(std::string(players_folder) + "/" + folder_name(*fingerprint));
        game.kept = true;
    }
    return game;
}

}  // namespace programs::ssh
