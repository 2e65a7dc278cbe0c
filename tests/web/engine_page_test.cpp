// What the page must do in every browser engine, beyond the play scenarios: keys at the prompt
// that a browser would otherwise take for itself (Ctrl+Backspace, the function keys), the
// on-screen keyboard's own edits, the page after one visit with no network at all, and the
// game's download made once.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "screen_checks.h"
#include "support/screen_words_checks.h"
#include "web_play_driver.h"
#include "world/room_catalogue.h"

namespace web_test {

namespace {

using namespace std::chrono_literals;
using play::show;

// Types one letter and answers the command line once the letter shows at its end: the keys
// sent before it have all been taken by then. Empty when the letter never shows.
std::string line_after_typing(WebPlayDriver& game, char letter) {
    const char shown = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    game.type(std::string(1, letter));
    std::string line;
    game.wait_for_screen([&](const play::ScreenText& text) {
        for (const auto& row : text) {
            const auto end = row.find_last_not_of(' ');
            if (row.starts_with("> ") && end != std::string::npos && row[end] == shown) {
                line = row.substr(0, end + 1);
                return true;
            }
        }
        return false;
    });
    return line;
}

bool shows_line(WebPlayDriver& game, const std::string& line) {
    return game.wait_for_screen(
        [&](const play::ScreenText& text) { return play::any_row_is(text, line); });
}

// The Command field's text, once it is `wanted` (it follows the game's echo), or as it last was.
std::string field_text(WebPlayDriver& game, const std::string& wanted) {
    std::string text;
    for (int tries = 0; tries < 100; ++tries) {
        text = game.ask("field").substr(6);
        if (text == wanted) break;
        std::this_thread::sleep_for(50ms);
    }
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// What the page asked of the test server while it was down, but for the worker's own check
// for a new build (which goes to the network by design): each one a file that did not load.
std::vector<std::string> asked_while_down(WebPlayDriver& game) {
    std::vector<std::string> failed;
    for (const std::string& path : split(game.ask("asked_while_down").substr(6), '|')) {
        if (path != "/service_worker.js") failed.push_back(path);
    }
    return failed;
}

// The log for screen readers has the room's words as its newest entry.
testing::AssertionResult log_tells_room(WebPlayDriver& game, deepvaults::RoomId room) {
    std::vector<std::string> heard;
    for (int tries = 0; tries < 100; ++tries) {
        heard = split(game.ask("log").substr(4), '|');
        if (test_support::words_match(heard, test_support::room_words(room))) break;
        std::this_thread::sleep_for(50ms);
    }
    return test_support::words_match(heard, test_support::room_words(room));
}

TEST(EnginePage, CtrlBackspaceDeletesOneLetterAsInTheWindow) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.type("nor");
    ASSERT_TRUE(shows_line(game, "> NOR")) << show(game.last_text());
    game.key("ctrl+BackSpace");
    EXPECT_EQ(line_after_typing(game, 't'), "> NOT") << show(game.last_text());
    EXPECT_EQ(field_text(game, "NOT"), "NOT");
}

TEST(EnginePage, AnOnScreenKeyboardsOwnDeletionsReachTheGameAsTyped) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.ask("keyboard_edit insertText north");
    ASSERT_TRUE(shows_line(game, "> NORTH")) << show(game.last_text());
    game.ask("keyboard_edit deleteContentBackward nort");
    ASSERT_TRUE(shows_line(game, "> NORT")) << show(game.last_text());
    game.ask("keyboard_edit deleteWordBackward ");
    EXPECT_EQ(line_after_typing(game, 's'), "> S") << show(game.last_text());
    EXPECT_EQ(field_text(game, "S"), "S");
}

// Keys a browser has uses for (help, find, reload, caret browsing, the menu bar, focus moves)
// are the game's at the prompt: the page keeps each from the browser, stays loaded and keeps
// the line typed.
TEST(EnginePage, FunctionKeysTabAndEscapeAtThePromptStayWithThePage) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.type("nor");
    ASSERT_TRUE(shows_line(game, "> NOR")) << show(game.last_text());
    const std::string load = game.ask("page_load");
    for (const char* key :
         {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Tab", "Escape"}) {
        EXPECT_TRUE(game.key_kept_from_browser(key)) << key;
    }
    EXPECT_EQ(line_after_typing(game, 't'), "> NORT") << show(game.last_text());
    EXPECT_EQ(game.ask("page_load"), load) << "the page was loaded again";
}

// After one visit the page loads and plays with the test server gone, the log for screen
// readers included, and asks the network for nothing but the worker's own update check.
TEST(EnginePage, OfflineAfterOneVisitTheGameAndItsLogWork) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_EQ(game.ask("worker_ready"), "ok");
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    const deepvaults::RoomId room = *deepvaults::neighbour_of(1, deepvaults::Direction::North);
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_prompt_in(text, room);
    })) << show(game.last_text());

    game.ask("server_down");
    game.ask("reload");
    ASSERT_TRUE(
        game.wait_for_screen([&](const auto& text) { return play::at_prompt_in(text, room); }, 15s))
        << show(game.last_text());
    EXPECT_TRUE(log_tells_room(game, room));
    ASSERT_TRUE(play::move(game, "s")) << show(game.last_text());
    EXPECT_TRUE(game.wait_for_screen([](const auto& text) { return play::at_prompt_in(text, 1); }))
        << show(game.last_text());
    EXPECT_TRUE(log_tells_room(game, 1));

    const std::vector<std::string> failed = asked_while_down(game);
    EXPECT_TRUE(failed.empty()) << "not loaded offline: " << testing::PrintToString(failed);
    game.ask("server_up");
}

// A first visit downloads the game's code once: the page's own load and the offline copy
// share it. (A browser that keeps no cache of its own for the worker to check with, as WebKit's
// automation session, downloads the page's small files twice.)
TEST(EnginePage, AFirstVisitDownloadsTheGameOnce) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue, 15s)) << show(game.last_text());
    ASSERT_EQ(game.ask("worker_ready"), "ok");
    EXPECT_EQ(game.ask("served deepvaults.wasm"), "1");
    // The worker's copy is there: the next load plays from it, with the server down.
    game.ask("server_down");
    game.ask("reload");
    EXPECT_TRUE(game.wait_for_screen(play::shows_prologue, 15s)) << show(game.last_text());
    const std::vector<std::string> failed = asked_while_down(game);
    EXPECT_TRUE(failed.empty()) << "not loaded offline: " << testing::PrintToString(failed);
    game.ask("server_up");
}

}  // namespace

}  // namespace web_test
