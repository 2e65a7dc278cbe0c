/*
 * Plays one turn: the typed line is normalised, kept in the state and compared with the rows of
 * kCommandChain, and a matching row's action shows a screen or changes the room. A text that
 * matches no row gets no message.
 */
#include "world/command_interpreter.h"

#include "game/command_reader.h"
#include "game/game_state.h"
#include "screen/char_screen.h"
#include "world/command_chain.h"
#include "world/menu_screens.h"
#include "world/victory.h"

namespace deepvaults {

std::string normalise_command(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // If the line is empty or all spaces, `last` is npos and everything is erased; the second trim
    // then has nothing to do. Tabs are not stripped.
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

void run_command(GameState& state, screen::CharScreen& screen) {
    screen.print_text("> ");
    state.command_text = normalise_command(read_command(state, screen));
    // Taken after read_command, which is given the state, so a move starts from the room as it
    // stands once the line is in.
    const RoomId room_when_read = state.current_room;
    for (const CommandStep& step : kCommandChain) {
        if (!step.accepts(state.command_text) || !step.requirement_holds(state)) continue;
        switch (step.action) {
            case CommandAction::Farewell:
                show_farewell(screen);
            case CommandAction::Help:
                show_help(screen);
                break;
            case CommandAction::Inventory:
                show_inventory(state, screen);
                break;
            case CommandAction::Move:
                // With no neighbour that way, the room stays as it is and nothing is printed.
                if (const auto next = neighbour_of(room_when_read, step.direction)) {
                    state.current_room = *next;
                    return;  // a move ends the turn at once
                }
                break;
            case CommandAction::ShowText:
                show_text_screen(screen, step.screen);
                break;
            case CommandAction::Victory:
                show_victory(screen);
        }
    }
}

}  // namespace deepvaults
