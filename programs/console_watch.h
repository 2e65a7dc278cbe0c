#pragma once

// Windows' stand-in for programs/signal_watch.h: what the console from which the game was started
// tells it (Ctrl+C, Ctrl+Break, the console closed, a logoff, a shutdown). Windows calls the
// handler on a thread of its own, so what an event leads to is ordinary code there too.
//
// A Windows game started from a console takes:
//   Ctrl+C, Ctrl+Break      interrupted, typed by the player: the game is forgotten
//   the console closed      hung_up: kept, as a terminal gone away
//   a logoff, a shutdown    terminated: kept
// After the last three Windows ends the program once the handler returns, so the handler waits
// until the program says the game is settled and written (`stop`). A window's own program gets
// no logoff or shutdown here (Windows sends them to its window, WM_QUERYENDSESSION and
// WM_ENDSESSION); the console's Ctrl+C and closing still come.
#include <condition_variable>
#include <functional>
#include <mutex>

#include "game/game_ending.h"
#include "screen/front_end.h"

namespace programs {

// The reason a console event ends the game for; none for others.
// `event` is a CTRL_*_EVENT (a DWORD: unsigned long, so that this header needs no windows.h).
screen::CloseReason close_reason_of_console_event(unsigned long event);

// The program's exit status after a game that ended this way, once the game is settled: 1 for
// a lost display, STATUS_CONTROL_C_EXIT for Ctrl+C and Ctrl+Break (as a console program that
// Ctrl+C ends shows), 0 for every other ending.
int exit_status_after(deepvaults::GameEnding ending);

class ConsoleWatch {
  public:
    // Takes the console's events from now on; one ConsoleWatch at a time.
    ConsoleWatch();
    // stop().
    ~ConsoleWatch();
    ConsoleWatch(const ConsoleWatch&) = delete;
    ConsoleWatch& operator=(const ConsoleWatch&) = delete;

    // From now on the first event that ends the game (one that came before too) is handed to
    // `action` as its reason, on the thread Windows calls the handler on; later ones change
    // nothing.
    void start(std::function<void(screen::CloseReason)> action);
    // The game is settled and its keeper finished: a handler waiting for that returns, and
    // Windows may end the program. No more actions once this returns, and none under way: call
    // it while what the action reaches (the window) is still there, after the keeper's finish:
    //     ending = play_game(window, clock, keeper);
    //     keeper.finish();
    //     console.stop();
    // Safe to call more than once; the destructor calls it too.
    void stop();
    // The event that came, or none.
    screen::CloseReason caught() const;

    // What the handler Windows calls does with `event`: true when a watch took it, false for
    // Windows' own handling (the program ends). For tests, which cannot type Ctrl+C.
    static bool handle(unsigned long event);

  private:
    bool take(unsigned long event);

    mutable std::mutex mutex_;
    std::condition_variable stopped_changed_;
    std::function<void(screen::CloseReason)> action_;
    screen::CloseReason caught_ = screen::CloseReason::none;
    bool handed_ = false;
    bool stopped_ = false;
    int inside_ = 0;  // handlers at work in take
    int acting_ = 0;  // actions under way
};

}  // namespace programs
