#include "screen/key_queues.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using screen::KeyboardInput;
using screen::KeyEvent;

void type_letter(KeyboardInput& input, char letter) {
    input.deliver(KeyEvent{letter, true, std::string(1, letter)});
    input.deliver(KeyEvent{letter, false, {}});
}

TEST(KeyQueues, PressAndReleaseOfAGiveTwoEventsAndOneTypedKey) {
    KeyboardInput input;
    type_letter(input, 'a');
    EXPECT_EQ(input.next_key_hit(), 97);
    EXPECT_EQ(input.next_key_hit(), -97);
    EXPECT_EQ(input.next_key_hit(), 0);
    EXPECT_EQ(input.read_key(), "a");
    EXPECT_EQ(input.read_key(), "");
}

TEST(KeyQueues, TheSixteenthTypedKeyIsLostButItsEventIsKept) {
    KeyboardInput input;
    for (int i = 0; i < 16; ++i) type_letter(input, static_cast<char>('a' + i));
    EXPECT_EQ(input.typed().size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(input.read_key(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(input.read_key(), "");
    int presses = 0;
    for (int code = input.next_key_hit(); code != 0; code = input.next_key_hit())
        presses += code > 0;
    EXPECT_EQ(presses, 16);
    EXPECT_EQ(input.press_count(), 16u);
}

TEST(KeyQueues, FullKeyHitRingDropsTheOldestEvent) {
    screen::KeyHitRing ring;
    for (int i = 1; i <= 8192; ++i) ring.push(i);
    EXPECT_EQ(ring.size(), 8191u);
    EXPECT_EQ(ring.pop(), 2);  // event 1 made room for event 8192
    int last = 0;
    for (int code = ring.pop(); code != 0; code = ring.pop()) last = code;
    EXPECT_EQ(last, 8192);
}

TEST(KeyQueues, ShiftAloneCountsAsAPressButTypesNothing) {
    KeyboardInput input;
    input.deliver(KeyEvent{100001, true, {}});
    EXPECT_GE(input.next_key_hit(), 100000);
    EXPECT_EQ(input.read_key(), "");
    EXPECT_EQ(input.press_count(), 1u);
}

// One window thread adding while the game thread takes: nothing is lost or duplicated while
// the ring has room, and ThreadSanitizer sees no race.
TEST(KeyQueues, ProducerAndConsumerOnTwoThreads) {
    KeyboardInput input;
    constexpr int kEvents = 5000;
    std::thread producer([&] {
        for (int i = 1; i <= kEvents; ++i) input.deliver(KeyEvent{i, true, "x"});
    });
    int expected = 1;
    while (expected <= kEvents) {
        const int code = input.next_key_hit();
        if (code == 0) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(code, expected);
        ++expected;
        input.read_key();
    }
    producer.join();
    EXPECT_EQ(input.next_key_hit(), 0);
}

}  // namespace
