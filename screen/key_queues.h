#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/clock.h"
#include "screen/key_event.h"

namespace screen {

// Every press (its code) and release (the code negated), first in first out. The window thread
// adds, the game thread takes; neither ever blocks. When 8191 events wait, a new one pushes
// the oldest out.
class KeyHitRing {
  public:
    static constexpr std::uint32_t kSlots = 8192;
    static constexpr std::uint32_t kCapacity = kSlots - 1;

    void push(int code, std::int64_t arrived_ms = 0);
    int pop();  // 0 when empty
    std::uint32_t size() const;
    // When the oldest waiting event arrived (KeyEvent::arrived_ms); none when nothing waits.
    std::optional<std::int64_t> oldest_arrival() const;
    // Events put in and taken out (or pushed out) so far, counted on, wrapping round: an event
    // put in as number n is gone once `taken` has passed n.
    std::uint32_t put_count() const { return write_.load(std::memory_order_acquire); }
    std::uint32_t taken_count() const { return read_.load(std::memory_order_acquire); }

  private:
    std::array<std::atomic<int>, kSlots> slots_{};
    std::array<std::atomic<std::int64_t>, kSlots> arrivals_{};
    std::atomic<std::uint32_t> read_{0};
    std::atomic<std::uint32_t> write_{0};
};

// Up to 15 typed keys, each a one- or two-byte text. A key typed while 15 wait is not stored.
class TypedKeyQueue {
  public:
    static constexpr std::uint32_t kCapacity = 15;

    void push(const std::string& typed);
    std::string pop();  // empty when nothing waits
    std::uint32_t size() const;

  private:
    static constexpr std::uint32_t kSlots = 16;
    std::array<std::atomic<std::uint32_t>, kSlots> slots_{};
    std::atomic<std::uint32_t> read_{0};
    std::atomic<std::uint32_t> write_{0};
};

// Both queues with the producer side that feeds them from a front end's key events.
class KeyboardInput {
  public:
    // Keys are stamped on `clock`'s pacing clock; without one (a keyboard of its own in a test)
    // every key arrives at 0.
    explicit KeyboardInput(Clock* clock = nullptr) : clock_(clock) {}

    // Any thread: the moment to stamp a key with that reaches the front end now.
    std::int64_t now_ms() const { return clock_ != nullptr ? clock_->uptime_ms() : 0; }
    // The front end's thread: a press puts its code and its typed entry, a release the code
    // negated, each with the moment it arrived. Code 0 is no key and is ignored.
    void deliver(const KeyEvent& key);
    // The game thread: throws away every key typed so far.
    void discard_typed_keys();

    // Game thread.
    int next_key_hit() { return hits_.pop(); }
    std::string read_key() { return typed_.pop(); }
    // Counts every press so far; `wait_key` waits for it to change.
    std::uint64_t press_count() const { return press_count_.load(std::memory_order_acquire); }

    const KeyHitRing& hits() const { return hits_; }
    const TypedKeyQueue& typed() const { return typed_; }

  private:
    Clock* clock_;
    KeyHitRing hits_;
    TypedKeyQueue typed_;
    std::atomic<std::uint64_t> press_count_{0};
};

}  // namespace screen
