/*
 * Feeds key events in at one end and checks what comes out of two separate queues: signed key
 * codes, taken with next_key_hit or pop, and typed text, taken with read_key. One delivered press
 * can feed both, and each queue is drained on its own, with 0 or an empty string meaning that
 * nothing is waiting. The two queues overflow in opposite ways: the typed queue refuses the
 * newcomer, while the ring gives up its oldest event. The last two tests put the producer and the
 * consumer on different threads, first with room to spare and then with forced overflow.
 */
#include "screen/key_queues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using screen::KeyboardInput;
using screen::KeyEvent;

// The release carries no text, so a letter adds two events but one typed entry.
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
    // The letters run from 'a' to 'p'; 'a' to 'o' come back, so the refused one is the last, 'p'.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(input.read_key(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(input.read_key(), "");
    int presses = 0;
    // Releases come out negative, so the sum counts presses alone while the loop still drains all
    // 32 events.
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
    // Fewer than the 8191 events the ring holds, so nothing is dropped even if the consumer starts
    // late.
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
        // The result is ignored: the typed queue holds 15 entries, and the producer may run ahead
        // and lose some.
        input.read_key();
    }
    producer.join();
    EXPECT_EQ(input.next_key_hit(), 0);
}

// A game thread too slow for the window thread: the ring overflows and drops its oldest events
// while the consumer takes from it. What is taken still comes in order, nothing twice, and the
// newest events survive.
TEST(KeyQueues, SlowConsumerLosesOnlyTheOldestEventsAndKeepsTheOrder) {
    screen::KeyHitRing ring;
    constexpr int kEvents = 20'000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 1; i <= kEvents; ++i) ring.push(i);
        done.store(true, std::memory_order_release);
    });
    std::vector<int> taken;
    for (;;) {
        // The flag must be read before the pop. If it is already set, every push has happened, so
        // a pop of 0 means the ring is drained; read afterwards, it could hide events pushed in
        // between.
        const bool finished = done.load(std::memory_order_acquire);
        const int code = ring.pop();
        if (code != 0) {
            taken.push_back(code);
            if (taken.size() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        } else if (finished) {
            break;
        }
    }
    producer.join();
    ASSERT_FALSE(taken.empty());
    // Strictly rising codes rule out both reordering and repeats, while gaps from dropped events
    // are allowed.
    for (std::size_t i = 1; i < taken.size(); ++i) {
        ASSERT_LT(taken[i - 1], taken[i]) << "out of order or twice at " << i;
    }
    EXPECT_EQ(taken.back(), kEvents);
    EXPECT_LT(taken.size(), static_cast<std::size_t>(kEvents)) << "the ring never overflowed";
    EXPECT_GE(taken.size(), static_cast<std::size_t>(screen::KeyHitRing::kCapacity));
}

}  // namespace
