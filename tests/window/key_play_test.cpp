// Keys with Ctrl and keys of other keyboards in the real game: what the command reader and the
// "press any key" screens make of them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game_window.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;
namespace play = window_test::play;

// The whole row must match, so a row that still shows "> NX" does not count as "N", and the wait
// for the shorter text ends only once the deletion has been drawn.
bool shows_typed(const ScreenText& text, const std::string& typed) {
    for (const auto& row : text) {
        if (row == play::padded("> " + typed)) return true;
    }
    return false;
}

bool in_entrance_hall(const ScreenText& text) {
    return play::any_row_starts(text, "__Narrow Entrance Hall");
}

class KeysInTheGame : public ::testing::Test {
  protected:
    // The layout belongs to the display's X server, not to the game, so it is put back even after
    // a failed test. This body runs before game_ is destroyed, while its display can still be
    // asked for.
    ~KeysInTheGame() override { set_layout("us"); }

    // Returns void because ASSERT_TRUE leaves the function with a bare return.
    void set_layout(const std::string& layout) {
        const auto result = window_test::run_command(
            {"setxkbmap", "-display", game_.display(), "-layout", layout, "-option", ""}, 15s);
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }

    GameWindow game_;
};

TEST_F(KeysInTheGame, CtrlBackspaceDeletesCtrlSpaceTypesASpaceAndCtrlEnterEndsTheLine) {
    ASSERT_TRUE(play::begin(game_)) << show(game_.last_text());
    // The prompt shows letters as capitals, so nx appears as NX. The x is there only to be
    // deleted.
    game_.type("nx");
    ASSERT_TRUE(game_.wait_for_screen([](const ScreenText& t) { return shows_typed(t, "NX"); }))
        << show(game_.last_text());
    game_.key("ctrl+BackSpace");
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& t) { return shows_typed(t, "N"); }))
        << show(game_.last_text());
    game_.key("ctrl+space");
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& t) { return shows_typed(t, "N "); }))
        << show(game_.last_text());
    game_.key("ctrl+Return");  // "N " is the north command
    // An empty prompt alone could mean that the line was merely cleared; having left the hall
    // shows that the command ran.
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& t) {
        return play::at_empty_prompt(t) && !in_entrance_hall(t);
    })) << "Ctrl+Enter did not end the line:\n"
        << show(game_.last_text());
}

TEST_F(KeysInTheGame, AnUmlautEndsThePrologueAndAnEAcuteTheInventory) {
    // Set before the start, so the game meets the German layout from its first key; the switch to
    // French below comes while it runs.
    set_layout("de");
    game_.start();
    ASSERT_TRUE(game_.wait_for_screen(play::shows_prologue)) << show(game_.last_text());
    game_.key("adiaeresis");
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& t) {
        return play::at_empty_prompt(t) && in_entrance_hall(t);
    })) << "a on a German keyboard did not end the prologue:\n"
        << show(game_.last_text());

    set_layout("fr");
    ASSERT_TRUE(play::command(game_, "inventory"));
    ASSERT_TRUE(game_.wait_for_screen(play::shows_inventory)) << show(game_.last_text());
    game_.key("eacute");
    EXPECT_TRUE(game_.wait_for_screen(play::at_empty_prompt))
        << "e acute on a French keyboard did not end the inventory:\n"
        << show(game_.last_text());
}

}  // namespace
