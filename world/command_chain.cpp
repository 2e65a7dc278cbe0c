/*
 * Holds the table that ties command texts to actions, and the two tests that decide whether a row
 * applies. A row matches when `accepts` finds the whole text among its spellings and
 * `requirement_holds` finds the game state right. Neither test changes the state; carrying out the
 * action is left to the code that walks the table.
 */
#include "world/command_chain.h"

#include <algorithm>

#include "world/examine_texts.h"
#include "world/game_state.h"

namespace deepvaults {

// Unused places are empty views and must be skipped: otherwise a blank line, whose command text is
// empty, would match the HELP row, which fills only two of its four places.
bool CommandStep::accepts(std::string_view command_text) const {
    return std::any_of(texts.begin(), texts.end(), [&](std::string_view text) {
        return !text.empty() && text == command_text;
    });
}

// `room` is read only for the two InRoom requirements, so the other rows can leave it at kNoRoom.
bool CommandStep::requirement_holds(const GameState& state) const {
    switch (requirement) {
        case Requirement::None:
            return true;
        case Requirement::LanternHeld:
            return state.carries_lantern();
        case Requirement::OrbHeld:
            return state.carries_orb();
        case Requirement::InRoom:
            return state.current_room == room;
        case Requirement::InRoomWithOrb:
            return state.current_room == room && state.carries_orb();
    }
    // Reached only if `requirement` holds a value outside the enumerators; such a row never
    // matches.
    return false;
}

namespace {

using enum CommandAction;
using enum Requirement;

constexpr std::array<std::string_view, 4> kExamineMoleMonster{"EXAMINE MOLE MONSTER"};
constexpr std::array<std::string_view, 4> kTalkToMoleMonster{"TALK TO MOLE MONSTER"};
constexpr std::array<std::string_view, 4> kExamineBats{"EXAMINE BATS"};
// The single reply as an array, so that it can stand where other rows give their lines.
constexpr std::array<std::string_view, 1> kTalkReplyLines{kTalkReply};

// Moves match in every room. Whether there is a way in that direction is settled later, by
// neighbour_of in run_command.
CommandStep move(std::array<std::string_view, 4> texts, Direction direction) {
    return {texts, None, kNoRoom, Move, direction, {}};
}

// Direction::North only fills the place before `screen`; ShowText does not use it.
CommandStep text_in_room(std::array<std::string_view, 4> texts, RoomId room, TextScreen screen) {
    return {texts, InRoom, room, ShowText, Direction::North, screen};
}

}  // namespace

// Spellings must be in upper case with single spaces, as they are compared with normalised text:
// "examine bats" matches, but two spaces between the words do not. Rows that share a text must
// differ in room, so that at most one matches.
const std::array<CommandStep, 24> kCommandChain{{
    {{"END", "QUIT", "EXIT", "Q"}, None, kNoRoom, Farewell, Direction::North, {}},
    {{"HELP", "H"}, None, kNoRoom, Help, Direction::North, {}},
    {{"INVENTORY", "INV", "ITEMS", "I"}, None, kNoRoom, Inventory, Direction::North, {}},
    move({"GO NORTH", "NORTH", "N"}, Direction::North),
    move({"GO EAST", "EAST", "E"}, Direction::East),
    move({"GO SOUTH", "SOUTH", "S"}, Direction::South),
    move({"GO WEST", "WEST", "W"}, Direction::West),
    {{"EXAMINE LANTERN"},
     LanternHeld,
     kNoRoom,
     ShowText,
     Direction::North,
     {kLanternBar, kLanternLines}},
    {{"EXAMINE ORB OF VIRTUE"},
     OrbHeld,
     kNoRoom,
     ShowText,
     Direction::North,
     {kOrbOfVirtueBar, kOrbOfVirtueLines}},
    text_in_room(kExamineMoleMonster, 5, {kMoleMonsterBar, kMoleMonsterRoom5Lines}),
    text_in_room(kTalkToMoleMonster, 5, {kMoleMonsterBar, kTalkReplyLines}),
    text_in_room(kExamineMoleMonster, 34, {kMoleMonsterBar, kMoleMonsterRoom34Lines}),
    text_in_room(kTalkToMoleMonster, 34, {kMoleMonsterBar, kTalkReplyLines}),
    text_in_room(kExamineMoleMonster, 43, {kMoleMonsterBar, kMoleMonsterRoom43Lines}),
    text_in_room(kTalkToMoleMonster, 43, {kMoleMonsterBar, kTalkReplyLines}),
    text_in_room(kExamineMoleMonster, 65, {kMoleMonsterBar, kMoleMonsterRoom65Lines}),
    text_in_room(kTalkToMoleMonster, 65, {kMoleMonsterBar, kTalkReplyLines}),
    text_in_room(kExamineBats, 3, {kBatsBar, kBatsRoom3Lines}),
    text_in_room(kExamineBats, 10, {kBatsBar, kBatsRoom10Lines}),
    text_in_room(kExamineBats, 31, {kBatsBar, kBatsRoom31Lines}),
    text_in_room(kExamineBats, 36, {kBatsBar, kBatsRoom36Lines}),
    text_in_room(kExamineBats, 54, {kBatsBar, kBatsRoom54Lines}),
    text_in_room(kExamineBats, 63, {kBatsBar, kBatsRoom63Lines}),
    {{"USE ORB OF VIRTUE", "USE ORB"}, InRoomWithOrb, kAltarRoom, Victory, Direction::North, {}},
}};

}  // namespace deepvaults
