// The file keeper as every system has it, one suite typed over each system's calls: built into
// file_keeper_tests on Linux (PosixSystem) and into keeper_windows_test.exe on Windows, run under
// Wine (WindowsSystem). The whole-or-nothing write at every turn on a thread of its own, for its
// owner only, a write killed at each of its steps or cut short, the latest state winning over
// one not yet written, the lock between two keepers, damaged games moved aside, a new game,
// forgetting and finishing. What only one system has is in its own tests beside this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "held_disk.h"
#include "keeper/file_keeper.h"
#include "killed_writes.h"

#ifdef _WIN32
#include "windows/windows_system.h"
#else
#include "posix_system.h"
#endif

namespace {

using namespace std::chrono_literals;
using keeper::FileKeeper;
using keeper_test::eventually;
using keeper_test::HeldDisk;
using keeper_test::Keeper;
using keeper_test::WriteStep;

using keeper_test::kGame;
using keeper_test::kKilledWrites;
using keeper_test::kLaterGame;
using keeper_test::kLatestGame;

#ifdef _WIN32
using Systems = testing::Types<keeper_test::WindowsSystem>;
#else
using Systems = testing::Types<keeper_test::PosixSystem>;
#endif

struct SystemName {
    template <typename System>
    static std::string GetName(int /*index*/) {
        return System::kName;
    }
};

template <typename System>
class KeeperSuite : public testing::Test {
  protected:
    // `name` in `folder`, with the system's separator.
    static std::string in(const std::string& folder, const std::string& name) {
        return folder + System::kSeparator + name;
    }

    typename System::Folder state;
    const std::string folder = state.game_folder();
    const std::string game = state.game_file();
};

TYPED_TEST_SUITE(KeeperSuite, Systems, SystemName);

TYPED_TEST(KeeperSuite, WritesEachTurnsStateWholeForItsOwnerOnlyAndLeavesNothingElse) {
    Keeper keeper(this->folder);
    ASSERT_TRUE(keeper.keeper.keeping());
    EXPECT_EQ(keeper.keeper.game_path(), this->game);
    keeper.keeper.keep(kGame);
    EXPECT_TRUE(eventually([&] { return this->state.kept_text() == kGame; }))
        << "not written at its turn";
    EXPECT_TRUE(keeper.keeper.write_kept());
    keeper.keeper.keep(kLaterGame);  // over the one there
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
    TypeParam::expect_owner_only(this->game);
    TypeParam::expect_owner_only(this->in(this->folder, "lock"));
    EXPECT_EQ(TypeParam::names_in(this->folder), (std::vector<std::string>{"game", "lock"}));
    EXPECT_TRUE(keeper.said.empty());
}

// The write killed before each of its steps, in a child of the test that keeps a later game
// over a kept one: the file is the one game or the other, whole, and the next start goes on
// with it and clears away what the write left.
TYPED_TEST(KeeperSuite, AWriteKilledAtAnyStepLeavesTheOldGameOrTheNewOneWhole) {
    for (const auto& c : kKilledWrites) {
        SCOPED_TRACE(static_cast<int>(c.killed_before));
        typename TypeParam::Folder each;
        each.keep(kGame);
        ASSERT_TRUE(TypeParam::write_killed_before(c.killed_before, each.game_folder()));
        EXPECT_EQ(each.kept_text(), c.kept_after);
        EXPECT_EQ(TypeParam::names_starting(each.game_folder(), "game.new-").size(),
                  c.leaves_new_file ? 1u : 0u);
        Keeper next(each.game_folder());
        EXPECT_EQ(next.keeper.load(), c.kept_after);
        EXPECT_TRUE(TypeParam::names_starting(each.game_folder(), "game.new-").empty());
        EXPECT_TRUE(next.said.empty());
    }
}

TYPED_TEST(KeeperSuite, AWriteCutShortNeverTakesTheKeptGamesPlace) {
    // What a write stopped halfway (a crash, a power cut) leaves: a new file beside the game.
    this->state.keep(kGame);
    TypeParam::write(this->in(this->folder, "game.new-Ab12Cd"),
                     "Deepvaults Of Morrowgrim saved game 1\nro");
    Keeper keeper(this->folder);
    EXPECT_EQ(keeper.keeper.load(), kGame);
    EXPECT_EQ(TypeParam::names_in(this->folder), (std::vector<std::string>{"game", "lock"}))
        << "the unfinished write is not cleared away";
}

TYPED_TEST(KeeperSuite, ASecondKeeperOfTheFolderKeepsNothingAndSaysSo) {
    Keeper first(this->folder);
    ASSERT_TRUE(first.keeper.keeping());
    first.keeper.keep(kGame);
    ASSERT_TRUE(first.keeper.write_kept());
    {
        Keeper second(this->folder);
        EXPECT_FALSE(second.keeper.keeping());
        EXPECT_EQ(second.said,
                  (std::vector<std::string>{"another game keeps its state in " + this->folder +
                                            ": this game is not kept"}));
        EXPECT_EQ(second.keeper.load(), "") << "the first one's game is not played twice";
        second.keeper.keep(kLaterGame);
        EXPECT_TRUE(second.keeper.write_kept());
        second.keeper.forget();
        second.keeper.set_aside(kGame);
    }
    EXPECT_EQ(this->state.kept_text(), kGame) << "the second keeper touched the first one's game";
    // Asking to take the folder over changes nothing: this program holds it itself (and Windows
    // takes no folder over).
    {
        FileKeeper taking(
            this->folder, "", [](const std::string&) {}, {}, true);
        EXPECT_FALSE(taking.keeping());
    }
    EXPECT_TRUE(first.keeper.keeping());
    first.keeper.keep(kLaterGame);
    EXPECT_TRUE(first.keeper.write_kept());
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
}

TYPED_TEST(KeeperSuite, TheLockGoesWithItsKeeper) {
    { Keeper first(this->folder); }
    Keeper next(this->folder);
    EXPECT_TRUE(next.keeper.keeping());
    EXPECT_TRUE(next.said.empty());
}

TYPED_TEST(KeeperSuite, SettingAsideRenamesTheFileUntouchedAndSaysWhere) {
    this->state.keep("damaged");
    Keeper keeper(this->folder);
    ASSERT_EQ(keeper.keeper.load(), "damaged");
    keeper.keeper.set_aside("damaged");
    const auto aside = TypeParam::names_starting(this->folder, "game.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].size(), std::string("game.damaged-20240131T235959Z").size()) << aside[0];
    EXPECT_EQ(TypeParam::read(this->in(this->folder, aside[0])), "damaged");
    EXPECT_FALSE(this->state.kept_text());
    EXPECT_EQ(keeper.said,
              (std::vector<std::string>{"the kept game in " + this->game +
                                        " was damaged or of another version: moved to " +
                                        this->in(this->folder, aside[0]) + "; a new game begins"}));
    // The new game is kept as any other.
    keeper.keeper.keep(kGame);
    keeper.keeper.write_kept();
    EXPECT_EQ(this->state.kept_text(), kGame);
}

TYPED_TEST(KeeperSuite, DamagedGamesSetAsideInOneSecondAllStay) {
    for (const std::string text : {"first", "second", "third"}) {
        this->state.keep(text);
        Keeper keeper(this->folder);
        ASSERT_EQ(keeper.keeper.load(), text);
        keeper.keeper.set_aside(text);
        EXPECT_FALSE(this->state.kept_text());
        ASSERT_EQ(keeper.said.size(), 1u);
        EXPECT_TRUE(keeper.said[0].starts_with("the kept game in " + this->game +
                                               " was damaged or of another version: moved to " +
                                               this->in(this->folder, "game.damaged-")))
            << keeper.said[0];
        // The new game is kept as any other.
        keeper.keeper.keep(kGame);
        EXPECT_TRUE(keeper.keeper.write_kept());
        EXPECT_EQ(this->state.kept_text(), kGame);
        TypeParam::remove(this->game);
    }
    std::vector<std::string> texts;
    for (const std::string& name : TypeParam::names_starting(this->folder, "game.damaged-")) {
        // game.damaged-20240131T235959Z, and -2, -3 for more in the same second.
        const std::string stamp = name.substr(std::string("game.damaged-").size(), 16);
        EXPECT_TRUE(stamp.size() == 16 && stamp[8] == 'T' && stamp[15] == 'Z') << name;
        texts.push_back(TypeParam::read(this->in(this->folder, name)).value_or(""));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "third"}));
}

TYPED_TEST(KeeperSuite, AnEmptyFileIsSetAsideAsDamaged) {
    this->state.keep("");
    Keeper keeper(this->folder);
    EXPECT_EQ(keeper.keeper.load(), "");
    EXPECT_EQ(TypeParam::names_starting(this->folder, "game.damaged-").size(), 1u);
    EXPECT_FALSE(this->state.kept_text());
    EXPECT_EQ(keeper.said.size(), 1u);
}

TYPED_TEST(KeeperSuite, ForgettingRemovesTheFileAndAKeepAfterItWritesANewGame) {
    this->state.keep(kGame);
    Keeper keeper(this->folder);
    ASSERT_EQ(keeper.keeper.load(), kGame);
    keeper.keeper.keep(kLaterGame);
    keeper.keeper.forget();
    EXPECT_FALSE(this->state.kept_text());
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_FALSE(this->state.kept_text()) << "a game the player ended came back";
    EXPECT_EQ(TypeParam::names_in(this->folder), (std::vector<std::string>{"lock"}));
    // The same state as the one removed: a new game's first turn is written all the same.
    keeper.keeper.keep(kLaterGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
    EXPECT_TRUE(keeper.said.empty());
}

TYPED_TEST(KeeperSuite, ForgettingDuringAHeldWriteWaitsForItAndLeavesNoFile) {
    HeldDisk disk(WriteStep::rename);  // the new file whole beside the game, not yet renamed
    Keeper keeper(this->folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    ASSERT_EQ(TypeParam::names_starting(this->folder, "game.new-").size(), 1u);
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
    EXPECT_FALSE(this->state.kept_text()) << "the game came back after it was forgotten";
    EXPECT_EQ(TypeParam::names_in(this->folder), (std::vector<std::string>{"lock"}));
    EXPECT_TRUE(keeper.said.empty());
}

TYPED_TEST(KeeperSuite, NothingGivenNothingWritten) {
    Keeper keeper(this->folder);  // stopped on the prologue: no turn yet
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_FALSE(this->state.kept_text());
}

TYPED_TEST(KeeperSuite, NewLeavesAKeptGameAndTheLockToOthers) {
    this->state.keep(kGame);
    Keeper fresh(this->folder, true);
    EXPECT_FALSE(fresh.keeper.keeping());
    EXPECT_EQ(fresh.said, (std::vector<std::string>{"a game is kept in " + this->game +
                                                    " for the next start without --new: this "
                                                    "game is not kept"}));
    EXPECT_EQ(fresh.keeper.load(), "");
    fresh.keeper.keep(kLaterGame);
    fresh.keeper.write_kept();
    fresh.keeper.forget();
    EXPECT_EQ(this->state.kept_text(), kGame);
    Keeper going_on(this->folder);
    EXPECT_TRUE(going_on.keeper.keeping()) << "--new held on to the folder";
    EXPECT_EQ(going_on.keeper.load(), kGame);
}

TYPED_TEST(KeeperSuite, NewWithNothingKeptKeeps) {
    Keeper fresh(this->folder, true);
    EXPECT_TRUE(fresh.keeper.keeping());
    EXPECT_TRUE(fresh.said.empty());
    fresh.keeper.keep(kGame);
    fresh.keeper.write_kept();
    EXPECT_EQ(this->state.kept_text(), kGame);
}

TYPED_TEST(KeeperSuite, AFolderThatCannotBeMadeKeepsNothingAndSaysWhy) {
    TypeParam::write(this->in(this->state.path(), "file"), "");
    const std::string named = this->in(this->in(this->state.path(), "file"), "deepvaults");
    Keeper keeper(named);
    EXPECT_FALSE(keeper.keeper.keeping());
    ASSERT_EQ(keeper.said.size(), 1u);
    const std::string start = "cannot keep games in " + named + " (";
    const std::string end = "): this game is not kept";
    ASSERT_TRUE(keeper.said[0].starts_with(start) && keeper.said[0].ends_with(end))
        << keeper.said[0];
    TypeParam::expect_words_for_a_file_on_the_way(
        keeper.said[0].substr(start.size(), keeper.said[0].size() - start.size() - end.size()));
    keeper.keeper.keep(kGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    Keeper nowhere("");
    EXPECT_FALSE(nowhere.keeper.keeping());
    EXPECT_EQ(nowhere.said.size(), 1u);
}

TYPED_TEST(KeeperSuite, KeepNeverWaitsForTheDiskAndTheLatestStateWinsOverThoseNotYetWritten) {
    HeldDisk disk(WriteStep::create);
    Keeper keeper(this->folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    // While the writer is held on the disk, turns go on.
    keeper.keeper.keep(kLaterGame);
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(disk.held()) << "the keeps waited for the held write";
    disk.open();
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(this->state.kept_text(), kLatestGame);
    EXPECT_EQ(disk.taken(WriteStep::rename), 2) << "the state in between was queued, not skipped";
    // A turn that leaves the game as it is on disk is not written again.
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(disk.taken(WriteStep::create), 2);
}

// Finished from another thread while the game's thread may still hand it turns, as a Windows
// session that ends (WM_ENDSESSION) finishes it from the window's thread.
TYPED_TEST(KeeperSuite, FinishingWritesWhatIsPendingThenNothingMore) {
    HeldDisk disk(WriteStep::create);
    Keeper keeper(this->folder, disk);
    keeper.keeper.keep(kGame);
    ASSERT_TRUE(disk.wait_held());
    keeper.keeper.keep(kLaterGame);
    std::thread finishing([&] { keeper.keeper.finish(); });
    disk.open();
    finishing.join();
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
    keeper.keeper.finish();  // once more: nothing happens
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    keeper.keeper.finish();
    EXPECT_EQ(this->state.kept_text(), kLaterGame) << "written after the keeper finished";
    EXPECT_EQ(disk.taken(WriteStep::create), 2);
    EXPECT_TRUE(keeper.said.empty());
}

TYPED_TEST(KeeperSuite, AKeeperGoneWithAStatePendingHasWrittenIt) {
    {
        HeldDisk disk(WriteStep::create);
        Keeper keeper(this->folder, disk);
        keeper.keeper.keep(kGame);
        ASSERT_TRUE(disk.wait_held());
        keeper.keeper.keep(kLaterGame);
    }  // opens the disk, then the keeper goes
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
    {
        Keeper nothing_kept(this->folder);
        nothing_kept.keeper.finish();
        nothing_kept.keeper.finish();
    }
    TypeParam::write(this->in(this->state.path(), "file"), "");
    Keeper not_keeping(this->in(this->in(this->state.path(), "file"), "deepvaults"));
    ASSERT_FALSE(not_keeping.keeper.keeping());
    not_keeping.keeper.finish();
    EXPECT_EQ(this->state.kept_text(), kLaterGame);
}

}  // namespace
