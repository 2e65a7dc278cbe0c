/*
 * Holds the terminal program's option names and the table that describes them, which
 * terminal_main.cpp hands to answer_command_line. The names are constants because ssh_login.cpp
 * writes them into the game's arguments and terminal_main.cpp looks them up, so both sides keep
 * one spelling.
 */
#pragma once

// deepvaults-terminal's command line: its own options beside the keeper's. Here rather than in
// its folder because deepvaults-ssh passes them (programs/ssh/ssh_login.h).
#include <string_view>

#include "programs/keeper_options.h"
#include "programs/program_options.h"

namespace programs {

inline constexpr std::string_view kScreenReaderOption = "--screen-reader";
inline constexpr std::string_view kViaSshOption = "--via-ssh";
// With this play_on creates no FileKeeper and does not ask for the state folder, so --new-in-place
// has no effect beside it.
inline constexpr std::string_view kNotKeptOption = "--not-kept";
// With this play_on gives the keeper an empty text in place of new_game_asked's answer, and
// renames the kept game only once the keeper reports that it is keeping.
inline constexpr std::string_view kNewInPlaceOption = "--new-in-place";

inline constexpr ProgramOption kTerminalOptions[] = {
    {kScreenReaderOption,
     "line mode, for screen readers and braille displays: each screen's words written once as "
     "plain lines, without bars, frames or the compass; the typed command on a \"> \" line; the "
     "time left as a line at 90, 60, 30, 15, 10, 5, 2 and 1 minutes left, and whenever Tab is "
     "pressed at the prompt; nothing written while you think. Any terminal at least 40 columns "
     "wide"},
    {kViaSshOption,
     "the game is reached through deepvaults-ssh, which passes this: a terminal smaller than "
     "80x30 is told too that it may reconnect with screen-reader, which needs 40 columns"},
    kNewGameProgramOption,
    {kNewInPlaceOption,
     "start a new game in place of the kept one, which is moved to game.replaced in the state "
     "folder (over an older one there); a running game is taken over first"},
    {kNotKeptOption,
     "keep the game nowhere (deepvaults-ssh passes this for a login without a key to know the "
     "player by)"},
    kNoTakeoverProgramOption,
    kStateDirProgramOption,
};

inline constexpr ProgramDescription kTerminalProgram = {
    "deepvaults-terminal", "Deepvaults Of Morrowgrim, a real-time text adventure, in a terminal.",
    kTerminalOptions};

}  // namespace programs
