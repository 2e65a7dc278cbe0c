#pragma once

// The desktop game's command line, the same on Linux (desktop_main.cpp) and on Windows
// (windows_main.cpp).
#include "programs/keeper_options.h"
#include "programs/program_options.h"

namespace programs {

// A second window is in sight of the first, whose player can close it: the desktop game takes
// another game's folder over only when asked. It still lets go of its own when a later start
// asks, as a terminal game over SSH does.
inline constexpr char kTakeoverOption[] = "--takeover";

inline constexpr ProgramOption kDesktopOptions[] = {
    kNewGameProgramOption,
    {kTakeoverOption,
     "when another running game keeps its state in the folder, ask it to end, keeping its state, "
     "and go on with it, instead of playing without keeping"},
    kStateDirProgramOption,
};

inline constexpr char kDesktopSummary[] =
    "Deepvaults Of Morrowgrim, a real-time text adventure, in a desktop window.";

inline constexpr ProgramDescription kDesktopProgram = {"deepvaults", kDesktopSummary,
                                                       kDesktopOptions};

// Windows has no way for one game to ask another to let go of its folder: a second start there
// plays without keeping, and --takeover would promise what it cannot do.
inline constexpr ProgramOption kWindowsDesktopOptions[] = {
    kNewGameProgramOption,
    kStateDirProgramOption,
};

inline constexpr ProgramDescription kWindowsDesktopProgram = {"deepvaults", kDesktopSummary,
                                                              kWindowsDesktopOptions};

}  // namespace programs
