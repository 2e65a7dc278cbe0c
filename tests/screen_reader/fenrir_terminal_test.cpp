// deepvaults-terminal as Fenrir hears it: Fenrir, the console screen reader, runs the game in
// its own terminal inside a tmux pane and speaks into a file. One session per mode plays the
// prologue, begins, goes north and waits 30 s at the prompt; what Fenrir said is checked
// against the rooms' own texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "fenrir_session.h"
#include "pane_waits.h"
#include "room_speech.h"
#include "speech_log.h"
#include "terminal_game.h"
#include "text_rows.h"
#include "world/room_catalogue.h"

namespace {

using namespace std::chrono_literals;
using reader_test::FenrirSession;
using reader_test::heard_in_order;
using reader_test::room_lines;
using reader_test::says;
using reader_test::seconds_since_epoch;
using reader_test::spoken_words;
using reader_test::transcript;
using reader_test::Utterance;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::wait_for;
using test_support::any_row_contains;
using test_support::at_line_prompt_in;
using test_support::last_line;

constexpr double kWaitAtPromptSeconds = 30;

// What the pane shows at each step of the walk, in one of the terminal's modes.
struct PaneStates {
    std::function<bool(const PaneText&)> prologue;
    std::function<bool(const PaneText&)> in_room_1;  // at the empty prompt
    std::function<bool(const PaneText&)> typed_n;
    std::function<bool(const PaneText&)> in_room_2;  // at the empty prompt
};

// The walk and what was said on it, with the moments of each step.
struct Walk {
    std::vector<Utterance> speech;
    double began = 0;        // Enter on the prologue
    double typed = 0;        // the N typed
    double left_room_1 = 0;  // the Enter after it
    double in_room_2 = 0;    // room 2 on screen
    double ended = 0;
    PaneText before_leaving;
    PaneText after_arriving;
};

// The typed N said alone, with nothing else in the utterance.
bool says_the_letter_alone(const Utterance& utterance) {
    return spoken_words(utterance.text) == " n ";
}

// Waits until Fenrir has said what `wanted` looks for (after `from`) and had the time to say
// it whole.
bool wait_until_heard(FenrirSession& fenrir, const std::function<bool(const Utterance&)>& wanted,
                      double from, double timeout_seconds) {
    const double give_up = seconds_since_epoch() + timeout_seconds;
    while (seconds_since_epoch() < give_up) {
        for (const Utterance& utterance : fenrir.speech()) {
            if (utterance.start >= from && wanted(utterance) &&
                utterance.end() <= seconds_since_epoch())
                return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Waits until Fenrir has said `line` and had the time to say it whole.
bool wait_until_said(FenrirSession& fenrir, const std::string& line, double from,
                     double timeout_seconds) {
    return wait_until_heard(
        fenrir, [&](const Utterance& u) { return says(u, line); }, from, timeout_seconds);
}

// Prologue, Enter, room 1 heard, N, Enter, room 2, then 30 s at its prompt.
void walk_north(FenrirSession& fenrir, const PaneStates& states, Walk& walk) {
    auto& pane = fenrir.pane();
    PaneText shown;
    ASSERT_TRUE(wait_for(pane, states.prologue, shown, 20s)) << show(shown);
    walk.began = seconds_since_epoch();
    pane.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(pane, states.in_room_1, shown, 10s)) << show(shown);
    const std::vector<std::string> room_1 = room_lines(1);
    ASSERT_TRUE(wait_until_said(fenrir, room_1.back(), walk.began, 60))
        << "room 1's last line never heard whole" << transcript(fenrir.speech(), walk.began);

    walk.typed = seconds_since_epoch();
    pane.type("n");
    ASSERT_TRUE(wait_for(pane, states.typed_n, shown, 5s)) << show(shown);
    ASSERT_TRUE(wait_until_said(fenrir, "n", walk.typed, 10))
        << "the typed N never heard" << transcript(fenrir.speech(), walk.began);
    // Fenrir says the new line with the letter ("greater space N"), then the letter alone,
    // queued behind it: heard through before Enter, as a player would.
    ASSERT_TRUE(wait_until_heard(fenrir, says_the_letter_alone, walk.typed, 5))
        << "the typed N never said alone" << transcript(fenrir.speech(), walk.began);
    walk.before_leaving = shown;

    walk.left_room_1 = seconds_since_epoch();
    pane.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(pane, states.in_room_2, shown, 10s)) << show(shown);
    walk.in_room_2 = seconds_since_epoch();
    walk.after_arriving = shown;
    std::this_thread::sleep_for(std::chrono::duration<double>(kWaitAtPromptSeconds));
    walk.ended = seconds_since_epoch();
    walk.speech = fenrir.speech();
    // In the test's log, for whoever wants to hear the game the way Fenrir said it.
    std::cout << "Fenrir said, in seconds from the Enter on the prologue:"
              << transcript(walk.speech, walk.began);
}

// Room 2's name and every line of its description, in order, none cut; nothing of room 1
// after the Enter that left it.
void expect_room_2_heard_whole(const Walk& walk) {
    const std::string heard = heard_in_order(walk.speech, walk.left_room_1, room_lines(2));
    EXPECT_EQ(heard, "") << transcript(walk.speech, walk.began);
    for (const Utterance& utterance : walk.speech) {
        if (utterance.start < walk.left_room_1) continue;
        for (const std::string& line : room_lines(1)) {
            EXPECT_FALSE(says(utterance, line))
                << "room 1 after leaving it: " << line << transcript(walk.speech, walk.began);
        }
    }
}

std::string program(const std::vector<std::string>& arguments) {
    return terminal_test::game_command({}, arguments);
}

TEST(FenrirHearsTheTerminal, CellScreenReadsANewRoomWholeAndNoRowThatStayed) {
    FenrirSession fenrir(80, 30, program({}));
    PaneStates states;
    const auto area = [](const PaneText& pane) { return terminal_test::game_area(pane); };
    states.prologue = [&](const PaneText& pane) { return play::shows_prologue(area(pane)); };
    states.in_room_1 = terminal_test::at_prompt;
    states.typed_n = [&](const PaneText& pane) { return play::any_row_is(area(pane), "> N"); };
    states.in_room_2 = [&](const PaneText& pane) {
        return play::at_empty_prompt(area(pane)) &&
               play::shows_room(area(pane), "Twisting Passageway");
    };
    Walk walk;
    ASSERT_NO_FATAL_FAILURE(walk_north(fenrir, states, walk));
    expect_room_2_heard_whole(walk);

    // Rows that read the same before and after the move (the title box, the hint) were not
    // written again, so they are not said again.
    for (std::size_t row = 0; row < walk.before_leaving.size() && row < 30; ++row) {
        const std::string& text = walk.before_leaving[row];
        if (row >= walk.after_arriving.size() || walk.after_arriving[row] != text) continue;
        if (spoken_words(text).size() < 4) continue;  // no word of its own
        for (const Utterance& utterance : walk.speech) {
            if (utterance.start < walk.left_room_1) continue;
            EXPECT_FALSE(says(utterance, text)) << "row " << row + 1 << " did not change: " << text
                                                << transcript(walk.speech, walk.began);
        }
    }
}

// Names screen readers give the characters that draw bars, frames and the compass.
const std::vector<std::string> kDecorationWords = {
    "dash", "plus", "bracket", "backslash", "underscore", "star", "tilde", "slash", "equals"};

TEST(FenrirHearsTheTerminal, LineModeReadsANewRoomWholeAndStaysQuietAtThePrompt) {
    // An ordinary 80x24 terminal: the line mode needs no more.
    FenrirSession fenrir(80, 24, program({"--screen-reader"}));
    PaneStates states;
    states.prologue = [](const PaneText& pane) {
        return any_row_contains(pane, "Will you conquer the depths");
    };
    states.in_room_1 = [](const PaneText& pane) {
        return at_line_prompt_in(pane, "Narrow Entrance Hall");
    };
    states.typed_n = [](const PaneText& pane) { return last_line(pane) == "> N"; };
    states.in_room_2 = [](const PaneText& pane) {
        return at_line_prompt_in(pane, "Twisting Passageway");
    };
    Walk walk;
    ASSERT_NO_FATAL_FAILURE(walk_north(fenrir, states, walk));
    expect_room_2_heard_whole(walk);

    // The typed letter, said alone.
    const auto echoes = reader_test::spoken_between(walk.speech, walk.typed, walk.left_room_1);
    EXPECT_TRUE(std::any_of(echoes.begin(), echoes.end(), says_the_letter_alone))
        << transcript(walk.speech, walk.began);

    // Words only: nothing of the cell screen's drawing.
    for (const Utterance& utterance : walk.speech) {
        if (utterance.start < walk.began) continue;
        for (const std::string& word : kDecorationWords) {
            EXPECT_EQ(spoken_words(utterance.text).find(" " + word + " "), std::string::npos)
                << word << " in: " << utterance.text;
        }
    }

    // Once the room has been read, the player thinks: at most one utterance in what is left
    // of the 30 s.
    double read_until = walk.in_room_2;
    const std::string last_room_line = room_lines(2).back();
    for (const Utterance& utterance : walk.speech) {
        if (utterance.start >= walk.left_room_1 && says(utterance, last_room_line))
            read_until = utterance.end();
    }
    ASSERT_LT(read_until + 10, walk.ended) << "less than 10 s left to wait in";
    const auto while_waiting = reader_test::spoken_between(walk.speech, read_until, walk.ended);
    EXPECT_LE(while_waiting.size(), 1u) << transcript(walk.speech, walk.began);
}

}  // namespace
