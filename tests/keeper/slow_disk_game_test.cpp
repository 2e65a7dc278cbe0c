// A whole headless game kept by the file keeper while its disk is held: the game never waits
// for the writer, and once the disk goes on, the newest state is the one written. And a kept game
// gone on with is not written again until it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game_driver.h"
#include "game_screens.h"
#include "held_disk.h"
#include "kept_games.h"
#include "world/saved_game.h"

namespace {

using keeper_test::HeldDisk;
using keeper_test::Keeper;
using keeper_test::WriteStep;
using test_support::GameDriver;
using test_support::padded;
using test_support::StateFolder;

constexpr std::int64_t kNoonMs = 12 * 3'600'000LL;

std::string countdown_of(const GameDriver::Snapshot& snapshot) {
    return snapshot.frame.at(1).substr(31, 14);
}

TEST(SlowDisk, NeverHoldsTheGameAndTheNewestStateIsWrittenOnceItGoesOn) {
    StateFolder state;
    HeldDisk disk(WriteStep::create);  // the first turn's write, held before its first step
    Keeper keeper(state.game_folder(), disk);
    ASSERT_TRUE(keeper.keeper.keeping());

    GameDriver driver(kNoonMs);
    const std::vector<std::string> walk = test_support::walk_commands(1, 35);
    ASSERT_GE(walk.size(), 3u);
    bool held_at_first_turn = false;
    bool held_after_the_walk = false;
    driver.type(" ").then([&](GameDriver&) { held_at_first_turn = disk.wait_held(); }).snapshot();
    for (const std::string& move : walk) driver.type(move).snapshot().type("\r");
    driver.wait_ms(2000).snapshot().then([&](GameDriver&) {
        held_after_the_walk = disk.held();
        disk.open();
        keeper.keeper.write_kept();
    });
    EXPECT_EQ(driver.run(keeper.keeper), GameDriver::End::closed);

    ASSERT_TRUE(held_at_first_turn) << "the first turn's write never reached the disk";
    EXPECT_TRUE(held_after_the_walk) << "the disk went on before the walk was over";
    // Meanwhile each typed move was echoed on its prompt, and the countdown ran.
    ASSERT_EQ(driver.snapshots.size(), walk.size() + 2);
    for (std::size_t step = 0; step < walk.size(); ++step) {
        std::string echo = "> ";
        for (const char c : walk[step])
            echo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto& frame = driver.snapshots[step + 1].frame;
        EXPECT_NE(std::find(frame.begin(), frame.end(), padded(echo)), frame.end())
            << "move " << step << " not echoed";
    }
    EXPECT_EQ(driver.snapshots.front().room, 1);
    EXPECT_EQ(driver.snapshots.back().room, 35);
    EXPECT_NE(countdown_of(driver.snapshots.front()), countdown_of(driver.snapshots.back()));

    // On disk: the newest turn's state, after the first turn's; those between were skipped.
    EXPECT_EQ(state.kept_text(), deepvaults::to_text(deepvaults::saved_game_of(driver.state)));
    const auto kept = state.kept_game();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->room, 35);
    EXPECT_EQ(disk.taken(WriteStep::rename), 2) << "the states in between were queued";
    EXPECT_TRUE(state.files_starting("game.new-").empty());
    EXPECT_TRUE(keeper.said.empty());
}

// The keeper knows what it read: the first turn of a game gone on with hands it the same text,
// which is not written again; the first move is.
TEST(KeptGameGoneOn, ItsFirstTurnWritesNothingUntilTheGameChanges) {
    StateFolder state;
    GameDriver driver(kNoonMs);
    deepvaults::SavedGame saved;
    saved.room = 5;
    saved.begin_day = driver.s.clock.local_time().day;
    saved.deadline = 11 * 3600 + saved.allowance_seconds;  // begun at eleven
    state.keep(deepvaults::to_text(saved));
    HeldDisk disk(WriteStep::create);
    disk.open();  // held never: counts the writes
    Keeper keeper(state.game_folder(), disk);
    ASSERT_TRUE(keeper.keeper.keeping());

    const std::vector<std::string> walk = test_support::walk_commands(5, 1);
    ASSERT_FALSE(walk.empty());
    int written_at_first_turn = -1;
    driver.snapshot().then([&](GameDriver&) {
        keeper.keeper.write_kept();
        written_at_first_turn = disk.taken(WriteStep::create);
    });
    driver.command(walk.front()).snapshot().then([&](GameDriver&) { keeper.keeper.write_kept(); });
    EXPECT_EQ(driver.run(keeper.keeper), GameDriver::End::closed);

    ASSERT_EQ(driver.snapshots.size(), 2u);
    EXPECT_EQ(driver.snapshots.front().room, 5) << "not gone on with";
    EXPECT_EQ(written_at_first_turn, 0) << "the text it read was written again";
    EXPECT_NE(driver.snapshots.back().room, 5) << "the move was not made";
    EXPECT_EQ(disk.taken(WriteStep::create), 1) << "the move was not written once";
    EXPECT_EQ(state.kept_text(), deepvaults::to_text(deepvaults::saved_game_of(driver.state)));
    EXPECT_TRUE(keeper.said.empty());
}

}  // namespace
