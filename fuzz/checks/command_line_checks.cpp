/*
 * Splits a fuzz input into a program choice and its arguments, then compares the real command line
 * reader with a second, plainer reading of the same words. The two must agree on the action before
 * anything else is looked at. A refusal must then carry a complaint, and its options are not
 * compared; other answers must carry none and hold the same options and values in the same order.
 * A rule changed in the reader has to change in the second reading too, or sound input is reported
 * as a finding.
 */
#include <algorithm>
#include <vector>

#include "fuzz/checks/fuzz_checks.h"
#include "programs/desktop/desktop_program.h"
#include "programs/program_options.h"
#include "programs/terminal_options.h"

namespace deepvaults::fuzz {

namespace {

// The first input byte picks an entry by its remainder: with four entries, byte 6 picks index 2.
// Adding or reordering entries therefore sends stored inputs to other programs.
constexpr programs::ProgramDescription kPrograms[] = {
    programs::kDesktopProgram,
    programs::kWindowsDesktopProgram,
    programs::kTerminalProgram,
    {"deepvaults-ssh", "", {}},
};

const programs::ProgramOption* option_named(const programs::ProgramDescription& program,
                                            std::string_view name) {
    const auto found =
        std::find_if(program.options.begin(), program.options.end(),
                     [&](const programs::ProgramOption& option) { return option.name == name; });
    return found == program.options.end() ? nullptr : &*found;
}

// What the command line asks for, read word by word as --help tells it: the expected answer.
programs::CommandLine expected(const programs::ProgramDescription& program,
                               const std::vector<std::string>& words) {
    programs::CommandLine line;
    const auto refuse = [&] {
        line = {};
        line.action = programs::CommandLine::Action::refuse;
        return line;
    };
    bool ended = false;
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        // Plain arguments are refused for every program, so "--" passes only as the last word.
        if (ended || !word.starts_with('-') || word == "-") return refuse();
        if (word == "--") {
            ended = true;
            continue;
        }
        // Help and version answer at once: a bad word after them is never looked at, while one
        // before them has already refused the line.
        if (word == "-h" || word == "--help" || word == "-V" || word == "--version") {
            line.action = word == "-h" || word == "--help"
                              ? programs::CommandLine::Action::show_help
                              : programs::CommandLine::Action::show_version;
            return line;
        }
        const auto equals = word.find('=');
        const bool attached = word.starts_with("--") && equals != word.npos;
        const programs::ProgramOption* option = option_named(program, word.substr(0, equals));
        if (option == nullptr || (attached && option->value_name.empty())) return refuse();
        if (!option->value_name.empty()) {
            std::string value;
            if (attached) {
                value = word.substr(equals + 1);
            } else if (at + 1 < words.size()) {
                // The next word is the value even when it looks like an option, so a "-h" here is
                // stored and not answered.
                value = words[++at];
            }
            if (value.empty()) return refuse();
            line.values.emplace_back(option->name, value);
        }
        if (!line.has(option->name)) line.chosen.push_back(option->name);
    }
    return line;
}

}  // namespace

Finding check_command_line(std::string_view input) {
    if (input.empty()) return std::nullopt;
    const programs::ProgramDescription& program =
        kPrograms[static_cast<unsigned char>(input.front()) % std::size(kPrograms)];
    input.remove_prefix(1);
    std::vector<std::string> words;
    // No bytes left means no arguments, while a lone NUL means two empty words, which are refused.
    if (!input.empty()) {
        for (;;) {
            const auto nul = input.find('\0');
            words.emplace_back(input.substr(0, nul));
            if (nul == input.npos) break;
            input.remove_prefix(nul + 1);
        }
    }
    std::vector<const char*> arguments;
    for (const std::string& word : words) arguments.push_back(word.c_str());

    const programs::CommandLine read = programs::read_command_line(program, arguments);
    const programs::CommandLine want = expected(program, words);
    if (read.action != want.action) return "not the answer the options ask for";
    if (read.action == programs::CommandLine::Action::refuse) {
        if (read.complaint.empty()) return "a refusal that says nothing";
        return std::nullopt;
    }
    if (!read.complaint.empty()) return "a complaint without a refusal";
    if (read.chosen != want.chosen || read.values != want.values)
        return "options that were not given, or given ones lost";
    for (const std::string_view name : read.chosen) {
        if (option_named(program, name) == nullptr) return "an unknown option taken";
    }
    return std::nullopt;
}

}  // namespace deepvaults::fuzz
