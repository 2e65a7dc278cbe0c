#include "fuzz/checks/fuzz_checks.h"
#include "world/saved_game.h"

namespace deepvaults::fuzz {

namespace {

// The one call of the parser: what to change when it is given more (today's day, say).
std::optional<SavedGame> parsed(std::string_view text) {
    return parse_saved_game(text);
}

}  // namespace

Finding check_saved_game_text(std::string_view input) {
    const auto saved = parsed(input);
    if (!saved) return std::nullopt;
    const std::string written = to_text(*saved);
    const auto again = parsed(written);
    if (!again) return "to_text of a game read from a text is not read back: " + shown(written);
    if (*again != *saved) return "to_text gives back another game: " + shown(written);
    if (to_text(*again) != written)
        return "to_text writes the same game two ways: " + shown(written);
    return std::nullopt;
}

}  // namespace deepvaults::fuzz
