#pragma once

// The command line of each program: --help and --version as every command-line user expects,
// plus any options of the program's own, described as data. A program reads its command line
// before it opens a window or takes a terminal over, so these answer anywhere.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace programs {

// One option of a program's own: its long name ("--screen-reader") and what it does, for
// --help. An option with a `value_name` ("DIR") takes a value, as "--state-dir DIR" or
// "--state-dir=DIR".
struct ProgramOption {
    std::string_view name;
    std::string_view description;
    std::string_view value_name = {};
};

// What --help says about a program.
struct ProgramDescription {
    std::string_view name;     // as it is called: "deepvaults-terminal"
    std::string_view summary;  // one line: what it is
    std::span<const ProgramOption> options;
};

// What a command line asks for.
struct CommandLine {
    enum class Action { play, show_help, show_version, refuse };
    Action action = Action::play;
    // The program's own options given, by name.
    std::vector<std::string_view> chosen;
    // The values of the options that take one, by name; the last one given counts.
    std::vector<std::pair<std::string_view, std::string>> values;
    // Why the command line is refused, one line without the program's name.
    std::string complaint;

    bool has(std::string_view option) const;
    // The value given to an option that takes one, if it was given.
    std::optional<std::string> value_of(std::string_view option) const;
};

// Reads the arguments after the program's name. Options are read in order: the first --help or
// --version wins over anything after it, as with any GNU program; a word that is no option of
// this program, or any argument that is not an option at all, refuses the command line.
CommandLine read_command_line(const ProgramDescription& program,
                              std::span<const char* const> arguments);

std::string help_text(const ProgramDescription& program);
std::string version_text(const ProgramDescription& program);

// The usual answers: help or version on standard output (status 0, or 1 if it could not be
// written), a refusal in one line on standard error (status 2). Nothing when the game is to be
// played.
std::optional<int> answer_command_line(const ProgramDescription& program,
                                       const CommandLine& command_line);

// Reads `argv` and answers it: the exit status when the program is to end at once.
std::optional<int> answer_command_line(const ProgramDescription& program, int argc,
                                       const char* const* argv, CommandLine& command_line);

}  // namespace programs
