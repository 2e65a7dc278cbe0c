/*
 * Polls a tmux pane until a predicate holds, and builds the tests' opening moves on that one loop.
 * `wait_for` leaves each capture in the caller's variable, while `game_area` crops captures for
 * the `play::` checks. A move sends its next key only after the screen it depends on has appeared.
 */
#include "pane_waits.h"

#include <thread>

namespace terminal_test {

using namespace std::chrono_literals;

std::string show(const PaneText& text) {
    std::string shown = "\n";
    for (const std::string& row : text) shown += "|" + row + "|\n";
    return shown;
}

bool wait_for(TmuxSession& session, const std::function<bool(const PaneText&)>& wanted,
              PaneText& last, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The capture comes before the clock is read, so even a zero timeout judges the pane once,
        // and on failure `last` holds the text that was refused.
        last = session.capture();
        if (wanted(last)) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
}

play::ScreenText game_area(const PaneText& pane) {
    play::ScreenText text;
    for (std::size_t row = 0; row < pane.size() && row < 30; ++row)
        text.push_back(pane[row].substr(0, 80));
    return text;
}

bool at_prompt(const PaneText& pane) {
    return play::at_empty_prompt(game_area(pane)) &&
           play::shows_room(game_area(pane), "Narrow Entrance Hall");
}

bool begin(TmuxSession& session, PaneText& last) {
    if (!wait_for(
            session, [](const PaneText& pane) { return play::shows_prologue(game_area(pane)); },
            last, 15s))
        return false;
    session.send_keys({"Space"});
    return wait_for(session, at_prompt, last);
}

bool at_prompt_in(const PaneText& pane, const char* room) {
    return play::at_prompt_in(game_area(pane), room);
}

bool go_north(TmuxSession& session, PaneText& pane) {
    session.type("n");
    if (!wait_for(
            session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> N"); },
            pane))
        return false;
    // Enter waits for the typed letter's echo, so it cannot submit a line that does not hold it
    // yet.
    session.send_keys({"Enter"});
    return wait_for(
        session, [](const PaneText& now) { return at_prompt_in(now, "Twisting Passageway"); },
        pane);
}

}  // namespace terminal_test
