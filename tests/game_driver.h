#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/game_ending.h"
#include "recording_keeper.h"
#include "screen_test_support.h"
#include "world/game_state.h"

namespace test_support {

// Plays a whole game on the headless screen: the scripted steps are carried out one by one
// while the game idles in its waits, each a fixed time after the one before, so the game has
// long finished reacting to one step when the next comes.
class GameDriver {
  public:
    struct Snapshot {
        std::vector<std::string> page;   // page 0 as text
        std::vector<std::string> frame;  // the frame on screen as text (page 0 when automatic)
        deepvaults::RoomId room;
        bool automatic;
    };

    explicit GameDriver(std::int64_t time_of_day_ms = 12 * 3'600'000LL);

    // Script steps, in order.
    GameDriver& type(const std::string& text);  // each character pressed and released
    GameDriver& command(const std::string& text) { return type(text + "\r"); }
    GameDriver& press(int code, const std::string& typed = {});  // a press without release
    GameDriver& snapshot();                          // the screen as the player sees it now
    GameDriver& wait_ms(std::int64_t milliseconds);  // let game time pass with no input
    GameDriver& then(std::function<void(GameDriver&)> step);

    // How a game or a piece of it came to an end.
    enum class End {
        prompt,    // its end prompt was answered
        closed,    // the front end closed it: the script ran out while the game still waited
        returned,  // the piece returned
    };

    // Plays a whole game until it ends, with `keeper` as its keeper. When the script runs out
    // while the game still waits, the front end closes it for `close_reason`. The ending the
    // game was settled with goes into `ending`.
    End run();
    // The same with another keeper.
    End run(deepvaults::GameKeeper& game_keeper);
    // Runs any piece of the game with the same script.
    End run(const std::function<void()>& part);

    // The frame on screen in manual presentation, else page 0, as text.
    std::vector<std::string> frame_text_or_page() const;

    HeadlessScreen s;
    deepvaults::GameState state;
    RecordingKeeper keeper;
    std::vector<Snapshot> snapshots;
    bool script_ran_out = false;
    // Why the game is closed when the script runs out: by default it is stopped from outside
    // (as a dropped connection), so it stays kept as it stood at its latest turn.
    screen::CloseReason close_reason = screen::CloseReason::hung_up;
    std::optional<deepvaults::GameEnding> ending;
    std::int64_t step_gap_ms = 400;

  private:
    void on_idle();

    std::deque<std::function<void(GameDriver&)>> steps_;
    std::int64_t next_step_at_ = 0;
};

}  // namespace test_support
