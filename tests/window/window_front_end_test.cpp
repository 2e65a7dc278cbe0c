// The window front end on its own, in this process, against a private X server: what the window
// shows and when, and which key events reach the queues.
#include "frontends/window/window_front_end.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "frontends/render/cell_renderer.h"
#include "frontends/render/palette.h"
#include "game/emblem.h"
#include "game_window.h"
#include "key_queue_reading.h"
#include "screen/key_codes.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using render::Picture;
using screen::CellPage;
using window::WindowFrontEnd;
using window_test::Screenshot;
using window_test::XClient;
using window_test::XvfbServer;

CellPage filled(int colour) {
    CellPage page;
    page.fill(screen::Cell{' ', 15, static_cast<std::uint8_t>(colour)});
    return page;
}

// All 16 colours in vertical bands of text, with a marker in the top left and bottom right
// corners so a flipped or shifted picture shows.
CellPage colour_bands() {
    CellPage page;
    for (int row = 1; row <= screen::kRows; ++row) {
        for (int column = 1; column <= screen::kColumns; ++column) {
            const auto colour = static_cast<std::uint8_t>((column - 1) / 5);
            page[screen::cell_index(row, column)] = {
                static_cast<std::uint8_t>('A' + (row + column) % 26),
                static_cast<std::uint8_t>(15 - colour), colour};
        }
    }
    page[screen::cell_index(1, 1)] = {'#', 0, 14};
    page[screen::cell_index(30, 80)] = {'@', 14, 1};
    return page;
}

// How many pixels of the window differ from the page drawn with the VGA font in its palette
// colours.
int differing_pixels(const Screenshot& shot, const CellPage& page) {
    Picture picture;
    render::render_cells(page, picture);
    int differing = 0;
    for (int y = 0; y < render::kPictureHeight; ++y) {
        for (int x = 0; x < render::kPictureWidth; ++x) {
            const render::Rgb colour = render::kVgaPalette[picture[static_cast<std::size_t>(
                y * render::kPictureWidth + x)]];
            const std::uint32_t expected = static_cast<std::uint32_t>(colour.red) << 16 |
                                           static_cast<std::uint32_t>(colour.green) << 8 |
                                           colour.blue;
            differing += shot.at(x, y) != expected;
        }
    }
    return differing;
}

class WindowFrontEndTest : public ::testing::Test {
  protected:
    WindowFrontEndTest() : server_(XvfbServer::shared()) {
        setenv("DISPLAY", server_.display().c_str(), 1);
        x_ = std::make_unique<XClient>(server_.display());
    }

    // Opens the window with a caption of its own, shows the first frame and finds the window.
    void open(const CellPage& first_page) {
        const std::string title = std::string("backend test ") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        backend_->set_title(title);
        backend_->open(title, keyboard_);
        backend_->show({first_page, {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
        const auto found = x_->find_window(title, 10s);
        ASSERT_TRUE(found) << "no window called " << title;
        window_ = *found;
    }

    bool window_shows(const CellPage& picture, std::chrono::milliseconds timeout = 10s) {
        const auto give_up = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (differing_pixels(x_->screenshot(window_), picture) == 0) return true;
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    std::vector<int> key_hits(std::size_t count) {
        return window_test::take_key_hits(keyboard_, count, 100ms);
    }
    std::vector<std::string> typed_keys() { return window_test::take_typed_keys(keyboard_); }

    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"xdotool", "windowfocus", "--sync",
                                            std::to_string(window_)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result =
            window_test::run_command(command, 15s, {"DISPLAY=" + server_.display()});
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }

    XvfbServer& server_;
    std::unique_ptr<XClient> x_;
    screen::KeyboardInput keyboard_;
    // Destroyed first: its thread delivers into keyboard_.
    std::unique_ptr<WindowFrontEnd> backend_ = std::make_unique<WindowFrontEnd>();
    window_test::XWindow window_ = 0;
};

TEST_F(WindowFrontEndTest, ShowFrameDrawsThePictureOneToOneBeforeItReturns) {
    open(filled(0));
    const CellPage bands = colour_bands();
    backend_->show({bands, {}, screen::kAllRows},
                   screen::FrameWait::until_on_screen);  // as show_frame in automatic presentation
    EXPECT_EQ(x_->window_size(window_), std::make_pair(640, 480));
    EXPECT_EQ(differing_pixels(x_->screenshot(window_), bands), 0)
        << "the frame must be on screen, in palette colours, when show_frame returns";
}

TEST_F(WindowFrontEndTest, AFramePushedWithoutWaitingShowsAndStays) {
    open(filled(1));
    // As the game pushes a new picture: with the rows that changed.
    backend_->show({filled(5), {}, screen::kAllRows}, screen::FrameWait::none);
    EXPECT_TRUE(window_shows(filled(5)));
    // Nothing but a pushed frame changes the window: after the next frame waited for, the
    // one before is gone and the window shows exactly the new one.
    backend_->show({filled(2), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    EXPECT_TRUE(window_shows(filled(2), 0ms));
}

TEST_F(WindowFrontEndTest, FramesThatChangeNoRowAreNotDrawn) {
    open(filled(0));
    backend_->show({filled(3), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    const std::uint64_t drawn = backend_->frames_drawn();
    // A moved text cursor alone is nothing to draw in a window, and the repeat the game waits
    // for when it leaves automatic presentation changes no row either.
    for (int pass = 0; pass < 30; ++pass) {
        backend_->show({filled(3), {1 + pass % 30, 1}}, screen::FrameWait::none);
        std::this_thread::sleep_for(5ms);
    }
    backend_->show({filled(3)}, screen::FrameWait::until_on_screen);
    EXPECT_EQ(backend_->frames_drawn(), drawn);

    backend_->show({filled(6), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    EXPECT_EQ(backend_->frames_drawn(), drawn + 1);
}

TEST_F(WindowFrontEndTest, UncoveredWindowShowsTheLastFrameAgain) {
    open(filled(0));
    backend_->show({colour_bands(), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    const std::uint64_t drawn = backend_->frames_drawn();
    x_->remap(window_);
    EXPECT_TRUE(window_shows(colour_bands()));
    EXPECT_EQ(backend_->frames_drawn(), drawn) << "a redraw is not a new frame";
}

TEST_F(WindowFrontEndTest, CaptionIsKeptFromBeforeOpenAndChangesAfterIt) {
    open(filled(0));  // the caption was set before the window existed
    EXPECT_EQ(x_->window_name(window_),
              std::string("backend test ") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    backend_->set_title("Another caption");
    EXPECT_TRUE(x_->find_window("Another caption", 2s));
}

TEST_F(WindowFrontEndTest, IconPropertyHoldsALargeAndASmallPicture) {
    open(filled(0));
    EXPECT_TRUE(x_->icons(window_).empty()) << "the icon comes only when the game hands it over";
    backend_->set_icon(deepvaults::make_emblem_icon());
    std::vector<window_test::WindowIcon> icons;
    for (int attempt = 0; attempt < 200 && icons.empty(); ++attempt) {
        std::this_thread::sleep_for(10ms);
        icons = x_->icons(window_);
    }
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(std::make_pair(icons[0].width, icons[0].height), std::make_pair(32, 32));
    EXPECT_EQ(std::make_pair(icons[1].width, icons[1].height), std::make_pair(16, 16));
    for (const auto& icon : icons) {
        EXPECT_EQ(icon.argb.front() >> 24, 0u) << "the background is transparent";
        const std::uint32_t centre =
            icon.argb[static_cast<std::size_t>(icon.height / 2 * icon.width + icon.width / 2)];
        EXPECT_GT(centre >> 24, 0u) << "the emblem's centre shows";
    }
}

TEST_F(WindowFrontEndTest, TypedKeysReachBothQueues) {
    open(filled(0));
    xdotool({"type", "--delay", "20", "a"});
    xdotool({"keydown", "Shift_L", "keydown", "b", "keyup", "b", "keyup", "Shift_L"});
    xdotool({"key", "--delay", "20", "Return", "Up", "BackSpace"});
    using namespace screen::key_code;
    EXPECT_EQ(key_hits(12), (std::vector<int>{97, -97, kShiftLeft, 66, -66, -kShiftLeft, kEnter,
                                              -kEnter, kUp, -kUp, kBackspace, -kBackspace}));
    EXPECT_EQ(typed_keys(),
              (std::vector<std::string>{"a", "B", "\r", std::string("\0H", 2), "\b"}));
}

TEST_F(WindowFrontEndTest, LockKeysArriveInOrderWithTheKeysTheyChange) {
    open(filled(0));
    const std::uint64_t presses = keyboard_.press_count();
    using namespace screen::key_code;
    xdotool({"key", "--delay", "20", "Caps_Lock", "a", "Caps_Lock", "Scroll_Lock", "Pause"});
    // Exactly one press and one release each, in the order they went.
    EXPECT_EQ(key_hits(10), (std::vector<int>{kCapsLock, -kCapsLock, 65, -65, kCapsLock, -kCapsLock,
                                              kScrollLock, -kScrollLock, kPause, -kPause}));
    EXPECT_EQ(keyboard_.press_count(), presses + 5) << "each press ends wait_key";
    EXPECT_EQ(typed_keys(), std::vector<std::string>{"A"});
}

TEST_F(WindowFrontEndTest, HeldKeyRepeatsAsPressesWithoutReleasesBetween) {
    open(filled(0));
    xdotool({"keydown", "b", "sleep", "1.2", "keyup", "b"});
    const std::vector<int> hits = key_hits(3);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back(), -'b');
    EXPECT_GE(std::count(hits.begin(), hits.end(), 'b'), 2) << "the held key did not repeat";
    EXPECT_EQ(std::count(hits.begin(), hits.end(), -'b'), 1);
}

// The game's idle ends as soon as the window hands over a key; the Pause key's press ends it
// too, and the idle then holds until the key that ends the pause.
TEST_F(WindowFrontEndTest, AKeyOrTheEndOfAPauseEndsAnIdle) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::chrono::milliseconds shortest;
        std::vector<int> hits;
    };
    using namespace screen::key_code;
    const std::vector<Case> cases{
        {"a letter", {"key", "a"}, 0ms, {'a', -'a'}},
        {"Pause, and a letter a second later",
         {"key", "Pause", "sleep", "1", "key", "n"},
         500ms,
         {kPause, -kPause}},
    };
    open(filled(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend_->idle(1);  // forget the keys of the case before
        auto typing = std::async(std::launch::async, [&] { xdotool(c.keys); });
        const auto start = std::chrono::steady_clock::now();
        backend_->idle(15'000);
        const auto idled = std::chrono::steady_clock::now() - start;
        typing.wait();
        EXPECT_GE(idled, c.shortest);
        EXPECT_LT(idled, 10s) << "the idle lasted as long as asked";
        EXPECT_EQ(key_hits(c.hits.size()), c.hits);
    }
}

TEST_F(WindowFrontEndTest, ClosingTheFrontEndEndsTheWindow) {
    open(filled(0));
    const std::string title = x_->window_name(window_);
    backend_->close();
    EXPECT_FALSE(x_->find_window(title, 0ms)) << "the window outlived close()";
    backend_.reset();

    backend_ = std::make_unique<WindowFrontEnd>();  // and a new window can follow
    open(filled(9));
    EXPECT_TRUE(window_shows(filled(9)));
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheGameAtItsNextWaitAndSaysWhy) {
    open(filled(0));
    EXPECT_EQ(backend_->close_requested(), screen::CloseReason::none);
    x_->send_delete_window(window_);
    // The game waits as it always does; the close ends its wait and says why.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (backend_->close_requested() == screen::CloseReason::none &&
           std::chrono::steady_clock::now() < give_up) {
        backend_->idle(33);
    }
    EXPECT_EQ(backend_->close_requested(), screen::CloseReason::closed_by_player);
    // A signal after it changes nothing: the first reason stays.
    backend_->request_close(screen::CloseReason::terminated);
    EXPECT_EQ(backend_->close_requested(), screen::CloseReason::closed_by_player);
    // The window is gone: a frame the game waits for does not hold it, and the front end closes.
    backend_->show({filled(1), {}, screen::kAllRows}, screen::FrameWait::until_on_screen);
    backend_->close();
}

}  // namespace
