#pragma once

// A kept game gone on with in another program than the one that left it: the checks the
// terminal and the SSH tests make of its screen (read through tests/play's screen checks).
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "screen_checks.h"

namespace test_support {

// A game left with `countdown_before` seconds on its countdown and started again once the
// clock had run past that second (`wait_until_countdown_below`): it shows the prompt in `room`
// within 15 s, its countdown below what it was by less than a minute, and the countdown runs.
// `wait_for_screen(wanted, timeout)` reads the new game's screen into `last` until `wanted`
// holds, false after `timeout`.
template <class WaitForScreen>
testing::AssertionResult goes_on_in(std::string_view room, int countdown_before,
                                    WaitForScreen&& wait_for_screen, const play::ScreenText& last) {
    using namespace std::chrono_literals;
    if (!wait_for_screen([&](const play::ScreenText& now) { return play::at_prompt_in(now, room); },
                         15s)) {
        return testing::AssertionFailure() << "not at the prompt in " << room;
    }
    const int countdown_after = play::countdown_seconds(last).value_or(-1);
    if (countdown_after >= countdown_before || countdown_after <= countdown_before - 60) {
        return testing::AssertionFailure()
               << "the countdown shows " << countdown_after << " s, left at " << countdown_before
               << " s: the time did not run on while nothing played, or ran on too far";
    }
    if (!wait_for_screen(
            [&](const play::ScreenText& now) {
                return play::countdown_seconds(now).value_or(-1) < countdown_after;
            },
            5s)) {
        return testing::AssertionFailure() << "the countdown stands still";
    }
    return testing::AssertionSuccess();
}

}  // namespace test_support
