/*
 * Runs one turn: the command is read, normalised into the state and matched against kCommandChain
 * in order. A step that shows a screen does not stop the walk, so one command can be answered by
 * several steps, while a successful move returns and an ending leaves by exception.
 */
#include "game/command_interpreter.h"

#include "game/command_reader.h"
#include "game/full_screen_text.h"
#include "game/game_ending.h"
#include "game/menu_screens.h"
#include "game/victory.h"
#include "screen/char_screen.h"
#include "world/command_chain.h"
#include "world/command_text.h"
#include "world/game_state.h"

namespace deepvaults {

void run_command(GameState& state, screen::CharScreen& screen) {
    screen.print_text("> ");
    state.command_text = normalise_command(read_command(state, screen));
    // Taken once the command is read; each Move step looks for its neighbour from this room.
    const RoomId room_when_read = state.current_room;
    for (const CommandStep& step : kCommandChain) {
        if (!step.accepts(state.command_text) || !step.requirement_holds(state)) continue;
        switch (step.action) {
            case CommandAction::Farewell:
                throw EndRaised{GameEnding::farewell, show_farewell};
            case CommandAction::Victory:
                throw EndRaised{GameEnding::victory, show_victory};
            case CommandAction::Help:
                show_help(screen);
                break;
            case CommandAction::Inventory:
                show_inventory(state, screen);
                break;
            case CommandAction::Move:
                if (const auto next = neighbour_of(room_when_read, step.direction)) {
                    state.current_room = *next;
                    return;  // a move ends the turn at once
                }
                // No neighbour lies that way: the room stays and later steps may still answer the
                // command.
                break;
            case CommandAction::ShowText:
                show_text_screen(screen, step.screen);
                break;
        }
    }
}

}  // namespace deepvaults
