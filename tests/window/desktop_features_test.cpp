// The window as a desktop window: the picture scaled to any window size, full screen with
// Alt+Enter, the Pause key and held keys that repeat. The placement and key rules on their own
// first, then the real game in its window on a private X server with a large screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_time_of_day.h"
#include "frontends/window/frame_painter.h"
#include "game_window.h"
#include "kept_games.h"
#include "screen/key_codes.h"
#include "screen/key_filter.h"
#include "screen/key_queues.h"
#include "screen_checks.h"
#include "window_geometry.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using ::play::countdown_seconds;
using ::play::typed_after_prompt;
using window::PicturePlacement;
using window_test::PixelRect;
using window_test::Screenshot;
using window_test::ScreenText;
using window_test::show;

// ---------------------------------------------------------------------------------------------
// Where the picture goes.

struct PlacementCase {
    int window_width;
    int window_height;
    PicturePlacement expected;
};

TEST(PicturePlacementTest, WholeFactorsWhenTheyFitElseTheLargestFractionCentred) {
    const PlacementCase cases[] = {
        {640, 480, {0, 0, 640, 480}},        // one to one
        {1280, 960, {0, 0, 1280, 960}},      // exactly twice
        {1300, 1000, {10, 20, 1280, 960}},   // twice, with borders
        {1279, 959, {319, 239, 640, 480}},   // not quite twice: once, centred
        {1920, 1080, {320, 60, 1280, 960}},  // wide screen: height limits to twice
        {1920, 1440, {0, 0, 1920, 1440}},    // three times
        {2000, 600, {680, 60, 640, 480}},    // very wide: once
        {320, 240, {0, 0, 320, 240}},        // too small for once: half
        {400, 240, {40, 0, 320, 240}},       // height is the limit
        {320, 400, {0, 80, 320, 240}},       // width is the limit
        {639, 480, {0, 0, 639, 479}},        // just too narrow for once
        {0, 480, {0, 0, 0, 0}},              // nothing to draw on
    };
    for (const auto& [width, height, expected] : cases) {
        const PicturePlacement at = window::place_picture(width, height);
        EXPECT_EQ(at, expected) << width << "x" << height << " gave " << at.x << "," << at.y << " "
                                << at.width << "x" << at.height;
    }
}

// ---------------------------------------------------------------------------------------------
// The keys the window keeps for itself.

// A key as the window's key source hands it on: the game's key event and whether Alt was held.
struct WindowKey {
    screen::KeyEvent key;
    bool alt = false;
};

WindowKey character(int c, bool pressed, bool alt = false) {
    return {{c, pressed, pressed ? std::string(1, static_cast<char>(c)) : std::string()}, alt};
}

WindowKey alt_key(bool pressed) {
    return {{screen::key_code::kAltLeft, pressed, {}}, !pressed};
}

WindowKey pause_key(bool pressed) {
    return {{screen::key_code::kPause, pressed, {}}, false};
}

struct FilterCase {
    const char* name;
    std::vector<WindowKey> events;
    std::vector<int> hits;
    std::vector<std::string> typed;
    int toggles;
    bool paused_at_end;
};

TEST(KeyFilterTest, AltEnterAndPauseKeepTheirKeysFromTheGame) {
    using namespace screen::key_code;
    constexpr bool kDown = true;
    constexpr bool kUp = false;
    const FilterCase cases[] = {
        {"Enter alone types",
         {character(13, kDown), character(13, kUp)},
         {kEnter, -kEnter},
         {"\r"},
         0,
         false},
        {"Alt+Enter toggles and only Alt passes",
         {alt_key(kDown), character(13, kDown, true), character(13, kUp, true), alt_key(kUp)},
         {kAltLeft, -kAltLeft},
         {},
         1,
         false},
        {"Enter let go after Alt is still the window's",
         {alt_key(kDown), character(13, kDown, true), alt_key(kUp), character(13, kUp)},
         {kAltLeft, -kAltLeft},
         {},
         1,
         false},
        {"a held Alt+Enter toggles once",
         {alt_key(kDown), character(13, kDown, true), character(13, kDown, true),
          character(13, kDown, true), character(13, kUp, true), alt_key(kUp)},
         {kAltLeft, -kAltLeft},
         {},
         1,
         false},
        {"Alt+Enter twice toggles twice",
         {alt_key(kDown), character(13, kDown, true), character(13, kUp, true),
          character(13, kDown, true), character(13, kUp, true), alt_key(kUp)},
         {kAltLeft, -kAltLeft},
         {},
         2,
         false},
        {"Pause is seen, the key that ends it is not",
         {pause_key(kDown), pause_key(kUp), character('x', kDown), character('x', kUp),
          character('n', kDown), character('n', kUp)},
         {kPause, -kPause, 'n', -'n'},
         {"n"},
         0,
         false},
        {"Pause stays in effect without a further press",
         {pause_key(kDown), pause_key(kUp)},
         {kPause, -kPause},
         {},
         0,
         true},
        {"a held Pause repeating does not end the pause",
         {pause_key(kDown), pause_key(kDown), pause_key(kDown), pause_key(kUp)},
         {kPause, -kPause},
         {},
         0,
         true},
        {"the ending key's repeats are the window's too",
         {pause_key(kDown), pause_key(kUp), character('b', kDown), character('b', kDown),
          character('b', kDown), character('b', kUp), character('c', kDown), character('c', kUp)},
         {kPause, -kPause, 'c', -'c'},
         {"c"},
         0,
         false},
        {"a key held before the pause gets its release",
         {character('a', kDown), pause_key(kDown), character('a', kUp), pause_key(kUp),
          character('b', kDown), character('b', kUp)},
         {'a', kPause, -'a', -kPause},
         {"a"},
         0,
         false},
        {"Pause a second time ends the pause unseen",
         {pause_key(kDown), pause_key(kUp), pause_key(kDown), pause_key(kUp)},
         {kPause, -kPause},
         {},
         0,
         false},
        {"Alt ends a pause, then Alt+Enter still toggles",
         {pause_key(kDown), pause_key(kUp), alt_key(kDown), character(13, kDown, true),
          character(13, kUp, true), alt_key(kUp)},
         {kPause, -kPause},
         {},
         1,
         false},
    };
    for (const auto& test : cases) {
        screen::KeyFilter filter;
        screen::KeyboardInput keyboard;
        int toggles = 0;
        for (const auto& event : test.events) {
            const screen::KeyVerdict verdict = filter.filter(event.key, event.alt);
            toggles += verdict.toggle_full_screen;
            if (verdict.deliver) keyboard.deliver(event.key);
        }
        std::vector<int> hits;
        while (const int hit = keyboard.next_key_hit()) hits.push_back(hit);
        std::vector<std::string> typed;
        for (std::string key = keyboard.read_key(); !key.empty(); key = keyboard.read_key()) {
            typed.push_back(key);
        }
        EXPECT_EQ(hits, test.hits) << test.name;
        EXPECT_EQ(typed, test.typed) << test.name;
        EXPECT_EQ(toggles, test.toggles) << test.name;
        EXPECT_EQ(filter.paused(), test.paused_at_end) << test.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The real game.

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

window_test::XvfbServer& large_server() {
    static window_test::XvfbServer server(kScreenWidth, kScreenHeight);
    return server;
}

bool shows_prologue(const ScreenText& text) {
    return text.size() == 30 && text[4].starts_with("__Prologue__");
}

// The row of the command prompt, counted from 0, if the screen shows one.
std::optional<std::size_t> prompt_row(const ScreenText& text) {
    for (std::size_t row = 2; row < text.size(); ++row) {
        if (text[row].starts_with("> ")) return row;
    }
    return std::nullopt;
}

// The screen with row 2, where the countdown runs, left blank.
ScreenText without_countdown(ScreenText text) {
    if (text.size() > 1) text[1].clear();
    return text;
}

class DesktopGameTest : public ::testing::Test {
  protected:
    DesktopGameTest() : x_(large_server().display()) {}

    void SetUp() override {
        // Its games are kept in a folder of this test's own: the game is written at every turn,
        // and a game one test kills would come back in the next.
        std::vector<std::string> environment = {"DISPLAY=" + large_server().display(),
                                                state_.environment()};
        if (!test_support::FakeTimeOfDay::library().empty()) {
            for (const std::string& entry : clock_.environment()) environment.push_back(entry);
        }
        game_.start({window_test::game_program()}, environment);
        const auto found = x_.find_window(window_test::kGameCaption, 15s);
        ASSERT_TRUE(found) << "the game's window did not appear";
        window_ = *found;
        ASSERT_TRUE(wait_for_text(shows_prologue)) << show(last_text_);
    }

    void TearDown() override { game_.kill_now(); }

    // Leaves the prologue and waits for the first command prompt.
    void begin_game() {
        key({"Return"});
        ASSERT_TRUE(wait_for_text([](const ScreenText& text) {
            return prompt_row(text) && countdown_seconds(text);
        })) << show(last_text_);
    }

    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"xdotool", "windowfocus", "--sync",
                                            std::to_string(window_)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result =
            window_test::run_command(command, 15s, {"DISPLAY=" + large_server().display()});
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }
    void key(const std::vector<std::string>& names) {
        std::vector<std::string> arguments = {"key", "--delay", "30"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        xdotool(arguments);
    }

    // The picture as the game drew it, read from wherever the window shows it and at which
    // size: placement and factor as the window is expected to use them.
    ScreenText text_at(const Screenshot& shot, int x, int y, int factor) {
        return window_test::picture_at(shot, x, y, factor).text();
    }

    // Reads the screen (at 1:1, top left) until `wanted` holds; a generous guard only.
    template <typename Wanted>
    bool wait_for_text(Wanted wanted, int x = 0, int y = 0, int factor = 1,
                       std::chrono::milliseconds bound = 10s) {
        const auto give_up = std::chrono::steady_clock::now() + bound;
        for (;;) {
            try {
                last_text_ = text_at(x_.screenshot(window_), x, y, factor);
                if (wanted(last_text_)) return true;
            } catch (const std::runtime_error&) {
                // Being resized or not drawn yet: look again.
            }
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(20ms);
        }
    }

    bool wait_for_size(int width, int height) {
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (x_.window_size(window_) != std::make_pair(width, height)) {
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    window_test::XClient x_;
    test_support::StateFolder state_;
    test_support::FakeTimeOfDay clock_;  // the game's time of day, when libfaketime is there
    window_test::ChildProcess game_;
    window_test::XWindow window_ = 0;
    ScreenText last_text_;
};

TEST_F(DesktopGameTest, TwiceTheSizeShowsTheSameTextInCrispSquareBlocks) {
    const ScreenText at_one_to_one = last_text_;
    window_test::resize_window(x_, window_, 1280, 960);
    ASSERT_TRUE(wait_for_size(1280, 960));
    EXPECT_TRUE(
        wait_for_text([&](const ScreenText& text) { return text == at_one_to_one; }, 0, 0, 2))
        << "scaled down by two:\n"
        << show(last_text_) << "at 1:1:\n"
        << show(at_one_to_one);
    // Every picture pixel is a 2x2 block of one colour: no smoothing between them.
    const Screenshot shot = x_.screenshot(window_);
    int mixed_blocks = 0;
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) {
            const std::uint32_t colour = shot.at(x, y);
            mixed_blocks += shot.at(x + 1, y) != colour || shot.at(x, y + 1) != colour ||
                            shot.at(x + 1, y + 1) != colour;
        }
    }
    EXPECT_EQ(mixed_blocks, 0);
    EXPECT_GT(window_test::lit_inside(shot, {0, 0, 1280, 960}), 0);
}

struct BorderCase {
    int width;
    int height;
    int factor;  // 0: a fractional scale, not read back as text
    PixelRect picture;
};

TEST_F(DesktopGameTest, OtherSizesShowThePictureCentredInBlackBorders) {
    const ScreenText at_one_to_one = last_text_;
    const BorderCase cases[] = {
        {1300, 1000, 2, {10, 20, 1280, 960}}, {1000, 700, 1, {180, 110, 640, 480}},
        {1500, 800, 1, {430, 160, 640, 480}}, {480, 480, 0, {0, 60, 480, 360}},
        {640, 480, 1, {0, 0, 640, 480}},
    };
    for (const auto& [width, height, factor, picture] : cases) {
        window_test::resize_window(x_, window_, width, height);
        ASSERT_TRUE(wait_for_size(width, height)) << width << "x" << height;
        if (factor > 0) {
            EXPECT_TRUE(wait_for_text([&](const ScreenText& text) { return text == at_one_to_one; },
                                      picture.x, picture.y, factor))
                << width << "x" << height << ":\n"
                << show(last_text_);
        }
        // Drawn at the new size: lit inside the picture's place and nowhere else. (Before the
        // first frame at that size the window is dark, which must not pass for it.)
        Screenshot shot = x_.screenshot(window_);
        for (const auto give_up = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < give_up; shot = x_.screenshot(window_)) {
            if (window_test::lit_outside(shot, picture) == 0 &&
                window_test::lit_inside(shot, picture) > 0)
                break;
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(window_test::lit_outside(shot, picture), 0) << width << "x" << height;
        EXPECT_GT(window_test::lit_inside(shot, picture), 0) << width << "x" << height;
    }
}

TEST_F(DesktopGameTest, AltEnterTogglesFullScreenAndTypesNothing) {
    begin_game();
    ASSERT_FALSE(window_test::has_full_screen_state(x_, window_));
    // With "N" typed an Enter that got through would walk north and empty the prompt.
    key({"n"});
    ASSERT_TRUE(wait_for_text([](const ScreenText& text) {
        return typed_after_prompt(text) == "N";
    })) << show(last_text_);
    const ScreenText before = last_text_;
    key({"alt+Return"});
    ASSERT_TRUE(wait_for_size(kScreenWidth, kScreenHeight)) << "no full screen";
    EXPECT_TRUE(window_test::has_full_screen_state(x_, window_));
    // 1600x1200 holds the picture twice, centred.
    EXPECT_TRUE(wait_for_text([](const ScreenText& text) { return prompt_row(text).has_value(); },
                              160, 120, 2))
        << show(last_text_);
    EXPECT_EQ(without_countdown(last_text_), without_countdown(before)) << show(last_text_);
    EXPECT_EQ(window_test::lit_outside(x_.screenshot(window_), {160, 120, 1280, 960}), 0);

    key({"alt+Return"});
    ASSERT_TRUE(wait_for_size(640, 480)) << "full screen did not end";
    EXPECT_FALSE(window_test::has_full_screen_state(x_, window_));
    key({"o"});
    EXPECT_TRUE(wait_for_text([](const ScreenText& text) {
        return typed_after_prompt(text) == "NO";
    })) << "the game lost its keys after full screen:\n"
        << show(last_text_);
}

TEST_F(DesktopGameTest, PauseHoldsTheGameUntilAKeyThatIsNotTyped) {
    if (test_support::FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is missing";
    begin_game();
    ASSERT_TRUE(wait_for_text([](const ScreenText& text) { return countdown_seconds(text); }));
    key({"Pause"});
    // Nothing shows that the window has taken the key: a third of a second, as a player
    // looks up from it, is ample.
    std::this_thread::sleep_for(300ms);
    const ScreenText paused = x_.screenshot(window_).text();
    const auto shown_when_paused = countdown_seconds(paused);
    ASSERT_TRUE(shown_when_paused) << show(paused);
    // Held: the countdown on the screen stands still although the time runs on, ten minutes
    // of it at once. A game that ran on would show them at its next pass; a second bounds
    // the look.
    constexpr int kPausedSeconds = 600;
    clock_.jump_forward_seconds(kPausedSeconds);
    EXPECT_FALSE(wait_for_text(
        [&](const ScreenText& text) { return countdown_seconds(text) != shown_when_paused; }, 0, 0,
        1, 1s))
        << "the game ran on:\n"
        << show(last_text_);

    key({"x"});
    key({"n"});
    ASSERT_TRUE(wait_for_text([](const ScreenText& text) {
        return typed_after_prompt(text) == "N";
    })) << show(last_text_);
    // The clock went on meanwhile: the countdown now shows at least the pause less.
    const auto after = countdown_seconds(last_text_);
    ASSERT_TRUE(after);
    EXPECT_LE(*after, *shown_when_paused - kPausedSeconds + 1)
        << "the countdown stopped during the pause";
}

TEST_F(DesktopGameTest, ClosingThePausedGameEndsItAtOnce) {
    begin_game();
    key({"Pause"});
    std::this_thread::sleep_for(300ms);
    x_.send_delete_window(window_);
    const auto status = game_.wait_for(10s);
    ASSERT_TRUE(status) << "the paused game did not end";
    EXPECT_TRUE(status->exited && status->code == 0) << window_test::describe(*status);
}

TEST_F(DesktopGameTest, HeldBackspaceDeletesLetterAfterLetter) {
    begin_game();
    window_test::set_key_repeat(x_, 250, 30);
    xdotool({"type", "--delay", "30", "north"});
    ASSERT_TRUE(wait_for_text([](const ScreenText& text) {
        return typed_after_prompt(text) == "NORTH";
    })) << show(last_text_);
    xdotool({"keydown", "BackSpace", "sleep", "1", "keyup", "BackSpace"});
    EXPECT_TRUE(wait_for_text([](const ScreenText& text) {
        return typed_after_prompt(text) == "";
    })) << "holding Backspace left:\n"
        << show(last_text_);
}

}  // namespace
