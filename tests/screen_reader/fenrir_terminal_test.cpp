// deepvaults-terminal as Fenrir hears it: Fenrir, the console screen reader, runs the game in
// its own terminal inside a tmux pane and speaks into a file. One session per mode plays the
// prologue, begins, goes north and thinks at the prompt (the cell screen while its faked time of
// day moves ten minutes on, the line mode ten seconds, then asking the time with Tab); what
// Fenrir said is checked against the rooms' own texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_time_of_day.h"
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
using test_support::FakeTimeOfDay;
using test_support::last_line;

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
    double thought = 0;      // the end of the thinking at room 2's prompt, by the test's clock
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

// How the player thinks at room 2's prompt, once it has been heard, and what ends the thinking.
using Thinking = std::function<void(FenrirSession&, Walk&)>;

// Prologue, Enter, room 1 heard, N, Enter, room 2 heard whole, then the thinking.
void walk_north(FenrirSession& fenrir, const PaneStates& states, Walk& walk,
                const Thinking& think) {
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
    ASSERT_TRUE(wait_until_said(fenrir, room_lines(2).back(), walk.left_room_1, 60))
        << "room 2's last line never heard whole" << transcript(fenrir.speech(), walk.began);
    ASSERT_NO_FATAL_FAILURE(think(fenrir, walk));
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

// The game, with the time of day of `clock` if one is given.
std::string program(const FakeTimeOfDay* clock, const std::vector<std::string>& arguments) {
    return terminal_test::game_command(
        clock ? terminal_test::clock_environment(*clock) : std::vector<std::string>{}, arguments);
}

// The minutes of a countdown Fenrir read out ("119:28"), if the utterance is one.
std::optional<int> countdown_minutes(const Utterance& utterance) {
    int minutes = 0;
    int seconds = 0;
    char rest = 0;
    if (std::sscanf(utterance.text.c_str(), " %d:%d %c", &minutes, &seconds, &rest) != 2) {
        return std::nullopt;
    }
    return minutes;
}

TEST(FenrirHearsTheTerminal, CellScreenReadsANewRoomWholeAndNoRowThatStayed) {
    if (FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is missing";
    FakeTimeOfDay clock;
    FenrirSession fenrir(80, 30, program(&clock, {}));
    PaneStates states;
    const auto area = [](const PaneText& pane) { return terminal_test::game_area(pane); };
    states.prologue = [&](const PaneText& pane) { return play::shows_prologue(area(pane)); };
    states.in_room_1 = terminal_test::at_prompt;
    states.typed_n = [&](const PaneText& pane) { return play::any_row_is(area(pane), "> N"); };
    states.in_room_2 = [&](const PaneText& pane) {
        return play::at_empty_prompt(area(pane)) &&
               play::shows_room(area(pane), "Twisting Passageway");
    };
    // Ten minutes go by at once while the player thinks: the countdown shows them, and Fenrir
    // reads every change of it in turn (the seconds that went by meanwhile first). Heard up to
    // the ten minutes later, Fenrir has said all the game wrote while the player thought.
    const Thinking ten_minutes_go_by = [&](FenrirSession& session, Walk& walk) {
        const auto countdown_now = [&](const PaneText& pane) {
            return play::countdown_seconds(area(pane));
        };
        PaneText pane;
        ASSERT_TRUE(wait_for(
            session.pane(), [&](const PaneText& now) { return countdown_now(now).has_value(); },
            pane))
            << show(pane);
        const int before = *countdown_now(pane);
        constexpr int kThoughtSeconds = 600;
        clock.jump_forward_seconds(kThoughtSeconds);
        ASSERT_TRUE(wait_for(
            session.pane(),
            [&](const PaneText& now) {
                return countdown_now(now).value_or(before) <= before - kThoughtSeconds;
            },
            pane))
            << "the countdown did not show the ten minutes" << show(pane);
        const int minutes_then = *countdown_now(pane) / 60;
        ASSERT_TRUE(wait_until_heard(
            session,
            [&](const Utterance& u) { return countdown_minutes(u).value_or(0) == minutes_then; },
            walk.in_room_2, 120))
            << "the countdown ten minutes on never heard"
            << transcript(session.speech(), walk.began);
        walk.thought = seconds_since_epoch();
    };
    Walk walk;
    ASSERT_NO_FATAL_FAILURE(walk_north(fenrir, states, walk, ten_minutes_go_by));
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
    FenrirSession fenrir(80, 24, program(nullptr, {"--screen-reader"}));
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
    // Fenrir takes seconds to say a line, and says what came meanwhile after it, in one: the
    // player thinks ten seconds by the test's clock, its own bound, while the countdown runs
    // on; then Tab asks for the time, and its answer heard ends the thinking.
    const Thinking ten_seconds_then_tab = [&](FenrirSession& session, Walk& walk) {
        std::this_thread::sleep_for(10s);
        walk.thought = seconds_since_epoch();
        session.pane().send_keys({"Tab"});
        ASSERT_TRUE(wait_until_heard(
            session,
            [](const Utterance& u) {
                return says(u, "minutes") && spoken_words(u.text).ends_with(" left ");
            },
            walk.thought, 30))
            << "the time left, asked for, not heard" << transcript(session.speech(), walk.began);
    };
    Walk walk;
    ASSERT_NO_FATAL_FAILURE(walk_north(fenrir, states, walk, ten_seconds_then_tab));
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

    // Once the room has been read, the player thinks: at most one utterance before Tab.
    double read_until = walk.in_room_2;
    const std::string last_room_line = room_lines(2).back();
    for (const Utterance& utterance : walk.speech) {
        if (utterance.start >= walk.left_room_1 && says(utterance, last_room_line))
            read_until = utterance.end();
    }
    ASSERT_LE(read_until + 10, walk.thought) << "less than 10 s to think in";
    const auto while_waiting = reader_test::spoken_between(walk.speech, read_until, walk.thought);
    EXPECT_LE(while_waiting.size(), 1u) << transcript(walk.speech, walk.began);
}

}  // namespace
