#include "screen/char_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "game/key_wait.h"
#include "screen_test_support.h"

namespace {

using test_support::HeadlessScreen;

constexpr std::int64_t kHour = 3'600'000;

TEST(Presentation, ManualFramesShowNothingNewUntilShowFrame) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.print_line("before");
    s.screen.show_frame();
    EXPECT_FALSE(s.screen.automatic_presentation());
    s.screen.print_line("after");
    s.screen.idle(100);  // manual: a wait pushes nothing
    EXPECT_EQ(s.front_end.frames_pushed(), 1u);
    EXPECT_EQ(s.frame_text()[1].substr(0, 5), "     ");
    s.screen.auto_present();
    s.screen.idle(10);
    EXPECT_EQ(s.front_end.frames_pushed(), 2u);
    EXPECT_EQ(s.frame_text()[1].substr(0, 5), "after");

    // Back to automatic with page 0 as the manual frame showed it: nothing new to push.
    s.screen.show_frame();
    s.screen.auto_present();
    s.screen.idle(100);
    s.screen.idle(100);
    EXPECT_EQ(s.front_end.frames_pushed(), 3u);
}

// Leaving automatic presentation, show_frame pushes a frame the game waits for even when it
// repeats the last one, with no row said changed; later manual frames go out only when they
// differ, and each says exactly the rows that changed.
TEST(Presentation, TheFirstManualFrameIsWaitedForAndMayRepeatTheLast) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.print_line("steady");
    s.screen.idle(10);
    ASSERT_EQ(s.front_end.frames_pushed(), 1u);
    EXPECT_EQ(s.front_end.frames().back().changed_rows, screen::kAllRows);

    s.screen.show_frame();
    ASSERT_EQ(s.front_end.frames_pushed(), 2u);
    EXPECT_EQ(s.front_end.frames().back().changed_rows, 0u);
    EXPECT_EQ(s.front_end.waits().back(), screen::FrameWait::until_on_screen);

    s.screen.show_frame();  // manual, nothing changed: nothing to push
    EXPECT_EQ(s.front_end.frames_pushed(), 2u);
    s.screen.locate(3, 1);
    s.screen.print_text("x");
    s.screen.locate(2, 1);  // the cursor back where the last frame had it
    s.screen.show_frame();
    ASSERT_EQ(s.front_end.frames_pushed(), 3u);
    EXPECT_EQ(s.front_end.frames().back().changed_rows, 1u << 2);
    EXPECT_EQ(s.front_end.waits().back(), screen::FrameWait::none);
    EXPECT_EQ(s.front_end.frames_breaking_contract(), 0u);
}

// In automatic presentation page 0 goes out when the game waits with it changed, at most one
// frame per frame period; an unchanged page is never pushed again.
TEST(Presentation, AutomaticFramesArePushedWhenTheGameWaits) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.print_text("a");
    EXPECT_EQ(s.front_end.frames_pushed(), 0u);  // drawing alone pushes nothing
    s.screen.idle(10);
    ASSERT_EQ(s.front_end.frames_pushed(), 1u);
    EXPECT_EQ(s.frame_text()[0].substr(0, 1), "a");

    s.screen.idle(10);  // nothing changed
    EXPECT_EQ(s.front_end.frames_pushed(), 1u);

    // Changed again 20 ms after the last frame: this wait is cut to the rest of the period,
    // and the frame goes out at the next one.
    s.screen.print_text("b");
    const std::int64_t before = s.clock.uptime_ms();
    s.screen.idle(100);
    EXPECT_EQ(s.front_end.frames_pushed(), 1u);
    EXPECT_EQ(s.clock.uptime_ms() - before, screen::kAutomaticFramePeriodMs - 20);
    s.screen.idle(100);
    ASSERT_EQ(s.front_end.frames_pushed(), 2u);
    EXPECT_EQ(s.frame_text()[0].substr(0, 2), "ab");
}

TEST(Presentation, TheFrameCarriesTheInputCursorWhilePinned) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.locate(5, 3);
    s.screen.print_text("typed");
    s.screen.pin_input_cursor();
    s.screen.locate(2, 32);
    s.screen.print_text("countdown");
    s.screen.show_frame();
    EXPECT_EQ(s.front_end.frames().back().cursor, (screen::CellPosition{5, 8}));
    s.screen.unpin_input_cursor();
    s.screen.show_frame();
    EXPECT_EQ(s.front_end.frames().back().cursor, (screen::CellPosition{2, 41}));
}

TEST(Clock, ClockSecondsRoundsToTheTenth) {
    struct Case {
        std::int64_t time_of_day_ms;
        double expected;
    };
    const std::vector<Case> cases{
        {12 * kHour + 449, 43200.4},
        {12 * kHour + 450, 43200.4},  // a half goes to the even tenth
        {12 * kHour + 550, 43200.6},
        {24 * kHour - 40, 86400.0},  // just before midnight: a full day
        {1, 0.0},                    // just after midnight
    };
    for (const auto& c : cases) {
        HeadlessScreen s;
        s.clock.set_time_of_day_ms(c.time_of_day_ms);
        EXPECT_NEAR(s.screen.clock_seconds(0.1), c.expected, 1e-9) << c.time_of_day_ms;
    }
}

TEST(Pacing, ThirtyPassesASecondWithoutDrift) {
    HeadlessScreen s;
    s.screen.limit_rate(30);
    const auto start = s.clock.uptime_ms();
    for (int pass = 0; pass < 300; ++pass) s.screen.limit_rate(30);
    const auto elapsed = s.clock.uptime_ms() - start;
    EXPECT_NEAR(static_cast<double>(elapsed), 10000.0, 34.0);
}

TEST(Pacing, NoBurstOfQuickPassesAfterAStall) {
    HeadlessScreen s;
    for (int pass = 0; pass < 10; ++pass) s.screen.limit_rate(30);
    s.clock.advance_ms(100);  // one slow pass
    s.screen.limit_rate(30);
    std::int64_t previous = s.clock.uptime_ms();
    for (int pass = 0; pass < 30; ++pass) {
        s.screen.limit_rate(30);
        const auto now = s.clock.uptime_ms();
        EXPECT_GE(now - previous, 33) << "pass " << pass;
        previous = now;
    }
}

// A pass that runs late by up to 32 ms is caught up with, so the rhythm holds; one later than
// that starts the pacing afresh, with a full period before the next pass.
TEST(Pacing, CatchesUpWithASlightlyLatePassButNotWithAVeryLateOne) {
    struct Case {
        int late_ms;
        std::int64_t shortest_gap;
        std::int64_t longest_gap;
    };
    for (const Case c : {Case{20, 11, 15}, Case{50, 33, 34}}) {
        HeadlessScreen s;
        for (int pass = 0; pass < 10; ++pass) s.screen.limit_rate(30);
        s.clock.advance_ms(33 + c.late_ms);  // this pass's work took that long
        s.screen.limit_rate(30);
        const auto late_pass_at = s.clock.uptime_ms();
        s.screen.limit_rate(30);
        const auto gap = s.clock.uptime_ms() - late_pass_at;
        EXPECT_GE(gap, c.shortest_gap) << c.late_ms << " ms late";
        EXPECT_LE(gap, c.longest_gap) << c.late_ms << " ms late";
    }
}

// One pass of a loop paced at 30 passes a second, after ten that kept up: how long the pass's
// own work took, and whether a key ended its idle early. The pacing waits in one idle a pass,
// measures again after an idle cut short, and keeps its rhythm or starts afresh.
TEST(Pacing, OneIdleAPassMeasuredAgainWhenAKeyEndsItEarly) {
    struct Case {
        const char* what;
        int work_ms;
        int key_after_ms;  // the key ends the pass's first idle this long into it (-1: none)
        std::uint64_t idles;
        std::int64_t shortest_gap, longest_gap;            // since the pass before
        std::int64_t shortest_next_gap, longest_next_gap;  // to the pass after
    };
    const std::vector<Case> cases{
        {"keeping up, idle", 0, -1, 1, 33, 34, 33, 34},
        {"keeping up, 20 ms of work", 20, -1, 1, 33, 34, 33, 34},
        {"a key 5 ms into the idle", 0, 5, 2, 33, 34, 33, 34},
        {"a key at once", 0, 0, 2, 33, 34, 33, 34},
        {"a key after 20 ms of work", 20, 5, 2, 33, 34, 33, 34},
        {"7 ms late: caught up with", 40, -1, 0, 40, 41, 26, 27},
        {"37 ms late: a fresh start", 70, -1, 0, 70, 71, 33, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessScreen s;
        for (int pass = 0; pass < 10; ++pass) s.screen.limit_rate(30);
        const std::int64_t previous_pass = s.clock.uptime_ms();
        s.clock.advance_ms(c.work_ms);
        if (c.key_after_ms >= 0) s.front_end.end_next_idle_after(c.key_after_ms);
        const std::uint64_t idles_before = s.front_end.idle_count();
        s.screen.limit_rate(30);
        const std::int64_t this_pass = s.clock.uptime_ms();
        EXPECT_EQ(s.front_end.idle_count() - idles_before, c.idles);
        EXPECT_GE(this_pass - previous_pass, c.shortest_gap);
        EXPECT_LE(this_pass - previous_pass, c.longest_gap);
        s.screen.limit_rate(30);
        EXPECT_GE(s.clock.uptime_ms() - this_pass, c.shortest_next_gap);
        EXPECT_LE(s.clock.uptime_ms() - this_pass, c.longest_next_gap);
    }
}

TEST(Pacing, AMinuteOfPassesTakesOneIdleEach) {
    HeadlessScreen s;
    s.screen.limit_rate(30);
    const std::uint64_t idles_before = s.front_end.idle_count();
    const auto start = s.clock.uptime_ms();
    for (int pass = 0; pass < 1800; ++pass) s.screen.limit_rate(30);
    EXPECT_EQ(s.front_end.idle_count() - idles_before, 1800u);
    EXPECT_NEAR(static_cast<double>(s.clock.uptime_ms() - start), 60000.0, 1.0);
}

TEST(KeyWaits, WaitKeyNeedsANewPressEvenWhenAKeyWaits) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.tap('x');
    int sleeps = 0;
    s.on_idle([&] {
        if (++sleeps == 5) s.tap('y');
    });
    s.screen.wait_key();
    EXPECT_EQ(sleeps, 5);
    EXPECT_EQ(s.screen.read_key(), "x");
    EXPECT_EQ(s.screen.read_key(), "y");
}

TEST(KeyWaits, ShiftAloneEndsWaitKey) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.on_idle([&] { s.press(100001); });
    s.screen.wait_key();
    EXPECT_EQ(s.screen.read_key(), "");
}

TEST(EndWithPrompt, ClearsRow30AndWaitsForANewTypedKey) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.locate(30, 1);
    s.screen.print_text(std::string(80, '#'));
    s.screen.locate(29, 1);
    s.screen.print_text("row 29 stays");
    s.screen.show_frame();
    s.tap('a');  // typed before the prompt: discarded
    int sleeps = 0;
    s.on_idle([&] {
        if (++sleeps == 3) s.tap('b');
    });
    EXPECT_THROW(s.screen.end_with_prompt(), screen::ProgramEnd);
    EXPECT_EQ(sleeps, 3);
    EXPECT_TRUE(s.screen.automatic_presentation());
    const auto text = s.page_text();
    EXPECT_EQ(text[29], "Press any key to continue" + std::string(55, ' '));
    EXPECT_EQ(text[28].substr(0, 12), "row 29 stays");
}

TEST(EndWithPrompt, ClosingTheWindowEndsTheWait) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.on_idle([&] { s.front_end.request_close(); }, 10);
    EXPECT_THROW(s.screen.end_with_prompt(), screen::ProgramEnd);
}

// Each key wait, on a front end that must be asked every few milliseconds and on one whose idle
// a key ends: it ends at the idle in which the key came, and asks for idles that long, or, where
// a key ends the idle, for idles without a limit: nothing but the key wakes the game.
TEST(KeyWaits, IdleUntilTheKeyWhereAKeyEndsTheIdle) {
    struct Case {
        const char* what;
        std::function<void(screen::CharScreen&)> wait;
        bool idle_ends_at_key;
        int asked_ms;
    };
    const auto end_with_prompt = [](screen::CharScreen& screen) {
        EXPECT_THROW(screen.end_with_prompt(), screen::ProgramEnd);
    };
    const auto flush_and_wait_key = [](screen::CharScreen& screen) {
        deepvaults::flush_and_wait_key(screen, deepvaults::KeyAsked::by_the_screen);
    };
    const std::vector<Case> cases{
        {"wait_key, polled", [](screen::CharScreen& screen) { screen.wait_key(); }, false,
         screen::kKeyPollMs},
        {"wait_key", [](screen::CharScreen& screen) { screen.wait_key(); }, true,
         screen::kIdleUntilWoken},
        {"flush_and_wait_key, polled", flush_and_wait_key, false, screen::kKeyPollMs},
        {"flush_and_wait_key", flush_and_wait_key, true, screen::kIdleUntilWoken},
        {"end_with_prompt, polled", end_with_prompt, false, 100},
        {"end_with_prompt", end_with_prompt, true, screen::kIdleUntilWoken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessScreen s;
        s.front_end.set_idle_ends_at_key(c.idle_ends_at_key);
        s.screen.open_screen();
        s.screen.idle(screen::kAutomaticFramePeriodMs);  // the first frame is out
        std::vector<int> asked;
        s.on_idle([&] {
            asked.push_back(s.front_end.last_idle_asked_ms());
            if (asked.size() == 3) s.tap('k');
        });
        c.wait(s.screen);
        EXPECT_EQ(asked, std::vector<int>(3, c.asked_ms));
    }
}

// However long the key waits idle, a page drawn just before one shows a frame period after the
// last frame: the first idle lasts only until then, and the frame goes out before the next.
TEST(KeyWaits, APageDrawnBeforeALongKeyWaitShowsWithinAFramePeriod) {
    HeadlessScreen s;
    s.front_end.set_idle_ends_at_key(true);
    s.screen.open_screen();
    s.screen.idle(10);  // the first frame goes out, then 10 ms pass
    ASSERT_EQ(s.front_end.frames_pushed(), 1u);
    s.screen.print_text("drawn");
    std::vector<int> asked;
    std::vector<std::uint64_t> frames;
    s.on_idle([&] {
        asked.push_back(s.front_end.last_idle_asked_ms());
        frames.push_back(s.front_end.frames_pushed());
        if (asked.size() == 2) s.tap('k');
    });
    deepvaults::flush_and_wait_key(s.screen, deepvaults::KeyAsked::by_the_screen);
    EXPECT_EQ(asked,
              (std::vector<int>{screen::kAutomaticFramePeriodMs - 10, screen::kIdleUntilWoken}));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(s.frame_text()[0].substr(0, 5), "drawn");
}

// The key waits throw away the keys typed ahead as far as they reached the front end, not only
// as far as it handed them over: a key a window system holds back until its thread next looks
// (Wine) is taken in first, and does not end the wait when it would have come.
TEST(KeyWaits, KeysTypedAheadAreTakenInFromTheFrontEndBeforeTheyAreThrownAway) {
    struct Case {
        const char* what;
        std::function<void(screen::CharScreen&)> wait;
    };
    const Case cases[] = {
        {"flush_and_wait_key",
         [](screen::CharScreen& screen) {
             deepvaults::flush_and_wait_key(screen, deepvaults::KeyAsked::by_the_screen);
         }},
        {"end_with_prompt",
         [](screen::CharScreen& screen) {
             EXPECT_THROW(screen.end_with_prompt(), screen::ProgramEnd);
         }},
    };
    for (const auto& [what, wait] : cases) {
        SCOPED_TRACE(what);
        HeadlessScreen s;
        s.screen.open_screen();
        bool held = true;  // typed before the wait, not handed over yet
        const auto hand_over = [&] {
            if (!held) return;
            held = false;
            s.tap('a');
        };
        s.front_end.on_take_in_keys = hand_over;
        int idles = 0;
        s.on_idle([&] {
            hand_over();  // when the window system would have handed it over
            if (++idles == 3) s.tap('k');
        });
        wait(s.screen);
        EXPECT_EQ(idles, 3);
    }
}

}  // namespace

namespace {

// Every drawing call that changes page 0 leads to a frame while the game waits, and the frame
// names exactly the rows that differ from the frame before.
TEST(Presentation, EveryDrawingCallLeadsToAFrameNamingTheRowsItChanged) {
    const std::pair<const char*, std::function<void(screen::CharScreen&)>> calls[] = {
        {"clear_screen", [](screen::CharScreen& c) { c.clear_screen(); }},
        {"print_text", [](screen::CharScreen& c) { c.print_text("y"); }},
        {"print_line", [](screen::CharScreen& c) { c.print_line("y"); }},
        {"new_line", [](screen::CharScreen& c) { c.new_line(); }},
        {"copy_page", [](screen::CharScreen& c) { c.copy_page(1, 0); }},
        {"a colour, then a line break",
         [](screen::CharScreen& c) {
             c.set_color(15, 1);
             c.new_line();
         }},
    };
    for (const auto& [call, draw] : calls) {
        HeadlessScreen s;
        s.screen.open_screen();
        s.screen.print_line("x");
        s.screen.locate(29, 1);
        s.screen.print_text("z");
        s.screen.locate(29, 1);
        s.screen.idle(100);
        ASSERT_EQ(s.front_end.frames_pushed(), 1u) << call;
        EXPECT_EQ(s.front_end.frames().back().changed_rows, screen::kAllRows);
        const screen::CellPage before = s.front_end.frames().back().cells;

        draw(s.screen);
        std::uint32_t differing = 0;
        for (int row = 1; row <= screen::kRows; ++row) {
            for (int column = 1; column <= screen::kColumns; ++column) {
                const std::size_t at = screen::cell_index(row, column);
                if (s.screen.model().page(0)[at] != before[at]) differing |= 1u << (row - 1);
            }
        }
        ASSERT_NE(differing, 0u) << call << " changes page 0";
        s.screen.idle(100);
        s.screen.idle(100);
        ASSERT_EQ(s.front_end.frames_pushed(), 2u) << call;
        const screen::Frame& frame = s.front_end.frames().back();
        EXPECT_EQ(frame.cells, s.screen.model().page(0)) << call;
        EXPECT_EQ(frame.changed_rows, differing) << call;
    }
}

// Manual presentation too pushes only frames that differ: the reader shows 30 a second, most
// the same as the one before.
TEST(Presentation, AManualFrameThatRepeatsTheLastIsNotPushed) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.print_text("> ");
    s.screen.show_frame();
    ASSERT_EQ(s.front_end.frames_pushed(), 1u);
    for (int pass = 0; pass < 5; ++pass) {
        s.screen.copy_page(0, 1);
        s.screen.copy_page(1, 0);  // drawn on, but the same cells
        s.screen.show_frame();
    }
    EXPECT_EQ(s.front_end.frames_pushed(), 1u);
    s.screen.print_text("N");
    s.screen.show_frame();
    ASSERT_EQ(s.front_end.frames_pushed(), 2u);
    EXPECT_EQ(s.front_end.frames().back().changed_rows, 1u);
    // The cursor alone moved: a frame, with no row changed.
    s.screen.locate(5, 5);
    s.screen.show_frame();
    ASSERT_EQ(s.front_end.frames_pushed(), 3u);
    EXPECT_EQ(s.front_end.frames().back().changed_rows, 0u);
}

}  // namespace
