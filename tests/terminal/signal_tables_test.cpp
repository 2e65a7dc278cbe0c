// The reasons both programs give the signals that end a game: the terminal's handlers
// (frontends/terminal/terminal_signals.h) and the desktop's watching thread
// (programs/signal_watch.h) note them in two places, held together here, and each reason leads
// through the one table of endings to the same fate.
#include <gtest/gtest.h>

#include <csignal>

#include "frontends/terminal/terminal_signals.h"
#include "game/game_ending.h"
#include "programs/signal_watch.h"

namespace {

using deepvaults::GameEnding;
using deepvaults::KeptOrForgotten;
using screen::CloseReason;

TEST(SignalTables, BothProgramsGiveEachSignalTheSameReasonAndFate) {
    struct Case {
        int signal_number;
        CloseReason reason;
        GameEnding ending;
        KeptOrForgotten fate;
    };
    const Case cases[] = {
        {SIGINT, CloseReason::interrupted, GameEnding::interrupted, KeptOrForgotten::forgotten},
        {SIGQUIT, CloseReason::interrupted, GameEnding::interrupted, KeptOrForgotten::forgotten},
        {SIGHUP, CloseReason::hung_up, GameEnding::hung_up, KeptOrForgotten::kept},
        {SIGTERM, CloseReason::terminated, GameEnding::terminated, KeptOrForgotten::kept},
        {SIGUSR1, CloseReason::taken_over, GameEnding::taken_over, KeptOrForgotten::kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal_number);
        EXPECT_EQ(terminal::terminal_signals::close_reason_of(c.signal_number), c.reason);
        EXPECT_EQ(programs::close_reason_of_signal(c.signal_number), c.reason);
        EXPECT_EQ(deepvaults::ending_of(c.reason), c.ending);
        EXPECT_EQ(deepvaults::fate_of(c.ending), c.fate);
    }
    // Signals that end nothing.
    for (const int other : {SIGWINCH, SIGCONT, SIGUSR2}) {
        EXPECT_EQ(terminal::terminal_signals::close_reason_of(other), CloseReason::none);
        EXPECT_EQ(programs::close_reason_of_signal(other), CloseReason::none);
    }
}

// What whoever started the program sees once the game is settled: 0 for every regular end and
// a hang-up, 1 for a lost display. (Interrupted and terminated end the program by the signal,
// which the terminal and window tests see from outside.)
TEST(SignalTables, ExitStatusAfterEachEndingThatReturns) {
    struct Case {
        GameEnding ending;
        int status;
    };
    const Case cases[] = {
        {GameEnding::farewell, 0},
        {GameEnding::victory, 0},
        {GameEnding::game_over_answered, 0},
        {GameEnding::window_closed, 0},
        {GameEnding::hung_up, 0},
        {GameEnding::terminal_lost, 0},
        {GameEnding::display_lost, 1},
        {GameEnding::taken_over, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programs::exit_status_after(c.ending, 0), c.status)
            << deepvaults::name_of(c.ending);
    }
}

}  // namespace
