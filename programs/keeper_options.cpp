/*
 * Turns the parsed command line into the state folder, --state-dir before the default one, and the
 * new-game request, empty unless --new was given.
 */
#include "programs/keeper_options.h"

#include "keeper/state_files.h"

namespace programs {

std::string state_folder(const CommandLine& command_line) {
    if (auto named = command_line.value_of(kStateDirOption)) return *named;
    return keeper::state_files::default_folder();
}

std::string_view new_game_asked(const CommandLine& command_line) {
    return command_line.has(kNewGameOption) ? kNewGameOption : std::string_view{};
}

}  // namespace programs
