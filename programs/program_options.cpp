/*
 * Parses a program's arguments against its own table of options and the standard ones, then
 * answers help, version and errors itself. Parsing gives a CommandLine whose action decides the
 * rest: play yields no exit status and the caller goes on, while the others print something and
 * yield one. Parsing writes nothing; a mistake travels as a refusal with its complaint until the
 * answer is made. The help text is laid out from the same two tables that the parser searches.
 */
#include "programs/program_options.h"

#include <algorithm>
#include <cstdio>

#include "world/game_title.h"

namespace programs {

namespace {

constexpr std::size_t kHelpWidth = 79;

struct StandardOption {
    std::string_view short_name;
    std::string_view long_name;
    CommandLine::Action action;
    std::string_view description;
};

constexpr StandardOption kStandardOptions[] = {
    {"-h", "--help", CommandLine::Action::show_help, "show this help and exit"},
    {"-V", "--version", CommandLine::Action::show_version, "show the version and exit"},
};

// Starts from a fresh CommandLine, so a refusal carries none of the options read before the
// mistake.
CommandLine refused(std::string complaint) {
    CommandLine refusal;
    refusal.action = CommandLine::Action::refuse;
    refusal.complaint = std::move(complaint);
    return refusal;
}

bool write_all(std::FILE* out, const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // The flush comes first in the expression so that it runs even after a short write. It is
    // needed because fwrite may only fill the buffer: an error such as a full disk can first show
    // here.
    return std::fflush(out) == 0 && written;
}

}  // namespace

bool CommandLine::has(std::string_view option) const {
    return std::find(chosen.begin(), chosen.end(), option) != chosen.end();
}

std::optional<std::string> CommandLine::value_of(std::string_view option) const {
    // Searched from the back, so "--state-dir a --state-dir b" gives b.
    for (auto given = values.rbegin(); given != values.rend(); ++given) {
        if (given->first == option) return given->second;
    }
    return std::nullopt;
}

CommandLine read_command_line(const ProgramDescription& program,
                              std::span<const char* const> arguments) {
    CommandLine command_line;
    bool options_ended = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        std::string_view word = arguments[at];
        // The empty test must stand before front(), which has no meaning on an empty word. A lone
        // "-" counts as an argument, and so does every word after "--", even one that looks like
        // an option.
        if (options_ended || word.empty() || word == "-" || word.front() != '-') {
            return refused("unexpected argument '" + std::string(word) + "'");
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // Looked up before any "=" is split off, so "--help=x" does not match here.
        const auto standard =
            std::find_if(std::begin(kStandardOptions), std::end(kStandardOptions),
                         [&](const StandardOption& option) {
                             return word == option.short_name || word == option.long_name;
                         });
        if (standard != std::end(kStandardOptions)) {
            command_line.action = standard->action;
            // What follows is not even checked: "--help --bogus" shows the help, while "--bogus
            // --help" has already been refused at its first word.
            return command_line;
        }
        // "--state-dir=DIR" is "--state-dir DIR" in one word.
        std::optional<std::string_view> attached;
        // Splits at the first "=" only: "--state-dir=/tmp/a=b" gives the name "--state-dir" and
        // the value "/tmp/a=b". Words with a single dash are left whole.
        if (const auto equals = word.find('='); word.starts_with("--") && equals != word.npos) {
            attached = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const auto own =
            std::find_if(program.options.begin(), program.options.end(),
                         [&](const ProgramOption& option) { return word == option.name; });
        // A value attached to an option that takes none, as in "--new=1", is refused here too. The
        // complaint quotes the argument itself because `word` may have lost its "=" part by now.
        if (own == program.options.end() || (attached && own->value_name.empty()))
            return refused("unknown option '" + std::string(arguments[at]) + "'");
        if (!own->value_name.empty()) {
            // Moving `at` on keeps the loop from reading the value as an option. The next argument
            // is taken whatever it looks like: "--state-dir --new" makes "--new" the folder.
            if (!attached && at + 1 < arguments.size()) attached = arguments[++at];
            // Catches an option at the end of the line as well as an empty value, as in
            // "--state-dir=".
            if (!attached || attached->empty())
                return refused("option '" + std::string(word) + "' needs a " +
                               std::string(own->value_name));
            command_line.values.emplace_back(own->name, std::string(*attached));
        }
        // A repeated option is listed once here, though each of its values stays in `values`. The
        // names kept are views into the program's option table, whose text must outlive the
        // CommandLine.
        if (!command_line.has(own->name)) command_line.chosen.push_back(own->name);
    }
    return command_line;
}

std::string help_text(const ProgramDescription& program) {
    struct Line {
        std::string names;
        std::string_view description;
    };
    std::vector<Line> lines;
    for (const ProgramOption& option : program.options) {
        std::string names(option.name);
        if (!option.value_name.empty()) {
            names += ' ';
            names += option.value_name;
        }
        lines.push_back({names, option.description});
    }
    for (const StandardOption& option : kStandardOptions)
        lines.push_back({std::string(option.short_name) + ", " + std::string(option.long_name),
                         option.description});
    // Names are measured before any row is written, so that all descriptions start in one column.
    std::size_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.names.size());

    std::string text = "Usage: " + std::string(program.name) + " [OPTION]...\n" +
                       std::string(program.summary) + "\n\nOptions:\n";
    // Two spaces before the names and at least two after the longest. With "--state-dir DIR" (15)
    // as the longest, descriptions start after 19 columns, and "-h, --help" (10) is padded with 7
    // spaces.
    const std::size_t indent = 2 + widest + 2;
    for (const Line& line : lines) {
        std::string row = "  " + line.names + std::string(indent - 2 - line.names.size(), ' ');
        // Descriptions fold at word breaks to stay within a terminal's 80 columns.
        std::size_t at = 0;
        while (at < line.description.size()) {
            std::size_t end = line.description.find(' ', at);
            if (end == std::string_view::npos) end = line.description.size();
            const std::string_view word = line.description.substr(at, end - at);
            // A row longer than the indent already holds a word, and the 1 is the space before the
            // next. Without the first test, a word too long for any row would leave an empty row
            // before it; now it simply runs over.
            if (row.size() > indent && row.size() + 1 + word.size() > kHelpWidth) {
                text += row + "\n";
                row = std::string(indent, ' ');
            }
            if (row.size() > indent) row += ' ';
            row += word;
            // Steps over the space. After the last word this passes the end of the description,
            // which ends the loop.
            at = end + 1;
        }
        text += row + "\n";
    }
    return text;
}

std::string version_text(const ProgramDescription& program) {
    // The same number as the caption's "v1.0", bare, as version lines give it.
    return std::string(program.name) + " (" + std::string(deepvaults::kGameTitle) +
           ") " DEEPVAULTS_VERSION "\n";
}

std::optional<int> answer_command_line(const ProgramDescription& program,
                                       const CommandLine& command_line) {
    switch (command_line.action) {
        case CommandLine::Action::play:
            return std::nullopt;
        case CommandLine::Action::show_help:
            return write_all(stdout, help_text(program)) ? 0 : 1;
        case CommandLine::Action::show_version:
            return write_all(stdout, version_text(program)) ? 0 : 1;
        case CommandLine::Action::refuse:
            // The status is 2 whether or not the complaint could be written.
            write_all(stderr, std::string(program.name) + ": " + command_line.complaint + " (see " +
                                  std::string(program.name) + " --help)\n");
            return 2;
    }
    // Reached only if the action holds a value outside the enum.
    return 2;
}

std::optional<int> answer_command_line(const ProgramDescription& program, int argc,
                                       const char* const* argv, CommandLine& command_line) {
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    // Drops the program's name. With an argc of 0 there is none to drop, and subspan(1) would
    // reach past the end.
    command_line = read_command_line(program, arguments.subspan(arguments.empty() ? 0 : 1));
    return answer_command_line(program, command_line);
}

}  // namespace programs
