/*
 * Polls and reads the terminal's descriptor, feeds the bytes to the decoder and queues the inputs
 * that come out. Callers take from that queue, and a read happens only once it is empty, except
 * while a cursor report is awaited: then reading goes on and the other inputs stay queued in
 * order. A sequence begun but not finished is held in the decoder until its deadline, which also
 * limits how long the caller's poll may sleep.
 */
#include "frontends/terminal/terminal_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <limits>

namespace terminal {

Input TerminalReader::next() {
    if (decoded_.empty()) read_chunk();
    if (decoded_.empty()) return {};
    const Input input = decoded_.front();
    decoded_.pop_front();
    return input;
}

// False means the input ran out; true means the limit was reached and more may be waiting, so a
// flood of input cannot hold the caller here.
bool TerminalReader::read_inputs(const std::function<void(const Input&)>& take) {
    for (int count = 0; count < kMostInputsPerRead; ++count) {
        const Input input = next();
        if (input.kind == Input::Kind::Nothing) return false;
        take(input);
    }
    return true;
}

// With a wait of zero the queue is still searched once, but nothing is read. The queue's size
// limit ends the loop early if other input pours in.
std::optional<Input> TerminalReader::wait_for_cursor_report(std::chrono::milliseconds wait) {
    const Clock::time_point until = Clock::now() + wait;
    decoder_.await_cursor_report(true);
    std::optional<Input> report;
    std::size_t seen = 0;
    while (!lost_ && decoded_.size() <= static_cast<std::size_t>(kMostInputsPerRead)) {
        const auto found = std::find_if(
            decoded_.begin() + static_cast<std::ptrdiff_t>(seen), decoded_.end(),
            [](const Input& input) { return input.kind == Input::Kind::CursorReport; });
        if (found != decoded_.end()) {
            report = *found;
            decoded_.erase(found);
            break;
        }
        // The next search starts at the new inputs: with 3 queued and no report among them, at
        // index 3.
        seen = decoded_.size();
        const Clock::time_point now = Clock::now();
        if (now >= until) break;
        // Only what comes is read: a report split on a slow connection is not given up after
        // the short wait that tells Escape from a sequence.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        pollfd input{descriptor_, POLLIN, 0};
        // The cast rounds down, so 0.4 ms left would be a poll of 0 and a busy loop; one more
        // makes it sleep.
        const int ready = ::poll(&input, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) read_chunk();
    }
    decoder_.await_cursor_report(false);
    return report;
}

void TerminalReader::read_chunk() {
    pollfd input{descriptor_, POLLIN, 0};
    char bytes[kChunkBytes];
    ssize_t count = -1;
    // Polled first: the descriptor stays blocking, as the shell that shares it expects.
    if (::poll(&input, 1, 0) > 0) {
        // Readable is tested before hang-up, so bytes sent just before the terminal went are still
        // read.
        if ((input.revents & POLLIN) != 0) {
            count = ::read(descriptor_, bytes, sizeof bytes);
            if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) lost_ = true;
        } else if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            lost_ = true;
        }
    }
    scratch_.clear();
    if (count > 0) {
        const Clock::time_point now = Clock::now();
        last_bytes_ = now;
        // Fed byte by byte only to see where a sequence begins: its wait counts from there.
        for (ssize_t at = 0; at < count; ++at) {
            const bool was_pending = decoder_.pending();
            decoder_.feed({bytes + at, 1}, scratch_);
            if (!was_pending && decoder_.pending()) pending_since_ = now;
        }
    } else if (decoder_.pending() && Clock::now() >= deadline()) {
        decoder_.time_out(scratch_);
    }
    for (Input& input : scratch_) {
        if (single_bytes_ && input.kind == Input::Kind::Character && input.value >= 0x80) {
            const std::wint_t wide = std::btowc(input.value);
            if (wide == WEOF) {
                input = {Input::Kind::Ignored, 0, SpecialKey::Up};
            } else {
                input.value = static_cast<int>(wide);
            }
        }
        decoded_.push_back(input);
    }
}

void TerminalReader::read_single_bytes(bool single) {
    single_bytes_ = single;
    decoder_.read_single_bytes(single);
}

// Means something only while the decoder is pending, which both callers check first.
TerminalReader::Clock::time_point TerminalReader::deadline() const {
    return (decoder_.pending_no_key() ? last_bytes_ : pending_since_) +
           std::chrono::milliseconds(kEscapeDelayMs);
}

int TerminalReader::wait_ms(int most_ms) const {
    // Queued inputs do not make the descriptor readable, so a poll would sleep over them.
    if (!decoded_.empty()) return 0;
    if (!decoder_.pending()) return most_ms < 0 ? -1 : most_ms;  // -1: poll's no limit
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline() - Clock::now());
    // One millisecond more, so that the wait ends after the time is up, not just before.
    const int most = most_ms < 0 ? std::numeric_limits<int>::max() : most_ms;
    // With 20 ms left, a limit of 5 gives 5 and no limit gives 21; a deadline already past gives
    // 0.
    return std::clamp(static_cast<int>(left.count()) + 1, 0, most);
}

}  // namespace terminal
