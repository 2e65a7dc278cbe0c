/*
 * Sorts the endings of a game into those that keep it and those that forget it, and gives each a
 * name in words. settle_game acts on that sorting through the keeper.
 */
#include "game/game_ending.h"

#include "game/game_keeper.h"

namespace deepvaults {

// Neither this switch nor the one in name_of has a default, so a compiler that warns of unhandled
// enumerators can point out a newly added ending.
KeptOrForgotten fate_of(GameEnding ending) {
    switch (ending) {
        case GameEnding::hung_up:
        case GameEnding::terminal_lost:
        case GameEnding::terminated:
        case GameEnding::display_lost:
        case GameEnding::taken_over:
            return KeptOrForgotten::kept;
        case GameEnding::farewell:
        case GameEnding::victory:
        case GameEnding::game_over_answered:
        case GameEnding::interrupted:
        case GameEnding::window_closed:
            return KeptOrForgotten::forgotten;
    }
    return KeptOrForgotten::kept;  // not reached: a game is never lost by mistake
}

std::string_view name_of(GameEnding ending) {
    switch (ending) {
        case GameEnding::farewell:
            return "farewell";
        case GameEnding::victory:
            return "victory";
        case GameEnding::game_over_answered:
            return "game over answered";
        case GameEnding::interrupted:
            return "interrupted";
        case GameEnding::window_closed:
            return "window closed";
        case GameEnding::hung_up:
            return "hung up";
        case GameEnding::terminal_lost:
            return "terminal lost";
        case GameEnding::terminated:
            return "terminated";
        case GameEnding::display_lost:
            return "display lost";
        case GameEnding::taken_over:
            return "taken over";
    }
    return "?";
}

// Calls the keeper only to forget: after farewell the kept game goes, while after hung_up nothing
// is called, so nothing is stored here either.
void settle_game(GameEnding ending, GameKeeper& keeper) {
    if (fate_of(ending) == KeptOrForgotten::forgotten) keeper.forget();
}

}  // namespace deepvaults
