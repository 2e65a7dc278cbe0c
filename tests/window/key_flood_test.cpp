// Floods of key events, sent as fast as xdotool can: the game neither grows in memory nor
// stops answering. The key-hit queue keeps at most 8191 events and the command reader takes
// one per pass (30 a second), so a flood at the prompt makes the echo lag behind by up to
// about four and a half minutes; the flood there is of keys the reader ignores.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "game_window.h"
#include "play_steps.h"

namespace {

using namespace std::chrono_literals;
using namespace window_test::play;
using window_test::GameWindow;
using window_test::ScreenText;
using window_test::show;

constexpr int kFloodKeys = 10'000;  // a press and a release each: 20,000 key events
// Resident memory may move a little with the X connection's buffers; a queue that grew with
// the flood would take far more.
constexpr long kMemoryNoiseKb = 2048;

class KeyFlood : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(begin(game_)) << show(game_.last_text()); }

    void flood(const std::string& key_name, int keys) {
        rss_before_ = game_.status_kb("VmRSS");
        const auto started = std::chrono::steady_clock::now();
        game_.key_burst(key_name, keys);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        std::cout << keys * 2 << " key events of " << key_name << " sent in " << took.count()
                  << " ms\n";
    }

    void expect_memory_kept() {
        const long after = game_.status_kb("VmRSS");
        std::cout << "resident memory: " << rss_before_ << " kB before the flood, " << after
                  << " kB after\n";
        RecordProperty("rss_growth_kb", static_cast<int>(after - rss_before_));
        EXPECT_LE(after - rss_before_, kMemoryNoiseKb);
    }

    GameWindow game_;
    long rss_before_ = 0;
};

TEST_F(KeyFlood, OnTheHelpScreenIsThrownAwayAndTheNextCommandIsAnswered) {
    ASSERT_TRUE(command(game_, "help")) << show(game_.last_text());
    ASSERT_TRUE(game_.wait_for_screen(shows_help)) << show(game_.last_text());
    // Shift ends the help screen's pause but types nothing, so the screen stays up while the
    // flood fills the key-hit queue.
    flood("Shift_L", kFloodKeys);
    expect_memory_kept();

    game_.key("space");  // leaves; the next prompt empties the queue the flood filled
    ASSERT_TRUE(game_.wait_for_screen(at_empty_prompt)) << show(game_.last_text());
    // Had the flood left the help screen, this Space would stand typed at the prompt.
    EXPECT_TRUE(command_line_was_empty(game_)) << show(game_.last_text());
    ASSERT_TRUE(command(game_, "i")) << show(game_.last_text());
    EXPECT_TRUE(game_.wait_for_screen(shows_inventory)) << show(game_.last_text());
}

TEST_F(KeyFlood, AtThePromptKeepsTheCountdownRunningAndTheWindowClosable) {
    const auto countdown = [](const ScreenText& text) { return text[1].substr(31, 14); };
    // Digits are not typed at the prompt: the reader takes them one per pass and drops them.
    flood("1", kFloodKeys);
    const std::string during = countdown(game_.screen_text());
    EXPECT_TRUE(at_empty_prompt(game_.last_text())) << show(game_.last_text());
    EXPECT_TRUE(game_.wait_for_screen(
        [&](const ScreenText& text) { return countdown(text) != during; }, 3s))
        << "the countdown stopped" << show(game_.last_text());
    expect_memory_kept();

    game_.close();
    const auto status = game_.wait_exit(10s);
    ASSERT_TRUE(status) << "the game still runs after its window was closed";
    EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
    std::cout << "close to exit with the key-hit queue full: " << game_.close_to_exit().count()
              << " ms\n";
}

TEST_F(KeyFlood, AtThePromptLagsTheEchoButLosesNoKey) {
    // 300 events take ten seconds to work through; the command typed after them follows.
    flood("1", 150);
    game_.type("i");
    game_.key("Return");
    EXPECT_TRUE(game_.wait_for_screen(shows_inventory, 30s)) << show(game_.last_text());
}

}  // namespace
