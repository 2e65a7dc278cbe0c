/*
 * Takes a mosh client's command apart and accepts it only with its options in one fixed order.
 * mosh_request unquotes the text with shell_words, then walks the words with one index that each
 * accepted option moves past itself; what is left must be "--" and at least one word. The small
 * checks bound what each value may hold. Any failure gives nothing, not a partly filled request.
 */
#include "programs/ssh/ssh_mosh.h"

#include <algorithm>
#include <array>

namespace programs::ssh {

namespace {

// The variables mosh's client sends with -l, as its own list names them.
constexpr std::array<std::string_view, 15> kLocaleNames = {
    "LANG",       "LANGUAGE",     "LC_CTYPE",       "LC_NUMERIC",        "LC_TIME",
    "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",          "LC_NAME",
    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LC_ALL"};
constexpr std::size_t kMostWords = 64;

// The characters that may stand outside quotes. Those with a meaning to a shell, such as '$', '*',
// ';' and the double quote, are left out, so shell_words refuses them there.
bool plain(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("_.:=,@/+-%").find(c) != std::string_view::npos;
}

// The words of a command as sh reads them, for the quoting mosh writes ('...', and \' between
// quoted parts) and plain words; nothing for anything a shell would read in another way.
std::optional<std::vector<std::string>> shell_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        std::string word;
        // Pieces that touch join into one word: 'it'\''s' adds "it", then the quote, then "s", and
        // gives it's. An empty pair of quotes gives an empty word, which is kept.
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            const char c = text[at];
            if (c == '\'') {
                const std::size_t end = text.find('\'', at + 1);
                if (end == std::string_view::npos) return std::nullopt;
                word.append(text.substr(at + 1, end - at - 1));
                at = end + 1;
            } else if (c == '\\' && at + 1 < text.size() && text[at + 1] == '\'') {
                word += '\'';
                at += 2;
            } else if (plain(c)) {
                word += c;
                ++at;
            } else {
                return std::nullopt;
            }
        }
        words.push_back(std::move(word));
        // Counted after the word is added: 64 words pass, the 65th refuses the whole command.
        if (words.size() > kMostWords) return std::nullopt;
    }
    return words;
}

bool digits(std::string_view text, std::size_t longest) {
    return !text.empty() && text.size() <= longest &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ssh_main.cpp checks its own --mosh-ports value through mosh_request, so a change here changes
// what that option takes. "60000:" fails on its empty half, and "1:2:3" because "2:3" is not all
// digits.
bool port_range(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return digits(text, 5);
    return digits(text.substr(0, colon), 5) && digits(text.substr(colon + 1), 5);
}

bool address(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '.' || c == ':' || c == '%' || c == '-';
    });
}

// Bytes from 0x80 up pass, so UTF-8 values do too; the cast keeps them from comparing as negative
// where char is signed.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

}  // namespace

std::optional<MoshRequest> mosh_request(std::string_view command) {
    if (command.size() > kLongestMoshRequest) return std::nullopt;
    const auto words = shell_words(command);
    if (!words || words->size() < 4) return std::nullopt;
    const std::vector<std::string>& w = *words;
    if (w[0] != "mosh-server" || w[1] != "new" || w[2] != "-c" || !digits(w[3], 8))
        return std::nullopt;
    MoshRequest request;
    request.colors = w[3];
    std::size_t at = 4;
    // True only when a value follows the option. A lone "-p" at the end is therefore not taken,
    // and fails below where "--" is expected.
    const auto next_is = [&](std::string_view option) {
        return at + 1 < w.size() && w[at] == option;
    };
    if (at < w.size() && w[at] == "-s") {
        ++at;
    } else if (next_is("-i")) {
        // The address is checked but not stored: MoshRequest has no place for it, nor for "-s" or
        // the locale.
        if (!address(w[at + 1])) return std::nullopt;
        at += 2;
    }
    if (next_is("-p")) {
        if (!port_range(w[at + 1])) return std::nullopt;
        request.ports = w[at + 1];
        at += 2;
    }
    std::vector<std::string_view> locale_given;
    while (next_is("-l")) {
        const std::string& assignment = w[at + 1];
        // Without a '=' the name is the whole assignment, and the equal sizes refuse it. "LANG=C"
        // gives the name "LANG", 4 characters of 6.
        const std::string_view name = std::string_view(assignment).substr(0, assignment.find('='));
        if (name.size() == assignment.size() || !printable(assignment) ||
            std::find(kLocaleNames.begin(), kLocaleNames.end(), name) == kLocaleNames.end() ||
            std::find(locale_given.begin(), locale_given.end(), name) != locale_given.end())
            return std::nullopt;
        locale_given.push_back(name);
        at += 2;
    }
    if (at < w.size()) {
        if (w[at] != "--") return std::nullopt;
        request.words.assign(w.begin() + static_cast<std::ptrdiff_t>(at) + 1, w.end());
        if (request.words.empty()) return std::nullopt;
    }
    return request;
}

}  // namespace programs::ssh
