#pragma once

// The options of the programs that keep their games in a folder (the desktop game and the
// terminal one), and what they tell the keeper (keeper/file_keeper.h), which knows no command
// line.
#include <string>
#include <string_view>

#include "programs/program_options.h"

namespace programs {

inline constexpr std::string_view kStateDirOption = "--state-dir";
inline constexpr std::string_view kNewGameOption = "--new";
inline constexpr std::string_view kNoTakeoverOption = "--no-takeover";

inline constexpr ProgramOption kStateDirProgramOption = {
    kStateDirOption,
#ifdef _WIN32
    "keep the game's state in DIR instead of %LOCALAPPDATA%\\Deepvaults",
#else
    "keep the game's state in DIR instead of $XDG_STATE_HOME/deepvaults (by default "
    "~/.local/state/deepvaults)",
#endif
    "DIR"};
inline constexpr ProgramOption kNewGameProgramOption = {
    kNewGameOption,
    "start a new game; a kept game stays kept for the next start, and this one is kept only if "
    "there was none"};
inline constexpr ProgramOption kNoTakeoverProgramOption = {
    kNoTakeoverOption,
    "when another running game keeps its state in the folder, play without keeping instead of "
    "taking it over (by default that game is asked to end, keeping its state, and this one goes "
    "on with it)"};

// The folder the command line names with --state-dir, or the system's default one.
std::string state_folder(const CommandLine& command_line);
// How the command line asks the keeper for a new game: --new, or nothing.
std::string_view new_game_asked(const CommandLine& command_line);

}  // namespace programs
