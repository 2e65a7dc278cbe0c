// The web page as Orca hears it: Chromium with its accessibility on, on a desktop of the
// test's own with Orca reading it through AT-SPI and speaking into a file. One session plays
// the prologue, begins, reads the entrance hall, goes north, waits 30 s at the prompt and asks
// for the time left; what Orca said is checked against the game's own texts. Keys are pressed
// on the X server, as a keyboard would, so that Orca hears them as well as the page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "browser_bridge.h"
#include "orca_desktop.h"
#include "room_speech.h"
#include "speech_log.h"
#include "world/prologue_text.h"
#include "world/room_catalogue.h"

namespace {

using namespace std::chrono_literals;
using reader_test::heard_in_order;
using reader_test::OrcaDesktop;
using reader_test::room_lines;
using reader_test::says;
using reader_test::seconds_since_epoch;
using reader_test::spoken_between;
using reader_test::spoken_words;
using reader_test::transcript;
using reader_test::Utterance;

constexpr double kWaitAtPromptSeconds = 30;

// Waits until Orca has said `words` (after `from`) and had the time to say them whole;
// false after `timeout_seconds`.
bool wait_until_said(const OrcaDesktop& desktop, const std::string& words, double from,
                     double timeout_seconds) {
    const double give_up = seconds_since_epoch() + timeout_seconds;
    while (seconds_since_epoch() < give_up) {
        for (const Utterance& utterance : desktop.speech()) {
            if (utterance.start >= from && says(utterance, words) &&
                utterance.end() <= seconds_since_epoch())
                return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Waits until Orca has been silent for `quiet_seconds`, all it began said; false after
// `timeout_seconds`.
bool wait_until_quiet(const OrcaDesktop& desktop, double quiet_seconds, double timeout_seconds) {
    const double give_up = seconds_since_epoch() + timeout_seconds;
    while (seconds_since_epoch() < give_up) {
        double last = 0;
        for (const Utterance& utterance : desktop.speech())
            last = std::max(last, utterance.said_until());
        if (seconds_since_epoch() - last >= quiet_seconds) return true;
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

// The page's log of screens holds `words`.
bool wait_until_logged(web_test::BrowserBridge& page, const std::string& words) {
    const double give_up = seconds_since_epoch() + 15;
    while (seconds_since_epoch() < give_up) {
        const std::string log =
            page.ask("script return document.getElementById('screen-log').textContent");
        if (log.find(words) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST(OrcaHearsThePage, PrologueRoomsPromptAndTimeLeft) {
    const std::string site = web_test::built_site_dir();
    if (site.empty()) GTEST_SKIP() << "the web site is not built (scripts/build-web)";
    OrcaDesktop desktop;
    desktop.join();
    ::setenv("DEEPVAULTS_BROWSER_FOR_SCREEN_READER", "1", 1);
    web_test::BrowserBridge page(site);
    const double opened = seconds_since_epoch();
    // Orca announces a page as it loads (its title, landmarks and headings), and a log entry
    // made meanwhile is sometimes never spoken: the game begins once Orca has done.
    page.ask("open_held");
    EXPECT_TRUE(wait_until_quiet(desktop, 2, 40)) << transcript(desktop.speech(), opened);
    page.ask("begin");

    // The prologue, read from its start.
    const std::string prologue_start(deepvaults::kPrologueRows[6]);
    ASSERT_TRUE(wait_until_logged(page, "Deepvaults"));
    const bool prologue_heard = [&] {
        const double give_up = seconds_since_epoch() + 20;
        while (seconds_since_epoch() < give_up) {
            for (const Utterance& utterance : desktop.speech()) {
                if (says(utterance, prologue_start)) return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }();
    EXPECT_TRUE(prologue_heard) << "the prologue's first line, " << prologue_start
                                << transcript(desktop.speech(), opened);

    // Enter begins; the entrance hall is read whole, in the page's order.
    const double began = seconds_since_epoch();
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Narrow Entrance Hall"));
    const std::vector<std::string> room_1 = room_lines(1);
    EXPECT_TRUE(wait_until_said(desktop, room_1.back(), began, 45))
        << "room 1's last line never heard whole" << transcript(desktop.speech(), opened);
    // The player listens to the end of the screen before typing.
    EXPECT_TRUE(wait_until_quiet(desktop, 2, 30)) << transcript(desktop.speech(), opened);
    EXPECT_EQ(heard_in_order(desktop.speech(), began, room_1), "")
        << transcript(desktop.speech(), opened);

    // The field's name, once, when the game first waits for a command: after the Enter that
    // began, before anything is typed. (Orca's own reading of the freshly loaded page, before
    // the game began, names the field among the page's parts; that is the reader, not the game.)
    const double typed = seconds_since_epoch();
    std::vector<Utterance> named;
    for (const Utterance& utterance : spoken_between(desktop.speech(), began, typed)) {
        if (says(utterance, "Command")) named.push_back(utterance);
    }
    EXPECT_EQ(named.size(), 1u) << "\"Command\" heard before the first command"
                                << transcript(desktop.speech(), opened);
    EXPECT_TRUE(!named.empty() && named.front().start >= began)
        << "\"Command\" heard before the game waited for a command"
        << transcript(desktop.speech(), opened);

    // North: room 2's lines in the page's order, none cut, nothing of room 1.
    page.ask("x_type n");
    std::this_thread::sleep_for(500ms);
    const double left_room_1 = seconds_since_epoch();
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Twisting Passageway"));
    const std::vector<std::string> room_2 = room_lines(2);
    // Once Orca has said what it had to say of the new screen, the player thinks: not a word
    // in 30 s.
    EXPECT_TRUE(wait_until_quiet(desktop, 3, 60)) << transcript(desktop.speech(), opened);
    const double thinking = seconds_since_epoch();
    std::this_thread::sleep_for(std::chrono::duration<double>(kWaitAtPromptSeconds));
    const double thought = seconds_since_epoch();

    // The time left, asked for: Orca's browse mode (Insert+A), the line above the field (Up),
    // which is the timer; then back to the field.
    page.ask("x_keys Insert+a");
    std::this_thread::sleep_for(1s);
    const double asked = seconds_since_epoch();
    page.ask("x_keys Up");
    std::this_thread::sleep_for(3s);
    page.ask("x_keys Insert+a");
    std::this_thread::sleep_for(1s);
    const std::vector<Utterance> speech = desktop.speech();
    std::cout << "Orca said, in seconds from the page's opening:" << transcript(speech, opened);

    EXPECT_EQ(heard_in_order(speech, left_room_1, room_2), "") << transcript(speech, opened);
    for (const Utterance& utterance : spoken_between(speech, left_room_1, thought)) {
        for (const std::string& line : room_1)
            EXPECT_FALSE(says(utterance, line)) << "room 1 after leaving it: " << line;
    }
    const auto while_thinking = spoken_between(speech, thinking, thought);
    EXPECT_TRUE(while_thinking.empty())
        << while_thinking.size() << " utterances in " << kWaitAtPromptSeconds << " s at the prompt"
        << transcript(while_thinking, opened);
    // The answer's words in the order said: the speech service may say one line in pieces
    // ("118 minutes 40", then "seconds left").
    const auto answer = spoken_between(speech, asked, seconds_since_epoch());
    std::string answer_text;
    for (const Utterance& utterance : answer) answer_text += utterance.text + " ";
    const std::regex time_left(" [0-9]+ minutes?( [0-9]+ seconds?)? left ");
    EXPECT_TRUE(std::regex_search(spoken_words(answer_text), time_left))
        << "the time left, asked for, not heard" << transcript(answer, opened);
}

}  // namespace
