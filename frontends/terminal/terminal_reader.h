#pragma once

// The one read loop of both terminal front ends: the terminal's raw bytes read without ever
// blocking, decoded by TerminalDecoder, Escape alone told from an escape sequence by a short
// wait, and a terminal that is gone (its input at an end, or a read that fails with EIO) noted.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "frontends/terminal/terminal_decoder.h"
#include "frontends/terminal/terminal_input.h"

namespace terminal {

// Long enough for an escape sequence to arrive whole over SSH, short enough that Escape alone
// feels immediate.
inline constexpr int kEscapeDelayMs = 25;

class TerminalReader {
  public:
    using Clock = std::chrono::steady_clock;

    explicit TerminalReader(int descriptor) : descriptor_(descriptor) {}

    // Non-blocking: the next thing the terminal sent, or Kind::Nothing. Each call reads the
    // terminal at most once, and at most kChunkBytes of it, so a flood of bytes that make no
    // input (a sequence a megabyte long) still hands control back between reads.
    Input next();

    // Enough for any burst of typing or a paste, while a flood still lets frames through.
    static constexpr int kMostInputsPerRead = 1024;

    // Hands `take` what the terminal sent, up to kMostInputsPerRead things; true when it
    // stopped at that limit with input left, which the next idle reads on at once (poll would
    // not see what was taken from the terminal already).
    bool read_inputs(const std::function<void(const Input&)>& take);

    // How long a poll for more input may wait, at most `most_ms` (no limit, -1, when negative):
    // while a sequence is half read, no longer than until its time is up.
    int wait_ms(int most_ms) const;

    // Whether a sequence is half read or inputs are decoded and not yet taken: the front end
    // then calls `next` even if the terminal has nothing new.
    bool holds_anything() const { return !decoded_.empty() || decoder_.pending(); }

    // Whether the terminal is gone: its input ended, or a read failed for good (EIO).
    bool lost() const { return lost_; }

    TerminalDecoder& decoder() { return decoder_; }

    // Waits at most `wait` for the answer to "where is the cursor" (a CursorReport), read as
    // any input is; whatever else comes meanwhile stays queued for `next`, in order. Nothing
    // if no answer came, or more than kMostInputsPerRead other inputs came first.
    std::optional<Input> wait_for_cursor_report(std::chrono::milliseconds wait);

    // The terminal speaks the locale's 8-bit codeset, not UTF-8: its characters above ASCII
    // are single bytes, turned into Unicode through the locale.
    void read_single_bytes(bool single);

    static constexpr int kChunkBytes = 4096;

  private:
    void read_chunk();

    int descriptor_;
    TerminalDecoder decoder_;
    std::deque<Input> decoded_;
    std::vector<Input> scratch_;
    // When a sequence is given up, once no more bytes wait: a key's sequence (or Escape, or a
    // character) kEscapeDelayMs after its first byte came, so that bytes trickling in never
    // make the wait longer; what is no key (a string, a sequence too long for a key)
    // kEscapeDelayMs after its last byte, so that one sent in pieces is still read whole.
    Clock::time_point deadline() const;
    Clock::time_point pending_since_{};
    Clock::time_point last_bytes_{};
    bool lost_ = false;
    bool single_bytes_ = false;
};

}  // namespace terminal
