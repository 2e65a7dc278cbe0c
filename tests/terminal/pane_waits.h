#pragma once

// Waiting on what the game shows in a tmux pane, shared by the terminal tests.
#include <chrono>
#include <functional>
#include <string>

#include "screen_checks.h"
#include "tmux_session.h"

namespace terminal_test {

// The pane's rows between bars, for a failure's message.
std::string show(const PaneText& text);

// The pane read until `wanted` holds; the last text read goes to `last`.
bool wait_for(TmuxSession& session, const std::function<bool(const PaneText&)>& wanted,
              PaneText& last, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The game's 80x30 at the top left of a pane of any size.
play::ScreenText game_area(const PaneText& pane);

// At the empty prompt of the entrance hall.
bool at_prompt(const PaneText& pane);

// From the prologue into the entrance hall.
bool begin(TmuxSession& session, PaneText& last);

// At the empty prompt of the room named `room`.
bool at_prompt_in(const PaneText& pane, const char* room);

// `wait_for` on `session` as a call of (wanted, timeout), for checks written for any screen.
inline auto screen_waits(TmuxSession& session, PaneText& last) {
    return [&session, &last](const std::function<bool(const PaneText&)>& wanted,
                             std::chrono::milliseconds timeout) {
        return wait_for(session, wanted, last, timeout);
    };
}

// Plays a begun game one room north, from the entrance hall to the Twisting Passageway.
bool go_north(TmuxSession& session, PaneText& pane);

}  // namespace terminal_test
