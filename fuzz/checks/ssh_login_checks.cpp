/*
 * Cuts a fuzz input into a command, an auth record and a players' folder, and checks the login
 * code's answer to them. The fingerprint, the folder name and the base64 round trip are checked
 * first, each by itself. The answer is then held against a separate reading of the command's
 * words: it must be a refusal exactly when those words are not valid. For a game to play, the
 * arguments go back through the terminal game's own command line reader, so what is judged is what
 * the game would understand. The first broken rule ends the check.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "fuzz/checks/fuzz_checks.h"
#include "programs/program_options.h"
#include "programs/ssh/ssh_fingerprint.h"
#include "programs/ssh/ssh_login.h"
#include "programs/ssh/ssh_mosh.h"
#include "programs/terminal_options.h"

namespace deepvaults::fuzz {

namespace {

constexpr std::string_view kPlayersFolder = "/var/games/deepvaults/players";

bool is_base64_digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// Neither a dot nor a slash is allowed, so a name can be neither ".." nor a path of several parts.
// An empty name fails as well, since it would mean the parent folder itself.
bool is_folder_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// The command's words as the usage tells them: each of "screen-reader" and "new" at most once,
// between blanks, and nothing else.
struct Asked {
    bool valid = true;
    bool screen_reader = false;
    bool new_game = false;
};

Asked asked_by_words(std::string_view command) {
    Asked asked;
    std::string word;
    const auto take = [&] {
        if (word.empty()) return;
        // An unknown word also lands on new_game, which does no harm: valid is then false for
        // good, and the two choices are read only when it is true. For "new new", the second word
        // finds its choice already made and makes the command invalid.
        bool& chosen = word == "screen-reader" ? asked.screen_reader : asked.new_game;
        if ((word != "screen-reader" && word != "new") || chosen) asked.valid = false;
        chosen = true;
        word.clear();
    };
    for (const char c : command) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            take();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to end it.
    take();
    return asked;
}

// Holds for empty text too, so callers that need at least one character test for that themselves.
bool all_of_chars(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// What mosh's request passes on holds only what its options may hold: the colours a number, the
// ports numbers, the words the player's, none with a blank or a quote left in it.
Finding check_mosh(const programs::ssh::MoshRequest& mosh) {
    constexpr std::string_view kDigits = "0123456789";
    if (mosh.colors.empty() || !all_of_chars(mosh.colors, kDigits))
        return "mosh colours that are no number: " + shown(mosh.colors);
    if (mosh.ports && (mosh.ports->empty() || !all_of_chars(*mosh.ports, ":0123456789")))
        return "mosh ports that are no numbers: " + shown(*mosh.ports);
    for (const std::string& word : mosh.words) {
        if (word.empty() || word.find_first_of(" \t\n'\"\\") != std::string::npos)
            return "a mosh word that is no word: " + shown(word);
    }
    return std::nullopt;
}

// The words asked for: a mosh request's after its "--", else the command's own.
Asked asked_by(std::string_view command) {
    const auto mosh = programs::ssh::mosh_request(command);
    if (!mosh) return asked_by_words(command);
    std::string words;
    // Joined with blanks, the words go through the same rules as a plain command. A blank inside a
    // word would split it here; check_mosh reports such a word when the game is played.
    for (const std::string& word : mosh->words) words += word + " ";
    return asked_by_words(words);
}

Finding check_fingerprint(const std::optional<std::string>& fingerprint) {
    if (!fingerprint) return std::nullopt;
    constexpr std::string_view kPrefix = "SHA256:";
    // The smaller size keeps substr from throwing on a text shorter than the prefix, which the
    // next test then rejects. A SHA-256 hash has 256 bits at 6 bits a digit, so 43 digits without
    // padding, and the whole text is 50 characters.
    const std::string_view digits =
        std::string_view(*fingerprint).substr(std::min(fingerprint->size(), kPrefix.size()));
    if (!fingerprint->starts_with(kPrefix) || digits.size() != 43 ||
        !std::all_of(digits.begin(), digits.end(), is_base64_digit))
        return "not a fingerprint: " + shown(*fingerprint);
    return std::nullopt;
}

Finding check_answer(const programs::ssh::LoginAnswer& answer, std::string_view command,
                     const std::optional<std::string>& fingerprint, std::string_view folder) {
    const Asked asked = asked_by(command);
    if (const auto* refusal = std::get_if<programs::ssh::Refusal>(&answer)) {
        if (asked.valid) return "a command of the game's own refused: " + shown(command);
        if (refusal->usage.empty()) return "a refusal without its usage";
        return std::nullopt;
    }
    const auto& game = std::get<programs::ssh::GameToPlay>(answer);
    if (!asked.valid) return "a command that is none of the game's played: " + shown(command);
    if (game.mosh) {
        if (auto finding = check_mosh(*game.mosh)) return finding;
    }

    // Only the game's own options, each once, read by the game as deepvaults-ssh meant them.
    std::vector<const char*> argv;
    for (const std::string& argument : game.arguments) argv.push_back(argument.c_str());
    const programs::CommandLine read =
        programs::read_command_line(programs::kTerminalProgram, argv);
    if (read.action != programs::CommandLine::Action::play) return "the game refuses its arguments";
    const auto given = [&](std::string_view option) {
        return std::count(game.arguments.begin(), game.arguments.end(), option);
    };
    for (const programs::ProgramOption& option : programs::kTerminalOptions)
        if (given(option.name) > 1) return "an option given twice: " + std::string(option.name);
    // Every argument has to show up as an entry read. A bare "--" would be accepted by the reader
    // but leave no entry, and so make the totals differ.
    if (read.chosen.size() + read.values.size() != game.arguments.size())
        return "an argument that is no option of the game's";
    // Both a key and a folder are needed to keep a game, and the option tests below follow this
    // flag. With "new" asked but no key it is false, so the option for a new game in place must be
    // absent.
    const bool kept = fingerprint && !folder.empty();
    // A new game takes the key's place (one game a key); a game kept nowhere is new anyway.
    if (!read.has(programs::kViaSshOption) ||
        read.has(programs::kScreenReaderOption) != asked.screen_reader ||
        read.has(programs::kNewGameOption) || read.has(programs::kNoTakeoverOption) ||
        read.has(programs::kNewInPlaceOption) != (kept && asked.new_game))
        return "the options are not the words asked: " + shown(command);

    // A kept game must have a state folder and no notice; one not kept must have the not-kept
    // option and a notice that is not empty.
    if (game.kept != kept || read.has(programs::kStateDirOption) != kept ||
        read.has(programs::kNotKeptOption) == kept || game.notice.empty() == !kept)
        return "kept without a key and a folder, or not kept with both";
    if (kept) {
        const std::string path = *read.value_of(programs::kStateDirOption);
        // The slash matters: without it a sibling such as "players2" would pass as being inside
        // "players".
        const std::string parent = std::string(folder) + "/";
        const std::string_view name =
            std::string_view(path).substr(std::min(path.size(), parent.size()));
        if (!path.starts_with(parent) || !is_folder_name(name) ||
            name != programs::ssh::folder_name(*fingerprint))
            return "a state folder outside the players' folder: " + shown(path);
    }
    return std::nullopt;
}

}  // namespace

Finding check_ssh_login(std::string_view input) {
    if (input.empty()) return std::nullopt;
    // Bits 1 and 2 give a command and a record, but bit 4 takes the folder away: 3 gives all
    // three, 7 leaves out the folder. Higher bits change nothing.
    const auto choice = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    const auto nul = input.find('\0');
    const std::string_view command = input.substr(0, nul);
    // Without a NUL the record is empty, which is not the same as absent: the second bit alone
    // decides whether the login is given one.
    const std::string_view record = nul == input.npos ? "" : input.substr(nul + 1);
    const bool has_command = choice & 1;
    const bool has_record = choice & 2;
    const std::string_view folder = choice & 4 ? "" : kPlayersFolder;

    const auto fingerprint = programs::ssh::login_key_fingerprint(has_record ? record : "");
    if (auto finding = check_fingerprint(fingerprint)) return finding;
    // Any text at all makes a name that stays in the folder, one character for one.
    const std::string name = programs::ssh::folder_name(record);
    // An empty record gives an empty name, which is_folder_name refuses, so only the length is
    // checked then.
    if (name.size() != record.size() || (!record.empty() && !is_folder_name(name)))
        return "a folder name with a character it may not have: " + shown(name);
    // What is written as base64 comes back as it was, padded or not.
    for (const bool padded : {false, true}) {
        if (programs::ssh::from_base64(programs::ssh::base64(record, padded)) != record)
            return "base64 does not come back: " + shown(record);
    }

    const auto answer =
        programs::ssh::answer_login(has_command ? std::optional(command) : std::nullopt,
                                    has_record ? std::optional(record) : std::nullopt, folder);
    // A login without a command is judged as an empty one, which is valid and asks for nothing, so
    // it must lead to a game.
    return check_answer(answer, has_command ? command : "", fingerprint, folder);
}

}  // namespace deepvaults::fuzz
