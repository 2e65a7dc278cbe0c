#include "game/menu_screens.h"

#include <array>
#include <vector>

#include "game/full_screen_text.h"
#include "game/key_wait.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/menu_texts.h"

namespace deepvaults {

namespace {

// The help screen top to bottom: an empty row, the box between its rules, an empty row and
// the prompt.
constexpr auto kHelpScreenRows = [] {
    std::array<std::string_view, kHelpRows.size() + 5> rows{};
    std::size_t next = 0;
    rows[next++] = "";
    rows[next++] = kRule79;
    for (const std::string_view row : kHelpRows) rows[next++] = row;
    rows[next++] = kRule79;
    rows[next++] = "";
    rows[next++] = kPressAnyKey;
    return rows;
}();

}  // namespace

void show_farewell(screen::CharScreen& screen) {
    screen.clear_screen();
    print_screen_rows(screen, kFarewellRows);
    screen.end_with_prompt();
}

void show_help(screen::CharScreen& screen) {
    screen.clear_screen();
    print_screen_rows(screen, kHelpScreenRows);
    // The first press of any key only ends the pause; the flush then throws its key away, so
    // a second, typing key is needed to leave.
    screen.wait_key();
    flush_and_wait_key(screen, KeyAsked::by_the_screen);
}

void show_inventory(const GameState& state, screen::CharScreen& screen) {
    screen.clear_screen();
    std::vector<std::string_view> rows{kInventoryHeading, ""};
    if (state.carries_lantern()) rows.push_back(kLanternItem);
    if (state.carries_orb()) rows.push_back(kOrbItem);
    rows.insert(rows.end(), {"", kPressAnyKey});
    print_screen_rows(screen, rows);
    flush_and_wait_key(screen, KeyAsked::by_the_screen);
}

}  // namespace deepvaults
