#pragma once

#include <array>
#include <string_view>

#include "world/room_catalogue.h"
#include "world/text_screen.h"

namespace deepvaults {

struct GameState;

// What a matching step does.
enum class CommandAction { Farewell, Help, Inventory, Move, ShowText, Victory };

// What must hold, besides the command text, for a step to match.
enum class Requirement { None, LanternHeld, OrbHeld, InRoom, InRoomWithOrb };

// One step of the command chain: the whole command text must equal one of `texts`.
struct CommandStep {
    std::array<std::string_view, 4> texts;  // unused places empty
    Requirement requirement = Requirement::None;
    RoomId room = kNoRoom;  // for InRoom and InRoomWithOrb
    CommandAction action = CommandAction::ShowText;
    Direction direction = Direction::North;  // for Move
    TextScreen screen{};                     // for ShowText

    bool accepts(std::string_view command_text) const;
    bool requirement_holds(const GameState& state) const;
};

// The steps in the order the interpreter tries them.
extern const std::array<CommandStep, 24> kCommandChain;

}  // namespace deepvaults
