#pragma once

// Signals that end a program of several threads from outside, taken by a thread of their own:
// what they lead to is ordinary code (a lock, a condition variable), never a signal handler's.
#include <atomic>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <thread>

#include "game/game_ending.h"
#include "screen/front_end.h"

namespace programs {

// Why a signal ends the game: SIGINT and SIGQUIT (Ctrl+C, Ctrl+backslash) are typed by the
// player; SIGHUP is a hang-up, SIGTERM a `kill`, a logout or a shutdown, and SIGUSR1 a newer
// start taking the state folder over. None for others.
screen::CloseReason close_reason_of_signal(int signal_number);

// The program's exit status after a game that ended this way, called once the game is settled
// and its screen given back: 1 for a lost display, 0 for every other ending, a hang-up and a
// takeover too. A
// game interrupted or terminated does not come back: the program ends by the signal that came
// (`signal_number`), so whoever sent it sees it so: 130 for Ctrl+C, 131 for Ctrl+backslash, 143
// for SIGTERM.
int exit_status_after(deepvaults::GameEnding ending, int signal_number);

class SignalWatch {
  public:
    // Blocks `signals` in this thread and in every thread started after it, so that only the
    // watching thread takes them. Make it before the program starts any thread.
    explicit SignalWatch(std::initializer_list<int> signals);
    // Stops watching.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // From now on the first of the signals to arrive is noted and handed to `action`, on the
    // watching thread; later ones change nothing.
    void start(std::function<void(int)> action);
    // No more actions once this returns. Safe to call more than once.
    void stop();
    // The signal that came, or 0.
    int caught() const { return caught_.load(std::memory_order_acquire); }

    // Ends the program by `signal_number` with its default action, so that whoever sent it sees
    // the program ended by it. Call after `stop`.
    [[noreturn]] static void end_by(int signal_number);

  private:
    void watch();

    sigset_t signals_{};
    std::function<void(int)> action_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> caught_{0};
};

}  // namespace programs
