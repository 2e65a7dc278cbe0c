// The one read loop of both terminal front ends, off pipes the test writes to: the idle's one
// poll ends for input, for a terminal that takes output, for Escape's rest overdue and for a
// hang-up, and the keys reach the game pressed, let go and stamped.
#include "frontends/terminal/terminal_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frontends/terminal/terminal_signals.h"
#include "screen/key_codes.h"
#include "screen/manual_clock.h"

namespace {

using terminal::TerminalReader;

class ReaderPipes : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(input_), 0);
        ASSERT_EQ(::pipe(output_), 0);
    }
    void TearDown() override {
        for (const int descriptor : {input_[0], input_[1], output_[0], output_[1]}) {
            if (descriptor >= 0) ::close(descriptor);
        }
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The codes of every press `deliver_keys` was about to deliver.
    std::vector<int> deliver(TerminalReader& reader, screen::KeyboardInput& keyboard) {
        std::vector<int> arriving;
        reader.deliver_keys(&keyboard,
                            [&](const screen::KeyEvent& press) { arriving.push_back(press.code); });
        return arriving;
    }
    int input_[2] = {-1, -1};
    int output_[2] = {-1, -1};
};

TEST_F(ReaderPipes, KeysReachTheGamePressedLetGoAndStampedOnItsClock) {
    TerminalReader reader(input_[0]);
    screen::ManualClock clock;
    clock.advance_ms(1234);
    screen::KeyboardInput keyboard(&clock);
    send("n\x1b[A\t");
    const TerminalReader::Wake wake = reader.wait(-1, -1);
    EXPECT_TRUE(wake.to_read);
    EXPECT_FALSE(wake.gone);
    EXPECT_FALSE(wake.output_ready);
    using namespace screen::key_code;
    EXPECT_EQ(deliver(reader, keyboard), (std::vector{int{'n'}, kUp, kTab}));
    EXPECT_EQ(keyboard.hits().oldest_arrival(), 1234);
    std::vector<int> hits;
    while (const int hit = keyboard.next_key_hit()) hits.push_back(hit);
    EXPECT_EQ(hits, (std::vector{int{'n'}, -'n', kUp, -kUp, kTab, -kTab}));
    EXPECT_EQ(keyboard.read_key(), "n");
    EXPECT_EQ(keyboard.read_key(), std::string("\0H", 2));
    EXPECT_EQ(keyboard.read_key(), "\t");
}

TEST_F(ReaderPipes, WhatTypesNothingReachesNoGameAndNoKeyboardDropsTheKeys) {
    TerminalReader reader(input_[0]);
    screen::KeyboardInput keyboard;
    send("\x1b[?1;2c\x1c");  // a report and a control byte of no letter
    ASSERT_TRUE(reader.wait(-1, -1).to_read);
    EXPECT_TRUE(deliver(reader, keyboard).empty());
    send("q");
    ASSERT_TRUE(reader.wait(-1, -1).to_read);
    reader.deliver_keys(nullptr, [](const screen::KeyEvent&) { ADD_FAILURE() << "no keyboard"; });
    EXPECT_FALSE(reader.holds_anything()) << "read and dropped";
    EXPECT_EQ(keyboard.next_key_hit(), 0);
}

TEST_F(ReaderPipes, EscapeAloneEndsAWaitWithoutALimitOnceItsRestIsOverdue) {
    TerminalReader reader(input_[0]);
    screen::KeyboardInput keyboard;
    send("\x1b");
    ASSERT_TRUE(reader.wait(-1, -1).to_read);
    EXPECT_TRUE(deliver(reader, keyboard).empty()) << "perhaps a sequence's first byte";
    // No more bytes come: the wait ends all the same, and the byte is Escape.
    EXPECT_TRUE(reader.wait(-1, -1).to_read);
    EXPECT_EQ(deliver(reader, keyboard), (std::vector{screen::key_code::kEscape}));
}

TEST_F(ReaderPipes, AWaitEndsWhenTheTerminalTakesWhatWaitsForIt) {
    TerminalReader reader(input_[0]);
    const TerminalReader::Wake wake = reader.wait(-1, output_[1]);
    EXPECT_TRUE(wake.output_ready);
    EXPECT_FALSE(wake.to_read);
    // Nothing waits to go out: the same terminal ends no wait.
    EXPECT_FALSE(reader.wait(0, -1).output_ready);
}

TEST_F(ReaderPipes, AFloodCutShortIsReadOnWithoutWaiting) {
    TerminalReader reader(input_[0]);
    screen::KeyboardInput keyboard;
    send(std::string(TerminalReader::kMostInputsPerRead + 10, 'k'));
    ASSERT_TRUE(reader.wait(-1, -1).to_read);
    EXPECT_EQ(deliver(reader, keyboard).size(),
              static_cast<std::size_t>(TerminalReader::kMostInputsPerRead));
    EXPECT_TRUE(reader.wait(-1, -1).to_read);
    EXPECT_EQ(deliver(reader, keyboard).size(), 10u);
}

TEST_F(ReaderPipes, ATerminalThatHungUpEndsTheWaitAndTheGame) {
    TerminalReader reader(input_[0]);
    ::close(input_[1]);
    input_[1] = -1;
    const TerminalReader::Wake wake = reader.wait(-1, -1);
    EXPECT_TRUE(wake.gone);
    EXPECT_FALSE(wake.to_read);
    EXPECT_EQ(terminal::terminal_signals::close_reason(), screen::CloseReason::terminal_lost);
}

}  // namespace
