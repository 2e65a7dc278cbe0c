/*
 * Carries keys from the front end's thread to the game thread through two lock-free rings, one for
 * key-hit codes and one for typed text. Each ring has a read and a write counter that run on
 * without being reset; the slot is the counter modulo the ring size. A full hit ring gives up its
 * oldest event, while a full typed ring refuses the new one.
 */
#include "screen/key_queues.h"

namespace screen {

void KeyHitRing::push(int code, std::int64_t arrived_ms) {
    const std::uint32_t write = write_.load(std::memory_order_relaxed);
    std::uint32_t read = read_.load(std::memory_order_acquire);
    if (write - read >= kCapacity) {
        // Full: drop the oldest. Should the game thread take it at this very moment, its claim
        // wins and ours fails, which leaves room all the same.
        read_.compare_exchange_strong(read, read + 1, std::memory_order_acq_rel);
    }
    slots_[write % kSlots].store(code, std::memory_order_relaxed);
    arrivals_[write % kSlots].store(arrived_ms, std::memory_order_relaxed);
    // The release store comes after both slot stores, so a reader that sees the new count also
    // sees the code and its arrival time.
    write_.store(write + 1, std::memory_order_release);
}

int KeyHitRing::pop() {
    std::uint32_t read = read_.load(std::memory_order_acquire);
    for (;;) {
        if (read == write_.load(std::memory_order_acquire)) return 0;
        // Read before the claim below: once read_ has moved on, the producer may reuse this slot.
        // A failed claim reloads `read`, and the loop starts again from there.
        const int code = slots_[read % kSlots].load(std::memory_order_relaxed);
        // The claim fails only when the producer dropped this event meanwhile: take the next.
        if (read_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel)) return code;
    }
}

std::uint32_t KeyHitRing::size() const {
    // Unsigned subtraction stays right when the counters wrap: write 2 and read 4294967295 give 3.
    return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

std::optional<std::int64_t> KeyHitRing::oldest_arrival() const {
    const std::uint32_t read = read_.load(std::memory_order_acquire);
    if (read == write_.load(std::memory_order_acquire)) return std::nullopt;
    return arrivals_[read % kSlots].load(std::memory_order_relaxed);
}

namespace {

std::uint32_t pack(const std::string& typed) {
    // The length is stored above the two bytes because a typed entry may begin with a zero byte:
    // "\0H" packs to 0x24800, length 2, then 0x48, then 0x00.
    std::uint32_t packed = static_cast<std::uint32_t>(typed.size()) << 16;
    for (std::size_t i = 0; i < typed.size() && i < 2; ++i) {
        packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(typed[i])) << (8 * i);
    }
    return packed;
}

std::string unpack(std::uint32_t packed) {
    std::string typed;
    const std::uint32_t length = packed >> 16;
    for (std::uint32_t i = 0; i < length; ++i)
        typed += static_cast<char>((packed >> (8 * i)) & 0xFF);
    return typed;
}

}  // namespace

void TypedKeyQueue::push(const std::string& typed) {
    // An empty entry would look like an empty queue to pop's caller, and pack has room for two
    // bytes only.
    if (typed.empty() || typed.size() > 2) return;
    const std::uint32_t write = write_.load(std::memory_order_relaxed);
    if (write - read_.load(std::memory_order_acquire) >= kCapacity)
        return;  // full: the new key is lost
    slots_[write % kSlots].store(pack(typed), std::memory_order_relaxed);
    write_.store(write + 1, std::memory_order_release);
}

std::string TypedKeyQueue::pop() {
    const std::uint32_t read = read_.load(std::memory_order_relaxed);
    if (read == write_.load(std::memory_order_acquire)) return {};
    const std::uint32_t packed = slots_[read % kSlots].load(std::memory_order_relaxed);
    read_.store(read + 1, std::memory_order_release);
    return unpack(packed);
}

std::uint32_t TypedKeyQueue::size() const {
    return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

void KeyboardInput::deliver(const KeyEvent& key) {
    if (key.code == 0) return;
    const std::int64_t arrived = key.arrived_ms == KeyEvent::kUnstamped ? now_ms() : key.arrived_ms;
    if (!key.pressed) {
        hits_.push(-key.code, arrived);
        return;
    }
    hits_.push(key.code, arrived);
    typed_.push(key.typed);
    // Counted after both pushes, so whoever sees the count change finds the key already queued.
    press_count_.fetch_add(1, std::memory_order_acq_rel);
}

void KeyboardInput::discard_typed_keys() {
    while (!typed_.pop().empty()) {
    }
}

}  // namespace screen
