// Both programs' command lines: --help and --version answer without a display or a terminal,
// anything else they do not take is refused in one line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the built programs as child processes and checks their exit status, standard output and
// standard error. run() forks, leads the child's output into two pipes and returns what came back
// as an Outcome, while programs() lists the programs of this build with the options they take.
// Both tests loop over that list: one asks for help and the version and expects status 0, the
// other passes arguments that must be refused with status 2 and nothing on standard output.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads until end of file, which a pipe reports once all its write ends are closed, so run() must
// close its own copies first or this would wait forever. A read error ends the loop too. The
// descriptor is closed here and must not be used again.
std::string read_all(int descriptor) {
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(descriptor);
    return text;
}

// Runs a program with no display, no terminal type and nothing on standard input.
Outcome run(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // Descriptors 1 and 2 now hold copies of the write ends, so the four originals can go.
        for (const int descriptor : {out[0], out[1], err[0], err[1]}) ::close(descriptor);
        std::freopen("/dev/null", "r", stdin);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("TERM");
        // execv() takes pointers to non-const characters, hence the casts. They point into
        // `program` and `arguments`, which outlive the call.
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv() finds the end of the list by this null pointer. It returns only on failure, and
        // the child then leaves with 127, a status neither test expects.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome outcome;
    // The answers are a few lines, well within what a pipe holds.
    outcome.out = read_all(out[0]);
    outcome.err = read_all(err[0]);
    // Waiting comes after both pipes are drained, so the child cannot be stuck on a full pipe
    // while the parent waits for it to end.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus the signal's number, as shells report it: an abort (6)
    // gives 134, so a crash is not mistaken for 0 or 2.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> own_options;
    // Taken by the other program, so this one must refuse them as unknown.
    std::vector<std::string> options_of_others;
};

std::vector<Program> programs() {
    std::vector<Program> all = {
        {"deepvaults-terminal",
         DEEPVAULTS_TERMINAL_PROGRAM,
         {"--screen-reader", "--new", "--state-dir", "--no-takeover", "--via-ssh"},
         {"--takeover"}},
    };
#ifdef DEEPVAULTS_DESKTOP_PROGRAM
    // Listed only when the build defines the desktop program's path; otherwise the tests cover the
    // terminal program alone.
    all.push_back({"deepvaults",
                   DEEPVAULTS_DESKTOP_PROGRAM,
                   {"--new", "--state-dir", "--takeover"},
                   {"--screen-reader", "--no-takeover", "--via-ssh"}});
#endif
    return all;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplayOrATerminal) {
    for (const Program& program : programs()) {
        const std::string name = program.name;
        // The third case has help win over an unknown option that follows it.
        for (const std::vector<std::string>& asked :
             std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--help", "--bogus"}}) {
            const Outcome help = run(program.path, asked);
            EXPECT_EQ(help.status, 0) << name << " " << asked.front();
            EXPECT_EQ(help.err, "") << name;
            EXPECT_TRUE(help.out.starts_with("Usage: " + name + " [OPTION]...\n")) << help.out;
            // The spaces around the option keep part of a longer name from passing: --takeover is
            // not found inside --no-takeover.
            for (const std::string& option : program.own_options)
                EXPECT_NE(help.out.find("  " + option + " "), std::string::npos) << help.out;
            for (const char* option : {"-h, --help", "-V, --version"})
                EXPECT_NE(help.out.find(option), std::string::npos) << help.out;
            std::istringstream lines(help.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 79u) << "too wide for a terminal: " << line;
        }
        for (const char* asked : {"--version", "-V"}) {
            const Outcome version = run(program.path, {asked});
            EXPECT_EQ(version.status, 0) << name;
            // The whole output is compared, so an extra line fails. DEEPVAULTS_VERSION has to be a
            // string literal, since it is joined to its neighbours at compile time.
            EXPECT_EQ(version.out, name + " (Deepvaults Of Morrowgrim) " DEEPVAULTS_VERSION "\n");
            EXPECT_EQ(version.err, "");
        }
    }
}

TEST(CommandLine, WhatAProgramDoesNotTakeIsRefusedInOneLine) {
    for (const Program& program : programs()) {
        const std::string name = program.name;
        const std::string see = " (see " + name + " --help)\n";
        struct Refusal {
            std::vector<std::string> arguments;
            std::string complaint;
        };
        // A lone dash counts as an argument, and so does --help once -- has gone before.
        std::vector<Refusal> refusals = {
            {{"--bogus"}, "unknown option '--bogus'"},
            {{"-x"}, "unknown option '-x'"},
            {{"--HELP"}, "unknown option '--HELP'"},
            {{"caverns"}, "unexpected argument 'caverns'"},
            {{"-"}, "unexpected argument '-'"},
            {{"--", "--help"}, "unexpected argument '--help'"},
            // A folder for kept games must be named.
            {{"--state-dir"}, "option '--state-dir' needs a DIR"},
            {{"--state-dir="}, "option '--state-dir' needs a DIR"},
            {{"--new", "--state-dir"}, "option '--state-dir' needs a DIR"},
            {{"--new=yes"}, "unknown option '--new=yes'"},
            {{"--state-dir", "/tmp", "caverns"}, "unexpected argument 'caverns'"},
        };
        // The complaint must name --bogus, which shows that the option before it was accepted.
        for (const std::string& own : program.own_options) {
            std::vector<std::string> arguments = {own};
            if (own == "--state-dir") arguments.push_back("/tmp");  // its folder
            arguments.push_back("--bogus");
            refusals.push_back({arguments, "unknown option '--bogus'"});
        }
        for (const std::string& other : program.options_of_others)
            refusals.push_back({{other}, "unknown option '" + other + "'"});
        for (const Refusal& refusal : refusals) {
            const Outcome outcome = run(program.path, refusal.arguments);
            EXPECT_EQ(outcome.status, 2) << name << " " << refusal.arguments.front();
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, name + ": " + refusal.complaint + see);
        }
    }
}

}  // namespace
