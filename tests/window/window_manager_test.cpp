// The game under a real window manager, as players meet it on a desktop: Debian's openbox on a
// private X server. Its class as the window manager sees it, the frame around the window,
// Alt+F4, full screen through the window manager, and minimising and restoring.
#include "window_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontends/window/window_front_end.h"
#include "game_window.h"
#include "play_steps.h"
#include "window_geometry.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;
using window_test::XWindow;
namespace play = window_test::play;
using play::typed_after_prompt;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

// One server with openbox for every test here: the window front end tested in this process
// keeps the first display it opened for the life of the process.
struct Desktop {
    window_test::XvfbServer server{kScreenWidth, kScreenHeight};
    window_test::WindowManager window_manager{server.display()};
};

Desktop& desktop() {
    static Desktop shared;
    return shared;
}

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result =
        window_test::run_command(command, 15s, {"DISPLAY=" + desktop().server.display()});
    ASSERT_TRUE(result.status.exited && result.status.code == 0 && !result.timed_out)
        << "xdotool " << arguments.front() << ": " << result.output;
}

// Minimising asks the window manager (WM_CHANGE_STATE); --sync waits until it is unmapped.
void minimise(XWindow window) {
    xdotool({"windowminimize", "--sync", std::to_string(window)});
}

// Restoring as a taskbar does: _NET_ACTIVE_WINDOW to the window manager.
void restore(XWindow window) {
    xdotool({"windowactivate", "--sync", std::to_string(window)});
}

bool wait_for_size(GameWindow& game, int width, int height) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (game.x().window_size(game.window()) != std::make_pair(width, height)) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The window manager sets WM_STATE a little after it has (un)mapped the window.
bool wait_for_state(GameWindow& game, window_test::WmState state) {
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (window_test::wm_state(game.x(), game.window()) != state) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Reads the picture the window shows `factor` times enlarged from (x, y) until `wanted` holds.
template <typename Wanted>
bool wait_for_picture(GameWindow& game, int x, int y, int factor, Wanted wanted, ScreenText& last) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        try {
            last = window_test::picture_at(game.screenshot(), x, y, factor).text();
            if (wanted(last)) return true;
        } catch (const std::runtime_error&) {
            // Being resized or not drawn yet: look again.
        }
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
}

class WindowManagerTest : public ::testing::Test {
  protected:
    WindowManagerTest() : game_(desktop().server) {}
    window_test::XClient& x() { return game_.x(); }

    GameWindow game_;
};

TEST_F(WindowManagerTest, TakesTheClassAndFramesTheWindowAtItsOwnSize) {
    game_.start();
    ASSERT_TRUE(game_.wait_for_screen(play::shows_prologue)) << show(game_.last_text());
    const auto names = window_test::window_class(x(), game_.window());
    ASSERT_TRUE(names) << "no WM_CLASS";
    EXPECT_EQ(names->instance, "deepvaults");
    EXPECT_EQ(names->name, "Deepvaults");
    // What openbox read when it took the window on, which is what it matches the window by.
    EXPECT_EQ(window_test::utf8_property(x(), game_.window(), "_OB_APP_NAME"), "deepvaults");
    EXPECT_EQ(window_test::utf8_property(x(), game_.window(), "_OB_APP_CLASS"), "Deepvaults");

    EXPECT_EQ(game_.x().window_size(game_.window()), std::make_pair(640, 480));
    const std::vector<long> extents = window_test::frame_extents(x(), game_.window());
    ASSERT_EQ(extents.size(), 4u) << "no _NET_FRAME_EXTENTS";
    EXPECT_GT(extents[2], 0) << "no title bar";
    const auto frame = window_test::frame_size(x(), game_.window());
    ASSERT_TRUE(frame) << "the window manager did not frame it";
    EXPECT_EQ(*frame, std::make_pair(static_cast<int>(640 + extents[0] + extents[1]),
                                     static_cast<int>(480 + extents[2] + extents[3])));
}

TEST_F(WindowManagerTest, AltF4ClosesTheGameAtOnceWithStatusZero) {
    ASSERT_TRUE(play::begin(game_)) << show(game_.last_text());
    game_.type("nor");
    const auto pressed = std::chrono::steady_clock::now();
    game_.key("alt+F4");
    const auto status = game_.wait_exit(5s);
    ASSERT_TRUE(status) << "the game still runs after Alt+F4";
    EXPECT_TRUE(status->exited && status->code == 0) << window_test::describe(*status);
    std::printf("Alt+F4 to the end of the game: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - pressed)
                                           .count()));
}

TEST_F(WindowManagerTest, AltEnterGoesFullScreenThroughTheWindowManagerAndBack) {
    ASSERT_TRUE(play::begin(game_)) << show(game_.last_text());
    // With "N" typed an Enter that got through would walk north and empty the prompt.
    game_.type("n");
    ASSERT_TRUE(game_.wait_for_screen([](const ScreenText& text) {
        return typed_after_prompt(text) == "N";
    })) << show(game_.last_text());

    game_.key("alt+Return");
    ASSERT_TRUE(wait_for_size(game_, kScreenWidth, kScreenHeight)) << "no full screen";
    EXPECT_TRUE(window_test::has_full_screen_state(game_.x(), game_.window()));
    // 1600x1200 holds the picture twice, centred.
    ScreenText last;
    EXPECT_TRUE(wait_for_picture(
        game_, 160, 120, 2,
        [](const ScreenText& text) {
            return typed_after_prompt(text) == "N" && play::shows_countdown(text);
        },
        last))
        << show(last);
    EXPECT_EQ(window_test::lit_outside(game_.screenshot(), {160, 120, 1280, 960}), 0);

    game_.key("alt+Return");
    ASSERT_TRUE(wait_for_size(game_, 640, 480)) << "full screen did not end";
    EXPECT_FALSE(window_test::has_full_screen_state(game_.x(), game_.window()));
    const std::vector<long> extents = window_test::frame_extents(x(), game_.window());
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0) << "the title bar did not come back";
    game_.type("o");
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& text) {
        return typed_after_prompt(text) == "NO";
    })) << "the game lost its keys after full screen:\n"
        << show(game_.last_text());
}

// That a minimised window draws no frames is the front end's test below, with its frame
// counter; here the whole game, minimised while its countdown runs: restored, it shows the
// countdown as it stands then. (Its CPU while minimised is a figure: bench/cpu_usage.sh.)
TEST_F(WindowManagerTest, MinimisedAndRestoredItShowsTheCurrentScreen) {
    ASSERT_TRUE(play::begin(game_)) << show(game_.last_text());
    const auto countdown_before = play::countdown_seconds(game_.screen_text());
    ASSERT_TRUE(countdown_before) << show(game_.last_text());

    minimise(game_.window());
    ASSERT_TRUE(wait_for_state(game_, window_test::WmState::Iconic)) << "not minimised";
    const auto minimised_at = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);  // the countdown runs on meanwhile

    restore(game_.window());
    EXPECT_TRUE(wait_for_state(game_, window_test::WmState::Normal)) << "not restored";
    // The countdown as it stands now, not as it stood when the window went away.
    const auto away = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - minimised_at);
    ASSERT_TRUE(game_.wait_for_screen([&](const ScreenText& text) {
        const auto now = play::countdown_seconds(text);
        return now && *now <= *countdown_before - static_cast<int>(away.count()) + 1 &&
               play::row_starts(text, 18, "__Narrow Entrance Hall");
    })) << "before minimising "
        << *countdown_before << " s left, " << away.count()
        << " s away, restored:" << show(game_.last_text());
    game_.type("n");
    EXPECT_TRUE(game_.wait_for_screen([](const ScreenText& text) {
        return typed_after_prompt(text) == "N";
    })) << show(game_.last_text());
}

// ---------------------------------------------------------------------------------------------
// The window front end in this process, whose frame counter shows what is drawn.

// A page that says which frame it is on its first row.
screen::CellPage numbered_page(int number) {
    screen::CellPage page;
    page.fill(screen::Cell{' ', 15, 0});
    const std::string text = "FRAME " + std::to_string(number);
    for (std::size_t i = 0; i < text.size(); ++i) {
        page[screen::cell_index(1, static_cast<int>(i) + 1)] =
            screen::Cell{static_cast<std::uint8_t>(text[i]), 15, 0};
    }
    return page;
}

TEST(WindowManagerFrontEndTest, AMinimisedWindowDrawsNoFramesAndShowsTheLatestWhenRestored) {
    setenv("DISPLAY", desktop().server.display().c_str(), 1);
    window_test::XClient x(desktop().server.display());
    screen::KeyboardInput keyboard;
    auto front_end = std::make_unique<window::WindowFrontEnd>();
    const std::string title = "front end under a window manager";
    front_end->open(title, keyboard);
    front_end->show({numbered_page(0), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    const auto found =
        window_test::run_command({"xdotool", "search", "--sync", "--limit", "1", "--name", title},
                                 15s, {"DISPLAY=" + desktop().server.display()});
    ASSERT_EQ(found.status.code, 0) << found.output;
    const XWindow window = std::stoul(found.output);
    const auto shows = [&](int number) {
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            try {
                if (x.screenshot(window).text()[0].starts_with("FRAME " + std::to_string(number) +
                                                               " ")) {
                    return true;
                }
            } catch (const std::runtime_error&) {
            }
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(10ms);
        }
    };
    ASSERT_TRUE(shows(0));

    minimise(window);
    // The window manager may answer before it has taken the window off the screen.
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (x.viewable(window) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(x.viewable(window)) << "not minimised";
    const std::uint64_t drawn = front_end->frames_drawn();
    // Frames pushed without waiting, then frames the game waits for (which must not wait for a
    // window that is away).
    for (int number = 1; number <= 10; ++number) {
        front_end->show({numbered_page(number), {}, screen::kAllRows}, screen::FrameWait::none);
        std::this_thread::sleep_for(50ms);
    }
    // The window takes frames in order: once the last one waited for is taken, so are all.
    for (int number = 11; number <= 20; ++number) {
        front_end->show({numbered_page(number), {}, screen::kAllRows},
                        screen::FrameWait::until_on_screen);
    }
    EXPECT_EQ(front_end->frames_drawn(), drawn) << "frames drawn into a minimised window";

    restore(window);
    EXPECT_TRUE(shows(20)) << "restored, the window does not show the latest frame";
    EXPECT_EQ(front_end->frames_drawn(), drawn + 1);
    front_end->close();
}

}  // namespace
