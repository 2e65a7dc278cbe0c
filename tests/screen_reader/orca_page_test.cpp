// The web page as Orca hears it: Chromium with its accessibility on, on a desktop of the
// test's own with Orca reading it through AT-SPI and speaking into a file. Each session opens
// the page as a player does, with nothing held, and Orca reads the page as it loads, the first
// screen with it. One session hears the prologue, begins, reads the entrance hall, goes north,
// thinks half a minute at the prompt by the page's (faked) time of day and asks for the time
// left; another goes north and reloads the
// page, which goes on with the kept game at its prompt. What Orca said is checked against the
// game's own texts. Keys are pressed on the X server, as a keyboard would, so that Orca hears
// them as well as the page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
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
using reader_test::paragraph_of;
using reader_test::room_sentences;
using reader_test::says;
using reader_test::seconds_since_epoch;
using reader_test::sentences_of;
using reader_test::spoken_between;
using reader_test::spoken_words;
using reader_test::transcript;
using reader_test::trimmed;
using reader_test::Utterance;

constexpr int kThinkingSeconds = 30;

// Waits until `done` holds, checking every `step`; false after `timeout_seconds`.
bool wait_until(const std::function<bool()>& done, double timeout_seconds,
                std::chrono::milliseconds step = 100ms) {
    const double give_up = seconds_since_epoch() + timeout_seconds;
    while (!done()) {
        if (seconds_since_epoch() >= give_up) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// Waits until Orca has said what `wanted` looks for (after `from`) and had the time to say it
// whole.
bool wait_until_heard(const OrcaDesktop& desktop,
                      const std::function<bool(const Utterance&)>& wanted, double from,
                      double timeout_seconds) {
    return wait_until(
        [&] {
            const double now = seconds_since_epoch();
            const auto speech = desktop.speech();
            return std::any_of(speech.begin(), speech.end(), [&](const Utterance& utterance) {
                return utterance.start >= from && wanted(utterance) && utterance.end() <= now;
            });
        },
        timeout_seconds);
}

bool wait_until_said(const OrcaDesktop& desktop, const std::string& words, double from,
                     double timeout_seconds) {
    return wait_until_heard(
        desktop, [&](const Utterance& u) { return says(u, words); }, from, timeout_seconds);
}

// Waits until Orca has been silent for `quiet_seconds`, all it began said; false after
// `timeout_seconds`.
bool wait_until_quiet(const OrcaDesktop& desktop, double quiet_seconds, double timeout_seconds) {
    return wait_until(
        [&] {
            double last = 0;
            for (const Utterance& utterance : desktop.speech())
                last = std::max(last, utterance.said_until());
            return seconds_since_epoch() - last >= quiet_seconds;
        },
        timeout_seconds, 200ms);
}

// The page's log of screens holds `words`.
bool wait_until_logged(web_test::BrowserBridge& page, const std::string& words) {
    return wait_until(
        [&] {
            return page.ask("script return document.getElementById('screen-log').textContent")
                       .find(words) != std::string::npos;
        },
        15);
}

// The page has loaded, with its first screen: Orca reads it now.
bool wait_until_page_ready(web_test::BrowserBridge& page) {
    return wait_until(
        [&] {
            return page.ask(
                       "script return String(document.readyState === 'complete' && "
                       "document.getElementById('first-screen').childElementCount > 0)") == "true";
        },
        30);
}

// The prologue's paragraphs, its heading first: its rows apart by empty rows, joined.
std::vector<std::string> prologue_paragraphs() {
    std::vector<std::string> paragraphs = {"Prologue"};
    std::vector<std::string> rows;
    for (std::size_t row = 6; row <= deepvaults::kPrologueRows.size(); ++row) {
        const std::string text =
            row < deepvaults::kPrologueRows.size() ? trimmed(deepvaults::kPrologueRows[row]) : "";
        if (!text.empty()) {
            rows.push_back(text);
        } else if (!rows.empty()) {
            paragraphs.push_back(paragraph_of(rows));
            rows.clear();
        }
    }
    return paragraphs;
}

// The prologue's sentences in reading order.
std::vector<std::string> prologue_sentences() {
    std::vector<std::string> sentences;
    for (const std::string& paragraph : prologue_paragraphs()) {
        for (std::string& sentence : sentences_of(paragraph)) sentences.push_back(sentence);
    }
    return sentences;
}

// Rows as the cell screen cuts a text, each cut again where a sentence ends: each is in one
// utterance only when the text is heard once, and a second reading shows even when it comes
// in pieces.
template <typename Rows>
std::vector<std::string> row_pieces(const Rows& rows) {
    std::vector<std::string> pieces;
    for (const auto& row : rows) {
        for (std::string& piece : sentences_of(row)) pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Each of `lines` of five words or more said in exactly one utterance from `from` on; empty,
// or what was not. (A shorter line, a room's name or a heading, may well be said again in
// other words: "the countdown starts when you leave the prologue".)
std::string each_said_once(const std::vector<Utterance>& speech, double from,
                           const std::vector<std::string>& lines) {
    std::string wrong;
    for (const std::string& line : lines) {
        if (std::count(line.begin(), line.end(), ' ') < 4) continue;
        const auto times = std::count_if(speech.begin(), speech.end(), [&](const Utterance& u) {
            return u.start >= from && says(u, line);
        });
        if (times != 1) wrong += "\n  " + std::to_string(times) + " times: " + line;
    }
    return wrong;
}

// Orca listening, and the site served to a Chromium on Orca's desktop.
class OrcaAndPage {
  public:
    explicit OrcaAndPage(const std::string& site) : page(on_desktop(desktop, site)) {}

    OrcaDesktop desktop;  // made first: Orca has said that it is on, so it listens
    web_test::BrowserBridge page;

  private:
    // The browser the bridge starts joins the desktop, with its accessibility on.
    static const std::string& on_desktop(const OrcaDesktop& desktop, const std::string& site) {
        desktop.join();
        ::setenv("DEEPVAULTS_BROWSER_FOR_SCREEN_READER", "1", 1);
        return site;
    }
};

TEST(OrcaHearsThePage, FirstScreenOnceRoomsPromptAndTimeLeft) {
    const std::string site = web_test::built_site_dir();
    if (site.empty()) GTEST_SKIP() << "the web site is not built (scripts/build-web)";
    OrcaAndPage session(site);
    const OrcaDesktop& desktop = session.desktop;
    web_test::BrowserBridge& page = session.page;
    const double opened = seconds_since_epoch();
    page.ask("start");
    ASSERT_TRUE(wait_until_page_ready(page)) << transcript(desktop.speech(), opened);

    // The prologue, read with the page: every sentence whole and in order, each row's words
    // once.
    const std::vector<std::string> prologue = prologue_sentences();
    EXPECT_TRUE(wait_until_said(desktop, prologue.back(), opened, 150))
        << "the prologue's last sentence never heard whole" << transcript(desktop.speech(), opened);
    EXPECT_TRUE(wait_until_quiet(desktop, 2, 30)) << transcript(desktop.speech(), opened);
    {
        const std::vector<Utterance> speech = desktop.speech();
        EXPECT_EQ(heard_in_order(speech, opened, prologue), "") << transcript(speech, opened);
        EXPECT_EQ(each_said_once(speech, opened, prologue_sentences()), "")
            << transcript(speech, opened);
        EXPECT_EQ(each_said_once(speech, opened, row_pieces(deepvaults::kPrologueRows)), "")
            << transcript(speech, opened);
    }

    // Enter begins; the entrance hall comes to the log and is read whole, in the page's order.
    const double began = seconds_since_epoch();
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Narrow Entrance Hall"));
    const std::vector<std::string> room_1 = room_sentences(1);
    EXPECT_TRUE(wait_until_said(desktop, room_1.back(), began, 45))
        << "room 1's last line never heard whole" << transcript(desktop.speech(), opened);
    // The player listens to the end of the screen before typing.
    EXPECT_TRUE(wait_until_quiet(desktop, 2, 30)) << transcript(desktop.speech(), opened);
    EXPECT_EQ(heard_in_order(desktop.speech(), began, room_1), "")
        << transcript(desktop.speech(), opened);
    EXPECT_EQ(each_said_once(desktop.speech(), began, room_1), "")
        << transcript(desktop.speech(), opened);

    // The field's name, once, when the game first waits for a command: after the Enter that
    // began, before anything is typed. (Orca's own reading of the freshly loaded page names the
    // field among the page's parts; that is the reader, not the game.)
    const double typed = seconds_since_epoch();
    std::vector<Utterance> named;
    for (const Utterance& utterance : spoken_between(desktop.speech(), began, typed)) {
        if (says(utterance, "Command")) named.push_back(utterance);
    }
    EXPECT_EQ(named.size(), 1u) << "\"Command\" heard before the first command"
                                << transcript(desktop.speech(), opened);

    // North: room 2's lines in the page's order, none cut, nothing of room 1.
    page.ask("x_type n");
    ASSERT_TRUE(wait_until([&] { return page.ask("field") == "field N"; }, 10))
        << page.ask("field");
    const double left_room_1 = seconds_since_epoch();
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Twisting Passageway"));
    const std::vector<std::string> room_2 = room_sentences(2);
    EXPECT_TRUE(wait_until_said(desktop, room_2.back(), left_room_1, 45))
        << "room 2's last line never heard whole" << transcript(desktop.speech(), opened);
    // Once Orca has said what it had to say of the new screen, the player thinks: not a word
    // in half a minute. The page's time of day runs on a second at a time, each second
    // waited for in the page's words for the time left; then Orca has two seconds, as long as
    // it takes to begin on a change, to say anything of the last.
    EXPECT_TRUE(wait_until_quiet(desktop, 3, 60)) << transcript(desktop.speech(), opened);
    const double thinking = seconds_since_epoch();
    const auto time_left_words = [&] {
        return page.ask("script return document.getElementById('time-left').textContent");
    };
    for (int second = 0; second < kThinkingSeconds; ++second) {
        const std::string before = time_left_words();
        page.ask("script window.deepvaultsAdvanceHours(1 / 3600)");
        ASSERT_TRUE(wait_until([&] { return time_left_words() != before; }, 10))
            << "the page's time left stood at " << before;
    }
    std::this_thread::sleep_for(2s);
    const double thought = seconds_since_epoch();

    // The time left, asked for: Orca's browse mode (Insert+A), the line above the field (Up),
    // which is the timer; then back to the field. The answer's words are looked for across
    // utterances: the speech service may say one line in pieces ("118 minutes 40", then
    // "seconds left").
    const std::regex time_left(" [0-9]+ minutes?( [0-9]+ seconds?)? left ");
    // The words said whole since `from`: the player hears the answer out.
    const auto answer_since = [&](double from) {
        const double now = seconds_since_epoch();
        std::string words;
        for (const Utterance& utterance : spoken_between(desktop.speech(), from, now)) {
            if (utterance.end() <= now) words += utterance.text + " ";
        }
        return spoken_words(words);
    };
    page.ask("x_keys Insert+a");
    EXPECT_TRUE(wait_until_said(desktop, "browse mode", thought, 10))
        << transcript(desktop.speech(), opened);
    const double asked = seconds_since_epoch();
    page.ask("x_keys Up");
    EXPECT_TRUE(wait_until([&] { return std::regex_search(answer_since(asked), time_left); }, 10))
        << "the time left, asked for, not heard"
        << transcript(spoken_between(desktop.speech(), asked, seconds_since_epoch()), opened);
    const double answered = seconds_since_epoch();
    page.ask("x_keys Insert+a");
    EXPECT_TRUE(wait_until_said(desktop, "focus mode", answered, 10))
        << transcript(desktop.speech(), opened);

    const std::vector<Utterance> speech = desktop.speech();
    std::cout << "Orca said, in seconds from the page's opening:" << transcript(speech, opened);
    EXPECT_EQ(heard_in_order(speech, left_room_1, room_2), "") << transcript(speech, opened);
    EXPECT_EQ(each_said_once(speech, left_room_1, room_2), "") << transcript(speech, opened);
    for (const Utterance& utterance : spoken_between(speech, left_room_1, thought)) {
        for (const std::string& line : room_1)
            EXPECT_FALSE(says(utterance, line)) << "room 1 after leaving it: " << line;
    }
    const auto while_thinking = spoken_between(speech, thinking, thought);
    EXPECT_TRUE(while_thinking.empty())
        << while_thinking.size() << " utterances in " << kThinkingSeconds << " s at the prompt"
        << transcript(while_thinking, opened);
}

// A reload goes on with the kept game at its prompt: Orca names the command field, which has
// the focus, with the room that describes it, each line once.
TEST(OrcaHearsThePage, AReloadReadsTheKeptRoomOnce) {
    const std::string site = web_test::built_site_dir();
    if (site.empty()) GTEST_SKIP() << "the web site is not built (scripts/build-web)";
    OrcaAndPage session(site);
    const OrcaDesktop& desktop = session.desktop;
    web_test::BrowserBridge& page = session.page;
    const double opened = seconds_since_epoch();
    page.ask("start");
    ASSERT_TRUE(wait_until_page_ready(page)) << transcript(desktop.speech(), opened);

    // A player who knows the prologue begins at once, and goes north as soon as the entrance
    // hall is there: each key stops what Orca was saying.
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Narrow Entrance Hall"));
    page.ask("x_type n");
    ASSERT_TRUE(wait_until([&] { return page.ask("field") == "field N"; }, 10))
        << page.ask("field");
    const double left_room_1 = seconds_since_epoch();
    page.ask("x_keys Return");
    ASSERT_TRUE(wait_until_logged(page, "Twisting Passageway"));
    const std::vector<std::string> room_2 = room_sentences(2);
    // Orca may still say the entrance hall first, and the end of the page's loading before it.
    EXPECT_TRUE(wait_until_said(desktop, room_2.back(), left_room_1, 90))
        << "room 2's last line never heard whole" << transcript(desktop.speech(), opened);
    ASSERT_TRUE(
        wait_until([&] { return page.ask("kept").find("|room 2|") != std::string::npos; }, 10))
        << page.ask("kept");
    EXPECT_TRUE(wait_until_quiet(desktop, 2, 30)) << transcript(desktop.speech(), opened);

    const double reloaded = seconds_since_epoch();
    page.ask("reload");
    ASSERT_TRUE(wait_until_page_ready(page)) << transcript(desktop.speech(), opened);
    EXPECT_TRUE(wait_until_said(desktop, room_2.back(), reloaded, 90))
        << "room 2's last line never heard after the reload"
        << transcript(desktop.speech(), opened);
    EXPECT_TRUE(wait_until_quiet(desktop, 3, 60)) << transcript(desktop.speech(), opened);
    const std::vector<Utterance> speech = desktop.speech();
    std::cout << "Orca said, in seconds from the page's opening:" << transcript(speech, opened);
    EXPECT_EQ(heard_in_order(speech, reloaded, room_2), "") << transcript(speech, opened);
    EXPECT_EQ(each_said_once(speech, reloaded, room_2), "") << transcript(speech, opened);
    EXPECT_EQ(each_said_once(speech, reloaded, row_pieces(reader_test::room_lines(2))), "")
        << transcript(speech, opened);
}

}  // namespace
