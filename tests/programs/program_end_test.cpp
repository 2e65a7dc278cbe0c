// How a program ends, the one table for every system: each signal and each console event that
// ends a game, the reason it gives and what that does to the kept game, and how the program
// then ends after each ending.
#include "programs/program_end.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <set>

namespace {

using deepvaults::GameEnding;
using deepvaults::KeptOrForgotten;
using screen::CloseReason;

TEST(ProgramEnd, EachSignalsReasonAndFate) {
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
        EXPECT_EQ(programs::close_reason_of_signal(c.signal_number), c.reason);
        EXPECT_EQ(deepvaults::ending_of(c.reason), c.ending);
        EXPECT_EQ(deepvaults::fate_of(c.ending), c.fate);
    }
    // The signals the watch takes are these and no more.
    EXPECT_EQ(std::size(programs::kEndingSignals), std::size(cases));
    // Signals that end nothing: the terminal's own, and others.
    for (const int other : {SIGWINCH, SIGCONT, SIGTSTP, SIGUSR2, SIGPIPE, 0}) {
        EXPECT_EQ(programs::close_reason_of_signal(other), CloseReason::none) << other;
    }
}

TEST(ProgramEnd, EachConsoleEventsReasonAndFate) {
    struct Case {
        unsigned long event;
        CloseReason reason;
        KeptOrForgotten fate;
    };
    // CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT.
    const Case cases[] = {
        {0, CloseReason::interrupted, KeptOrForgotten::forgotten},
        {1, CloseReason::interrupted, KeptOrForgotten::forgotten},
        {2, CloseReason::hung_up, KeptOrForgotten::kept},
        {5, CloseReason::terminated, KeptOrForgotten::kept},
        {6, CloseReason::terminated, KeptOrForgotten::kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(programs::close_reason_of_console_event(c.event), c.reason);
        EXPECT_EQ(deepvaults::fate_of(deepvaults::ending_of(c.reason)), c.fate);
    }
    for (const unsigned long other : {3ul, 4ul, 7ul, 100ul})
        EXPECT_EQ(programs::close_reason_of_console_event(other), CloseReason::none) << other;
}

// What whoever started the program sees once the game is settled: 0 for every regular end, a
// hang-up and a takeover, 1 for a lost display; Ctrl+C ends a POSIX program by its signal and a
// Windows one with STATUS_CONTROL_C_EXIT; SIGTERM ends a POSIX program by its signal.
TEST(ProgramEnd, EveryEndingsExit) {
    struct Case {
        GameEnding ending;
        int posix_signal;
        int status;
    };
    const Case cases[] = {
        {GameEnding::farewell, 0, 0},
        {GameEnding::victory, 0, 0},
        {GameEnding::game_over_answered, 0, 0},
        {GameEnding::interrupted, SIGINT, static_cast<int>(0xC000013Au)},
        {GameEnding::window_closed, 0, 0},
        {GameEnding::hung_up, 0, 0},
        {GameEnding::terminal_lost, 0, 0},
        {GameEnding::terminated, SIGTERM, 0},
        {GameEnding::display_lost, 0, 1},
        {GameEnding::taken_over, 0, 0},
    };
    std::set<GameEnding> in_table;
    for (const auto& row : programs::kEndingExits) in_table.insert(row.ending);
    EXPECT_EQ(in_table.size(), std::size(programs::kEndingExits)) << "an ending twice";
    EXPECT_EQ(in_table.size(), std::size(cases)) << "an ending without its exit";
    for (const Case& c : cases) {
        SCOPED_TRACE(deepvaults::name_of(c.ending));
        const programs::EndingExit& exit = programs::exit_of(c.ending);
        EXPECT_EQ(exit.ending, c.ending);
        EXPECT_EQ(exit.by_signal, c.posix_signal);
        EXPECT_EQ(exit.status, c.status);
        if (c.posix_signal == 0) {
            EXPECT_EQ(programs::exit_status_after(c.ending), c.status);
            EXPECT_EQ(programs::exit_status_after(c.ending, SIGHUP), c.status)
                << "a signal after another ending changes nothing";
        }
    }
}

// No core file from the SIGQUIT case.
void without_core() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// An ending by a signal ends the program by the signal that came, else by the table's.
TEST(ProgramEndDeathTest, AnEndingByASignalEndsTheProgramByIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(programs::exit_status_after(GameEnding::interrupted),
                testing::KilledBySignal(SIGINT), "");
    EXPECT_EXIT(programs::exit_status_after(GameEnding::terminated),
                testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(
        {
            without_core();
            programs::exit_status_after(GameEnding::interrupted, SIGQUIT);
        },
        testing::KilledBySignal(SIGQUIT), "");
    EXPECT_EXIT(programs::exit_status_after(GameEnding::terminated, SIGINT),
                testing::KilledBySignal(SIGINT), "");
}

}  // namespace
