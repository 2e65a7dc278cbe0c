// The window's wake signals on Windows, run under Wine by the Linux build: the game thread's,
// a flag it sleeps on alone, and the window thread's, an event it sleeps on beside its messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "frontends/window/wake_signal.h"

namespace {

using window::WakeSignal;
using Clock = std::chrono::steady_clock;

// How long `wait(milliseconds)` took, in milliseconds.
double timed_wait(WakeSignal& signal, int milliseconds) {
    const Clock::time_point started = Clock::now();
    signal.wait(milliseconds);
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Whether the window thread's sleep on its messages would end for the event now.
bool event_raised(const WakeSignal& signal) {
    HANDLE event = reinterpret_cast<HANDLE>(signal.native());
    return MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0;
}

TEST(GameWakeSignal, RaisesBeforeTheWaitEndItAtOnceAndAreTakenTogether) {
    WakeSignal signal(WakeSignal::Sleeper::other_thread);
    signal.raise();
    signal.raise();
    signal.raise();
    signal.wait(-1);  // a raise lost here would hang the test
    EXPECT_GE(timed_wait(signal, 40), 40.0) << "the first wait lowers every raise before it";
}

TEST(GameWakeSignal, ARaiseFromAnotherThreadEndsAWaitWithNoLimit) {
    WakeSignal signal(WakeSignal::Sleeper::other_thread);
    for (int round = 0; round < 50; ++round) {
        std::thread raiser([&] { signal.raise(); });
        signal.wait(-1);
        raiser.join();
    }
}

TEST(GameWakeSignal, AClearedRaiseDoesNotEndTheNextWait) {
    WakeSignal signal(WakeSignal::Sleeper::other_thread);
    signal.raise();
    signal.clear();
    EXPECT_GE(timed_wait(signal, 40), 40.0);
}

TEST(GameWakeSignal, ATimedWaitLastsItsWholeTime) {
    WakeSignal signal(WakeSignal::Sleeper::other_thread);
    for (const int milliseconds : {1, 15, 16, 17, 33, 100}) {
        EXPECT_GE(timed_wait(signal, milliseconds), milliseconds) << milliseconds << " ms";
    }
}

TEST(WindowWakeSignal, EachRaiseEndsOneSleepOnTheMessagesAndTheSleepLowersIt) {
    WakeSignal signal(WakeSignal::Sleeper::window_thread);
    EXPECT_FALSE(event_raised(signal));
    signal.raise();
    signal.raise();
    EXPECT_TRUE(event_raised(signal));
    EXPECT_FALSE(event_raised(signal)) << "the sleep that saw the event lowered it";
}

TEST(WindowWakeSignal, ClearingLosesNoRaiseTheSleepHasNotSeen) {
    // The window thread takes the requests after the sleep that lowered the event: a clear there
    // would be one more request to wineserver a frame. A raise a pass took without that sleep
    // ends the next sleep at once, to a pass that finds nothing.
    WakeSignal signal(WakeSignal::Sleeper::window_thread);
    signal.raise();
    signal.clear();
    EXPECT_TRUE(event_raised(signal));
}

}  // namespace
