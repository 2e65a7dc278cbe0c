// Keys with Shift, Ctrl or Alt in a real terminal: each is the key itself to the game, and an
// escape sequence the game does not know types nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_waits.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace {

using terminal_test::game_area;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

// tmux sends these keys as xterm does ("C-Up" as "\x1b[1;5A", "BTab" as "\x1b[Z", "C-Space"
// as a NUL byte), with what each types at the prompt: read as loose characters, most of these
// sequences would leave their last letter there.
struct ModifiedKey {
    const char* name;
    const char* typed;
};
const ModifiedKey kModifiedKeys[] = {
    {"BTab", ""},    {"C-Up", ""},   {"S-Up", ""},     {"M-Down", ""},  {"C-Left", ""},
    {"S-Right", ""}, {"C-Home", ""}, {"M-End", ""},    {"C-NPage", ""}, {"S-PPage", ""},
    {"C-IC", ""},    {"C-DC", ""},   {"C-Space", " "},
};

struct TerminalType {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const TerminalType& type, std::ostream* out) {
    *out << type.name;
}

// tmux's own description lists the modified keys (kUP5...), so ncurses decodes them; "screen"
// lists none of them, so the game reads their sequences itself.
const TerminalType kTerminalTypes[] = {
    {"tmux", {}},
    {"screen", {"TERM=screen"}},
};

bool row_shown(TmuxSession& session, const std::string& row, PaneText& pane) {
    return wait_for(
        session, [&](const PaneText& now) { return play::any_row_is(game_area(now), row); }, pane);
}

class ModifiedKeys : public testing::TestWithParam<TerminalType> {};

TEST_P(ModifiedKeys, EachEndsAKeyWaitAndTypesWhatTheKeyTypes) {
    TmuxSession session(80, 30, "exec " + terminal_test::game_command(GetParam().environment));
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const auto shows_inventory = [](const PaneText& now) {
        return play::row_is(game_area(now), 1, "INVENTORY...");
    };
    for (const ModifiedKey& key : kModifiedKeys) {
        session.type("i");
        ASSERT_TRUE(row_shown(session, "> I", pane)) << key.name << show(pane);
        session.send_keys({"Enter"});
        ASSERT_TRUE(wait_for(session, shows_inventory, pane)) << key.name << show(pane);
        session.send_keys({key.name});
        ASSERT_TRUE(wait_for(session, terminal_test::at_prompt, pane)) << key.name << show(pane);

        session.type("n");
        session.send_keys({key.name});
        session.type("o");
        const std::string typed = std::string("> N") + key.typed + "O";
        EXPECT_TRUE(row_shown(session, typed, pane)) << key.name << show(pane);
        session.send_keys(std::vector<std::string>(typed.size() - 2, "BSpace"));
        ASSERT_TRUE(wait_for(session, terminal_test::at_prompt, pane)) << key.name << show(pane);
    }
}

TEST_P(ModifiedKeys, UnknownSequencesTypeNothingAndAltLetterTypesTheLetter) {
    TmuxSession session(80, 30, "exec " + terminal_test::game_command(GetParam().environment));
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    session.type("n");
    ASSERT_TRUE(row_shown(session, "> N", pane)) << show(pane);
    // Typed, each would leave letters on the command line: Y, then O and Z.
    session.type("\x1b[99~");
    session.type("\x1b[1;5Y");
    session.type("\x1bOz");
    session.type("o");
    ASSERT_TRUE(row_shown(session, "> NO", pane)) << show(pane);
    // Alt+letter arrives as Escape and the letter; at the prompt the letter is typed.
    session.send_keys({"M-x"});
    EXPECT_TRUE(row_shown(session, "> NOX", pane)) << show(pane);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ModifiedKeys, testing::ValuesIn(kTerminalTypes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
