#include <cstdint>
#include <string>

#include "fuzz/checks/fuzz_checks.h"
#include "world/saved_game.h"

namespace deepvaults::fuzz {

namespace {

// The one call of the parser: what to change when it is given more (today's day, say).
std::optional<SavedGame> parsed(std::string_view text) {
    return parse_saved_game(text);
}

// The text with its last line made the right check line for what stands before it: a mutation
// then reaches the fields' checks, which a wrong check line would stop before them.
std::optional<std::string> signed_again(std::string_view text) {
    const auto at = text.rfind("\ncheck ");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view body = text.substr(0, at + 1);
    return std::string(body) + check_line_of(body);
}

// Days around the seeds' and today's on which a game read is looked at as a resume would.
constexpr std::int64_t kDaysLookedAt[] = {0, 19'000, 20'436, 99'999'999};

Finding check_one_text(std::string_view input) {
    const auto saved = parsed(input);
    if (!saved) return std::nullopt;
    // A resume's arithmetic on whatever was read: the sanitizers catch an overflow here.
    for (const std::int64_t today : kDaysLookedAt) {
        static_cast<void>(is_plausible(*saved, today, 0));
        static_cast<void>(is_plausible(*saved, today, 86'399.9));
    }
    const std::string written = to_text(*saved);
    const auto again = parsed(written);
    if (!again) return "to_text of a game read from a text is not read back: " + shown(written);
    if (*again != *saved) return "to_text gives back another game: " + shown(written);
    if (to_text(*again) != written)
        return "to_text writes the same game two ways: " + shown(written);
    return std::nullopt;
}

}  // namespace

Finding check_saved_game_text(std::string_view input) {
    if (Finding found = check_one_text(input)) return found;
    if (const auto resigned = signed_again(input)) return check_one_text(*resigned);
    return std::nullopt;
}

}  // namespace deepvaults::fuzz
