// The desktop and terminal programs' keeper: where the folder is, its permissions, the whole-or-
// nothing write at every turn on a thread of its own, the latest state winning over one not yet
// written, a write killed at each of its steps, the lock between two programs, damaged games
// moved aside, --new, forgetting, finishing, and what each ending signal does to the kept game;
// and the command line's options with a value.
#include "keeper/file_keeper.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "held_disk.h"
#include "kept_games.h"
#include "killed_writes.h"
#include "programs/keeper_options.h"
#include "programs/program_options.h"

namespace {

using namespace std::chrono_literals;
using keeper::FileKeeper;
using keeper_test::eventually;
using keeper_test::HeldDisk;
using keeper_test::Keeper;
using keeper_test::WriteStep;
using test_support::StateFolder;

using keeper_test::kGame;
using keeper_test::kKilledWrites;
using keeper_test::kLaterGame;
using keeper_test::kLatestGame;

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileKeeperTest : public testing::Test {
  protected:
    StateFolder state;
    const std::string folder = state.game_folder();
    const std::string game = state.game_file();
};

TEST_F(FileKeeperTest, MakesTheFolderAndThoseAboveItForItsOwnerOnlyWhateverTheUmask) {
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
    EXPECT_EQ(StateFolder::mode_of(deep), 0755);
}

TEST_F(FileKeeperTest, WritesEachTurnsStateWholeAndForItsOwnerOnly) {
    Keeper keeper(folder);
    keeper.keeper.keep(kGame);
    EXPECT_TRUE(eventually([&] { return state.kept_text() == kGame; }))
        << "not written at its turn";
    keeper.keeper.keep(kLaterGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(state.kept_text(), kLaterGame);
    EXPECT_EQ(StateFolder::mode_of(game), 0600);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"game", "lock"}));
    EXPECT_EQ(StateFolder::mode_of(folder + "/lock"), 0600);
    EXPECT_TRUE(keeper.said.empty());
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
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    keeper.keeper.keep(later);
    const bool written = keeper.keeper.write_kept();
    keeper.keeper.keep(later_still);  // the next turn tries again, and fails again
    const bool written_still = keeper.keeper.write_kept();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(written);
    EXPECT_FALSE(written_still);
    EXPECT_EQ(disk.taken(WriteStep::write), 4) << "two turns, each tried once more by write_kept";
    EXPECT_EQ(state.kept_text(), kGame);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"game", "lock"}));
    EXPECT_EQ(keeper.said, (std::vector<std::string>{"could not keep the game in " + game +
                                                     " (File too large)"}))
        << "said at every turn";
    // Room again: the next turn's state goes in whole.
    keeper.keeper.keep(later);
    EXPECT_TRUE(eventually([&] { return state.kept_text() == later; }));
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(keeper.said.size(), 1u);
}

TEST_F(FileKeeperTest, AWriteCutShortNeverTakesTheKeptGamesPlace) {
    // What a write stopped halfway (a crash, a power cut) leaves: a new file beside the game.
    state.keep(kGame);
    write_file(folder + "/game.new-Ab12Cd", "Deepvaults Of Morrowgrim saved game 1\nro");
    Keeper keeper(folder);
    EXPECT_EQ(keeper.keeper.load(), kGame);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"game", "lock"}))
        << "the unfinished write is not cleared away";
}

TEST_F(FileKeeperTest, ASecondKeeperOfTheFolderKeepsNothingAndSaysSo) {
    Keeper first(folder);
    ASSERT_TRUE(first.keeper.keeping());
    first.keeper.keep(kGame);
    first.keeper.write_kept();
    {
        Keeper second(folder);
        EXPECT_FALSE(second.keeper.keeping());
        EXPECT_EQ(second.said, (std::vector<std::string>{"another game keeps its state in " +
                                                         folder + ": this game is not kept"}));
        EXPECT_EQ(second.keeper.load(), "") << "the first one's game is not played twice";
        second.keeper.keep(kLaterGame);
        EXPECT_TRUE(second.keeper.write_kept());
        second.keeper.forget();
        second.keeper.set_aside(kGame);
    }
    EXPECT_EQ(state.kept_text(), kGame) << "the second keeper touched the first one's game";
    first.keeper.keep(kLaterGame);
    first.keeper.write_kept();
    EXPECT_EQ(state.kept_text(), kLaterGame);
}

TEST_F(FileKeeperTest, TheLockGoesWithItsKeeper) {
    { Keeper first(folder); }
    Keeper next(folder);
    EXPECT_TRUE(next.keeper.keeping());
    EXPECT_TRUE(next.said.empty());
}

// A child of this test that stays until it is killed: `exec` to run another program there.
pid_t start_child(const char* exec = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (exec != nullptr) ::execl(exec, exec, "60", static_cast<char*>(nullptr));
        ::pause();
        ::_exit(0);
    }
    return pid;
}

void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(FileKeeperTest, TheLockNamesItsHolderAndOnlyALiveProgramOfItsNameCounts) {
    constexpr char kThisTest[] = "file_keeper_tests";
    {
        Keeper holder(folder);
        ASSERT_TRUE(holder.keeper.keeping());
        std::ifstream lock(folder + "/lock");
        std::string record;
        std::getline(lock, record);
        EXPECT_EQ(record, std::to_string(::getpid()));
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

TEST_F(FileKeeperTest, SettingAsideRenamesTheFileUntouchedAndSaysWhere) {
    state.keep("damaged");
    Keeper keeper(folder);
    ASSERT_EQ(keeper.keeper.load(), "damaged");
    keeper.keeper.set_aside("damaged");
    const auto aside = state.files_starting("game.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].size(), std::string("game.damaged-20240131T235959Z").size()) << aside[0];
    EXPECT_EQ(StateFolder::read(folder + "/" + aside[0]), "damaged");
    EXPECT_FALSE(state.kept_text());
    EXPECT_EQ(keeper.said,
              (std::vector<std::string>{"the kept game in " + game +
                                        " was damaged or of another version: moved to " + folder +
                                        "/" + aside[0] + "; a new game begins"}));
    // The new game is kept as any other.
    keeper.keeper.keep(kGame);
    keeper.keeper.write_kept();
    EXPECT_EQ(state.kept_text(), kGame);
}

TEST_F(FileKeeperTest, DamagedGamesSetAsideInOneSecondAllStay) {
    for (const std::string text : {"first", "second", "third"}) {
        state.keep(text);
        Keeper keeper(folder);
        ASSERT_EQ(keeper.keeper.load(), text);
        keeper.keeper.set_aside(text);
    }
    std::vector<std::string> texts;
    for (const std::string& name : state.files_starting("game.damaged-"))
        texts.push_back(StateFolder::read(folder + "/" + name).value_or(""));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(FileKeeperTest, AnEmptyFileIsSetAsideAsDamaged) {
    state.keep("");
    Keeper keeper(folder);
    EXPECT_EQ(keeper.keeper.load(), "");
    EXPECT_EQ(state.files_starting("game.damaged-").size(), 1u);
    EXPECT_FALSE(state.kept_text());
    EXPECT_EQ(keeper.said.size(), 1u);
}

TEST_F(FileKeeperTest, ForgettingRemovesTheFileAndAKeepAfterItWritesANewGame) {
    state.keep(kGame);
    Keeper keeper(folder);
    ASSERT_EQ(keeper.keeper.load(), kGame);
    keeper.keeper.keep(kLaterGame);
    keeper.keeper.forget();
    EXPECT_FALSE(state.kept_text());
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_FALSE(state.kept_text()) << "a game the player ended came back";
    // The same state as the one removed: a new game's first turn is written all the same.
    keeper.keeper.keep(kLaterGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(state.kept_text(), kLaterGame);
    EXPECT_TRUE(keeper.said.empty());
}

TEST_F(FileKeeperTest, ForgettingDuringAHeldWriteWaitsForItAndLeavesNoFile) {
    HeldDisk disk(WriteStep::rename);  // the new file whole beside the game, not yet renamed
    Keeper keeper(folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    ASSERT_EQ(state.files_starting("game.new-").size(), 1u);
    std::atomic<bool> forgotten = false;
    std::thread forgetting([&] {
        keeper.keeper.forget();
        forgotten = true;
    });
    // Time for forget to reach its wait: one that did not wait would see the game come back.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(forgotten) << "forget did not wait for the write under way";
    disk.open();
    forgetting.join();
    EXPECT_EQ(disk.taken(WriteStep::sync_folder), 1) << "the held write did not finish";
    EXPECT_FALSE(state.kept_text()) << "the game came back after it was forgotten";
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"lock"}));
    EXPECT_TRUE(keeper.said.empty());
}

TEST_F(FileKeeperTest, ForgettingSaysAFileItCannotRemove) {
    Keeper keeper(folder);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(keeper.keeper.write_kept());
    // In the game's place, a folder with something in it, which unlink cannot remove (whoever
    // runs the test, root too).
    std::filesystem::remove(game);
    std::filesystem::create_directory(game);
    write_file(game + "/something", "");
    keeper.keeper.forget();
    EXPECT_EQ(keeper.said,
              (std::vector<std::string>{"could not remove the ended game's file " + game +
                                        " (Is a directory): it will come back at the next start"}));
}

TEST_F(FileKeeperTest, NothingGivenNothingWritten) {
    Keeper keeper(folder);  // stopped on the prologue: no turn yet
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_FALSE(state.kept_text());
}

TEST_F(FileKeeperTest, NewLeavesAKeptGameAndTheLockToOthers) {
    state.keep(kGame);
    Keeper fresh(folder, true);
    EXPECT_FALSE(fresh.keeper.keeping());
    EXPECT_EQ(fresh.said, (std::vector<std::string>{"a game is kept in " + game +
                                                    " for the next start without --new: this "
                                                    "game is not kept"}));
    EXPECT_EQ(fresh.keeper.load(), "");
    fresh.keeper.keep(kLaterGame);
    fresh.keeper.write_kept();
    fresh.keeper.forget();
    EXPECT_EQ(state.kept_text(), kGame);
    Keeper going_on(folder);
    EXPECT_TRUE(going_on.keeper.keeping()) << "--new held on to the folder";
    EXPECT_EQ(going_on.keeper.load(), kGame);
}

TEST_F(FileKeeperTest, NewWithNothingKeptKeeps) {
    Keeper fresh(folder, true);
    EXPECT_TRUE(fresh.keeper.keeping());
    EXPECT_TRUE(fresh.said.empty());
    fresh.keeper.keep(kGame);
    fresh.keeper.write_kept();
    EXPECT_EQ(state.kept_text(), kGame);
}

TEST_F(FileKeeperTest, AFolderThatCannotBeMadeKeepsNothingAndSaysWhy) {
    write_file(state.path() + "/file", "");
    Keeper keeper(state.path() + "/file/deepvaults");
    EXPECT_FALSE(keeper.keeper.keeping());
    EXPECT_EQ(keeper.said, (std::vector<std::string>{"cannot keep games in " + state.path() +
                                                     "/file/deepvaults (Not a directory): this "
                                                     "game is not kept"}));
    keeper.keeper.keep(kGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    Keeper nowhere("");
    EXPECT_FALSE(nowhere.keeper.keeping());
    EXPECT_EQ(nowhere.said.size(), 1u);
}

TEST_F(FileKeeperTest, KeepNeverWaitsForTheDiskAndTheLatestStateWinsOverThoseNotYetWritten) {
    HeldDisk disk(WriteStep::create);
    Keeper keeper(folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    // While the writer is held on the disk, turns go on.
    keeper.keeper.keep(kLaterGame);
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(disk.held()) << "the keeps waited for the held write";
    disk.open();
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(state.kept_text(), kLatestGame);
    EXPECT_EQ(disk.taken(WriteStep::rename), 2) << "the state in between was queued, not skipped";
    // A turn that leaves the game as it is on disk is not written again.
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(disk.taken(WriteStep::create), 2);
}

TEST_F(FileKeeperTest, FinishingWritesWhatIsPendingThenNothingMore) {
    HeldDisk disk(WriteStep::create);
    Keeper keeper(folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    keeper.keeper.keep(kLaterGame);
    std::thread finishing([&] { keeper.keeper.finish(); });
    disk.open();
    finishing.join();
    EXPECT_EQ(state.kept_text(), kLaterGame);
    keeper.keeper.finish();  // once more: nothing happens
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(state.kept_text(), kLaterGame) << "written after the keeper finished";
    EXPECT_EQ(disk.taken(WriteStep::create), 2);
    EXPECT_TRUE(keeper.said.empty());
}

TEST_F(FileKeeperTest, AKeeperGoneWithAStatePendingHasWrittenIt) {
    {
        HeldDisk disk(WriteStep::create);
        Keeper keeper(folder, disk);
        keeper.keeper.keep(kGame);
        ASSERT_TRUE(disk.wait_held());
        keeper.keeper.keep(kLaterGame);
    }  // opens the disk, then the keeper goes
    EXPECT_EQ(state.kept_text(), kLaterGame);
    {
        Keeper nothing_kept(folder);
        nothing_kept.keeper.finish();
        nothing_kept.keeper.finish();
    }
    write_file(state.path() + "/file", "");
    Keeper not_keeping(state.path() + "/file/deepvaults");
    ASSERT_FALSE(not_keeping.keeper.keeping());
    not_keeping.keeper.finish();
    EXPECT_EQ(state.kept_text(), kLaterGame);
}

// The write killed (SIGKILL) before each of its steps, in a child of the test that keeps a
// later game over a kept one: the file is the one game or the other, whole, and the next start
// goes on with it and clears away what the write left.
TEST_F(FileKeeperTest, AWriteKilledAtAnyStepLeavesTheOldGameOrTheNewOneWhole) {
    for (const auto& c : kKilledWrites) {
        SCOPED_TRACE(static_cast<int>(c.killed_before));
        StateFolder each;
        each.keep(kGame);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileKeeper keeper(
                each.game_folder(), "", [](const std::string&) {},
                [&c](WriteStep step) {
                    if (step == c.killed_before) ::kill(::getpid(), SIGKILL);
                });
            if (keeper.load() != kGame) ::_exit(2);
            keeper.keep(kLaterGame);
            keeper.write_kept();
            ::_exit(0);  // not killed: the test fails on the status
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(each.kept_text(), c.kept_after);
        EXPECT_EQ(each.files_starting("game.new-").size(), c.leaves_new_file ? 1u : 0u);
        Keeper next(each.game_folder());
        EXPECT_EQ(next.keeper.load(), c.kept_after);
        EXPECT_TRUE(each.files_starting("game.new-").empty());
        EXPECT_TRUE(next.said.empty());
    }
}

TEST(StateFolder, XdgStateHomeWhenAbsoluteElseTheHomeFolder) {
    struct Case {
        std::optional<std::string> state_home;
        std::optional<std::string> home;
        std::string folder;
    };
    const Case cases[] = {
        {"/srv/state", "/home/ann", "/srv/state/deepvaults"},
        {std::nullopt, "/home/ann", "/home/ann/.local/state/deepvaults"},
        {"", "/home/ann/", "/home/ann/.local/state/deepvaults"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/deepvaults"},
    };
    const char* state_home_before = std::getenv("XDG_STATE_HOME");
    const char* home_before = std::getenv("HOME");
    const std::optional<std::string> saved_state_home =
        state_home_before ? std::optional<std::string>(state_home_before) : std::nullopt;
    const std::optional<std::string> saved_home =
        home_before ? std::optional<std::string>(home_before) : std::nullopt;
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
        EXPECT_EQ(keeper::state_files::default_folder(), c.folder)
            << c.state_home.value_or("unset");
    }
    set("XDG_STATE_HOME", saved_state_home);
    set("HOME", saved_home);
}

TEST(StateFolder, TheCommandLineNamesItAsAWordOfItsOwnOrAfterAnEqualsSign) {
    static constexpr programs::ProgramOption kOptions[] = {programs::kNewGameProgramOption,
                                                           programs::kStateDirProgramOption};
    constexpr programs::ProgramDescription kProgram = {"deepvaults", "A game.", kOptions};
    struct Case {
        std::vector<const char*> arguments;
        std::string folder;  // empty: the default one
        bool new_game;
    };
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
    EXPECT_NE(programs::help_text(kProgram).find("\n  --state-dir DIR  keep the game's state"),
              std::string::npos)
        << programs::help_text(kProgram);
}

}  // namespace
