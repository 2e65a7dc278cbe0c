// What a terminal sends besides keys, in the cell screen and the line mode alike: strings
// (OSC, DCS, APC), mouse reports and broken UTF-8 type exactly what they should, and a
// sequence a few megabytes long or one that trickles in a byte at a time never stops the game.
// The bytes go onto the pane's input as they are (tmux's paste-buffer), as a terminal would
// send them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pane_waits.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "text_rows.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;
using test_support::without_trailing_spaces;

struct Mode {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int columns;
    int rows;
};

void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

// xterm's description names the SGR mouse report's start ("\x1b[<") as the mouse key: a decoder
// that goes by it leaves the rest of the report to type.
const Mode kModes[] = {
    {"cell_screen", {}, {}, 80, 30},
    {"cell_screen_as_xterm", {"TERM=xterm-256color"}, {}, 80, 30},
    {"line_mode", {}, {"--screen-reader"}, 60, 20},
};

class TerminalInput : public testing::TestWithParam<Mode> {
  protected:
    TerminalInput()
        : session_(GetParam().columns, GetParam().rows,
                   "exec " +
                       terminal_test::game_command(GetParam().environment, GetParam().arguments)) {}

    bool line_mode() const { return !GetParam().arguments.empty(); }

    // The command line as shown after the prompt, or "-" without a prompt.
    std::string command_line(const PaneText& pane) const {
        if (!line_mode()) {
            for (const std::string& row : terminal_test::game_area(pane)) {
                if (row.starts_with("> ")) return without_trailing_spaces(row.substr(2));
            }
            return "-";
        }
        for (auto row = pane.rbegin(); row != pane.rend(); ++row) {
            const std::string line = without_trailing_spaces(*row);
            if (line.empty()) continue;
            if (line == ">") return "";
            return line.starts_with("> ") ? line.substr(2) : "-";
        }
        return "-";
    }

    bool shows_command(const PaneText& pane, const std::string& typed) const {
        return command_line(pane) == typed;
    }

    bool command_shown(const std::string& typed) {
        return wait_for(
            session_, [&](const PaneText& now) { return shows_command(now, typed); }, pane_);
    }

    // Into the entrance hall, "n" typed at the prompt.
    bool begin() {
        if (line_mode()) {
            if (!wait_for(
                    session_,
                    [](const PaneText& now) {
                        for (const std::string& row : now) {
                            if (row.find("Will you conquer the depths") != std::string::npos)
                                return true;
                        }
                        return false;
                    },
                    pane_, 15s))
                return false;
            session_.send_keys({"Enter"});
            if (!command_shown("")) return false;
        } else if (!terminal_test::begin(session_, pane_)) {
            return false;
        }
        session_.type("n");
        return command_shown("N");
    }

    TmuxSession session_;
    PaneText pane_;
};

TEST_P(TerminalInput, StringsMouseReportsAndBrokenCharactersTypeOnlyWhatTheyShould) {
    ASSERT_TRUE(begin()) << show(pane_);
    const struct {
        const char* what;
        std::string bytes;
        std::string typed;
    } cases[] = {
        {"a title (OSC) ended by BEL", "\x1b]0;title\x07", ""},
        {"a title (OSC) ended by ST", "\x1b]2;title\x1b\\", ""},
        {"a DCS string", "\x1bP1$r0;1m\x1b\\", ""},
        {"an APC string", "\x1b_Gi=31;OK\x1b\\", ""},
        {"a PM string", "\x1b^private\x1b\\", ""},
        {"an SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", ""},
        {"an X10 mouse report", "\x1b[M !!", ""},
        {"an X10 mouse report with letters", "\x1b[M#AB", ""},
        {"a byte that starts no character", "a\xffz", "AZ"},
        {"a character cut short",
         "ab\xc3"
         "cd",
         "ABCD"},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         "AB"},
    };
    for (const auto& sent : cases) {
        session_.paste(sent.bytes);
        session_.type("o");
        EXPECT_TRUE(command_shown("N" + sent.typed + "O")) << sent.what << show(pane_);
        // Whatever it typed is wiped out before the next (no more: Backspace at an empty
        // prompt shows the room again).
        session_.send_keys(std::vector<std::string>(command_line(pane_).size(), "BSpace"));
        ASSERT_TRUE(command_shown("")) << sent.what << show(pane_);
        session_.type("n");
        ASSERT_TRUE(command_shown("N")) << sent.what << show(pane_);
    }
}

// Four megabytes of parameters: read in bounded pieces with the game going on between them,
// and at its end the sequence types nothing.
TEST_P(TerminalInput, ASequenceOfMegabytesTypesNothingAndTheEchoFollowsAtOnce) {
    ASSERT_TRUE(begin()) << show(pane_);
    session_.paste("\x1b[" + std::string(4 << 20, '1') + "A");
    session_.type("o");
    EXPECT_TRUE(command_shown("NO")) << show(pane_);
}

// A sequence a byte every 15 ms: it is given up soon after its first byte, and the game, which
// never waits for it, goes on while the bytes still come: the countdown runs, and a letter
// typed among them is typed (the digits type nothing at the prompt).
TEST_P(TerminalInput, ASequenceTrickledInNeverStopsTheGame) {
    ASSERT_TRUE(begin()) << show(pane_);
    const int countdown = play::countdown_seconds(pane_).value_or(-1);
    std::atomic<bool> stop{false};
    session_.paste("\x1b[");
    std::thread trickle([&] {
        auto next = std::chrono::steady_clock::now();
        for (int sent = 0; sent < 1000 && !stop; ++sent) {
            next += 15ms;
            std::this_thread::sleep_until(next);
            session_.type(sent == 10 ? "o" : "1");
        }
    });
    const bool going_on = wait_for(
        session_,
        [&](const PaneText& now) {
            if (command_line(now) != "NO") return false;
            return line_mode() || play::countdown_seconds(now).value_or(-1) != countdown;
        },
        pane_);
    stop = true;
    trickle.join();
    EXPECT_TRUE(going_on) << show(pane_);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalInput, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
