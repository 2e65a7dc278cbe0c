// The keeper on Linux and the like, beyond the suite every system shares (keeper_suite_test.cpp):
// the folders it makes for their owner only whatever the umask, a disk that fills up, the lock's
// record and who it names, a game file that cannot be removed, the default folder, and the
// command line's options with a value.
#include "keeper/file_keeper.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "held_disk.h"
#include "kept_games.h"
#include "killed_writes.h"
#include "programs/keeper_options.h"
#include "programs/program_options.h"

namespace {

using keeper_test::eventually;
using keeper_test::HeldDisk;
using keeper_test::Keeper;
using keeper_test::WriteStep;
using test_support::StateFolder;

using keeper_test::kGame;

// The stream is a temporary that closes at the end of the statement, so the bytes can be read by
// others when this returns. An existing file is replaced.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory_iterator gives names in no set order, so they are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

class FileKeeperTest : public testing::Test {
  protected:
    StateFolder state;
    // `state` must stay declared above these two, which are initialised from it.
    const std::string folder = state.game_folder();
    const std::string game = state.game_file();
};

TEST_F(FileKeeperTest, MakesTheFolderAndThoseAboveItForItsOwnerOnlyWhateverTheUmask) {
    // With a umask of 0 nothing is taken off the modes asked for, so 0700 can only come from the
    // keeper. The umask belongs to the whole process and is put back before the checks.
    const mode_t umask_before = ::umask(0);
    const std::string deep = state.path() + "/a/b/deepvaults";
    {
        Keeper keeper(deep);
        EXPECT_TRUE(keeper.keeper.keeping());
        EXPECT_TRUE(keeper.said.empty());
    }
    ::umask(umask_before);
    for (const std::string& made : {state.path() + "/a", state.path() + "/a/b", deep})
        EXPECT_EQ(StateFolder::mode_of(made), 0700) << made;
    // A folder that was there is left as it was.
    EXPECT_EQ(StateFolder::mode_of(state.path()), 0700);  // mkdtemp's
    ::chmod(deep.c_str(), 0755);
    { Keeper again(deep); }
    // The second keeper found the folder at 0755 and must not have narrowed it to 0700.
    EXPECT_EQ(StateFolder::mode_of(deep), 0755);
}

TEST_F(FileKeeperTest, AWriteThatFailsLeavesTheKeptGameAsItWasIsSaidOnceAndTriedAtTheNextTurn) {
    state.keep(kGame);
    HeldDisk disk(WriteStep::create);  // held never: counts the writes
    disk.open();
    Keeper keeper(folder, disk);
    EXPECT_EQ(keeper.keeper.load(), kGame);
    // A disk that fills up halfway: files may grow to 10 bytes only.
    const std::string later(4000, 'x');
    const std::string later_still(4000, 'y');
    // A write past the limit raises SIGXFSZ, which by default ends the program. Ignored, it lets
    // the write fail with EFBIG instead, whose text is the "File too large" expected below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    keeper.keeper.keep(later);
    // The results are kept and checked only after the limit is back, since it holds for every file
    // this process writes, a test report included.
    const bool written = keeper.keeper.write_kept();
    keeper.keeper.keep(later_still);  // the next turn tries again, and fails again
    const bool written_still = keeper.keeper.write_kept();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(written);
    EXPECT_FALSE(written_still);
    EXPECT_EQ(disk.taken(WriteStep::write), 4) << "two turns, each tried once more by write_kept";
    EXPECT_EQ(state.kept_text(), kGame);
    // No temporary file is left over from any of the failed tries.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"game", "lock"}));
    EXPECT_EQ(keeper.said, (std::vector<std::string>{"could not keep the game in " + game +
                                                     " (File too large)"}))
        << "said at every turn";
    // Room again: the next turn's state goes in whole.
    keeper.keeper.keep(later);
    // The keeper's own thread writes the state, so the test waits for the file to change instead
    // of reading it straight after `keep`.
    EXPECT_TRUE(eventually([&] { return state.kept_text() == later; }));
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(keeper.said.size(), 1u);
}

// A child of this test that stays until it is killed: `exec` to run another program there.
pid_t start_child(const char* exec = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // execl returns only when it fails; the child then waits like one started without a
        // program. "60" is the seconds for sleep, which bounds its life should the test end early.
        if (exec != nullptr) ::execl(exec, exec, "60", static_cast<char*>(nullptr));
        ::pause();
        ::_exit(0);
    }
    return pid;
}

// The wait matters as much as the kill: until it is collected, a dead child keeps its process
// number, and the lock's record would not yet be stale.
void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(FileKeeperTest, TheLockNamesItsHolderAndOnlyALiveProgramOfItsNameCounts) {
    // Must be the name of the program this test is built into: a child forked without exec still
    // runs it, and is looked up by that name below.
    constexpr char kThisTest[] = "file_keeper_tests";
    {
        Keeper holder(folder);
        ASSERT_TRUE(holder.keeper.keeping());
        std::ifstream lock(folder + "/lock");
        std::string record;
        std::getline(lock, record);
        EXPECT_EQ(record, std::to_string(::getpid()));
        // The record names a live program of the right name, yet it is the asking process itself,
        // so no other holder is reported.
        EXPECT_EQ(keeper::state_files::lock_holder(folder, kThisTest), std::nullopt)
            << "never itself";
    }
    const pid_t child = start_child();
    write_file(folder + "/lock", std::to_string(child) + "\n");
    EXPECT_EQ(keeper::state_files::lock_holder(folder, kThisTest), child);
    EXPECT_EQ(keeper::state_files::lock_holder(folder), std::nullopt) << "not a deepvaults program";
    end_child(child);
    EXPECT_EQ(keeper::state_files::lock_holder(folder, kThisTest), std::nullopt)
        << "a stale record";

    const pid_t sleeper = start_child("/bin/sleep");
    // The child runs sleep once its exe says so.
    ASSERT_TRUE(eventually([&] {
        return std::filesystem::read_symlink("/proc/" + std::to_string(sleeper) + "/exe")
                   .filename() == "sleep";
    }));
    write_file(folder + "/lock", std::to_string(sleeper) + "\n");
    EXPECT_EQ(keeper::state_files::lock_holder(folder, kThisTest), std::nullopt)
        << "another program";
    EXPECT_EQ(keeper::state_files::lock_holder(folder, "sleep"), sleeper);
    // The sleeper is alive and rightly named, so its records are turned down for their form alone.
    // For process 1234 only "1234\n" counts: not "1234" without the newline, nor "01234\n",
    // "-1234\n" or "1234\n\n". 99999999999 does not fit a 32-bit process number.
    for (const std::string& garbage :
         {std::string(), std::string("\n"), std::string("abc\n"), std::to_string(sleeper),
          std::to_string(sleeper) + "x\n", "-" + std::to_string(sleeper) + "\n",
          "0" + std::to_string(sleeper) + "\n", std::string("1\n"), std::string("0\n"),
          std::string("99999999999\n"), std::to_string(sleeper) + "\n\n"}) {
        write_file(folder + "/lock", garbage);
        EXPECT_EQ(keeper::state_files::lock_holder(folder, "sleep"), std::nullopt) << garbage;
    }
    end_child(sleeper);
}

TEST_F(FileKeeperTest, ForgettingSaysAFileItCannotRemove) {
    Keeper keeper(folder);
    keeper.keeper.keep(kGame);
    // The game must be written before its file is swapped for a folder, or the writer could still
    // be at work on that path.
    ASSERT_TRUE(keeper.keeper.write_kept());
    // In the game's place, a folder with something in it, which unlink cannot remove (whoever
    // runs the test, root too).
    std::filesystem::remove(game);
    std::filesystem::create_directory(game);
    // Something inside also defeats a removal that would take an empty folder, such as
    // std::filesystem::remove.
    write_file(game + "/something", "");
    keeper.keeper.forget();
    EXPECT_EQ(keeper.said,
              (std::vector<std::string>{"could not remove the ended game's file " + game +
                                        " (Is a directory): it will come back at the next start"}));
}

TEST(StateFolder, XdgStateHomeWhenAbsoluteElseTheHomeFolder) {
    struct Case {
        std::optional<std::string> state_home;
        std::optional<std::string> home;
        std::string folder;
    };
    // An unset, empty or relative XDG_STATE_HOME falls back to HOME, and the slash at the end of
    // "/home/ann/" is not doubled in the result.
    const Case cases[] = {
        {"/srv/state", "/home/ann", "/srv/state/deepvaults"},
        {std::nullopt, "/home/ann", "/home/ann/.local/state/deepvaults"},
        {"", "/home/ann/", "/home/ann/.local/state/deepvaults"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/deepvaults"},
    };
    const char* state_home_before = std::getenv("XDG_STATE_HOME");
    const char* home_before = std::getenv("HOME");
    // Copied before anything is set, because setenv and unsetenv may make the pointers from getenv
    // invalid.
    const std::optional<std::string> saved_state_home =
        state_home_before ? std::optional<std::string>(state_home_before) : std::nullopt;
    const std::optional<std::string> saved_home =
        home_before ? std::optional<std::string>(home_before) : std::nullopt;
    // No value and an empty value are different cases, so the first removes the variable instead
    // of setting it to "".
    const auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        set("XDG_STATE_HOME", c.state_home);
        set("HOME", c.home);
        // An EXPECT, not an ASSERT, so that a wrong case cannot skip the lines that put both
        // variables back.
        EXPECT_EQ(keeper::state_files::default_folder(), c.folder)
            << c.state_home.value_or("unset");
    }
    set("XDG_STATE_HOME", saved_state_home);
    set("HOME", saved_home);
}

TEST(StateFolder, TheCommandLineNamesItAsAWordOfItsOwnOrAfterAnEqualsSign) {
    // Static, so that the array has a fixed address, which a constexpr object referring to it
    // needs.
    static constexpr programs::ProgramOption kOptions[] = {programs::kNewGameProgramOption,
                                                           programs::kStateDirProgramOption};
    constexpr programs::ProgramDescription kProgram = {"deepvaults", "A game.", kOptions};
    struct Case {
        std::vector<const char*> arguments;
        std::string folder;  // empty: the default one
        bool new_game;
    };
    // The last --state-dir wins, so "a" gives way to "b" with --new read in between. The word
    // after --state-dir is taken whatever it looks like: in the last case "--new" is the folder,
    // and no new game is asked for.
    const Case cases[] = {
        {{}, "", false},
        {{"--state-dir", "/srv/games"}, "/srv/games", false},
        {{"--state-dir=/srv/games"}, "/srv/games", false},
        {{"--state-dir", "a", "--new", "--state-dir", "b"}, "b", true},
        {{"--state-dir", "--new"}, "--new", false},  // the folder, as named
    };
    for (const Case& c : cases) {
        const auto command_line = programs::read_command_line(kProgram, c.arguments);
        ASSERT_EQ(command_line.action, programs::CommandLine::Action::play)
            << command_line.complaint;
        EXPECT_EQ(programs::state_folder(command_line),
                  c.folder.empty() ? keeper::state_files::default_folder() : c.folder);
        EXPECT_EQ(command_line.has(programs::kNewGameOption), c.new_game);
    }
    // The newline and two spaces in front tie the match to the start of a line of the options'
    // list, so a mention within another sentence does not count.
    EXPECT_NE(programs::help_text(kProgram).find("\n  --state-dir DIR  keep the game's state"),
              std::string::npos)
        << programs::help_text(kProgram);
}

}  // namespace
