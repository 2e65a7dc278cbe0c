#pragma once

// The one read loop of both terminal front ends: the idle's one poll, the terminal's raw bytes
// read without ever blocking, decoded by TerminalDecoder, Escape alone told from an escape
// sequence by a short wait, the keys handed to the game, and a terminal that is gone (its input
// hung up or at an end, or a read that fails with EIO) noted.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "frontends/platform/wall_clock_watch.h"
#include "frontends/terminal/terminal_decoder.h"
#include "frontends/terminal/terminal_input.h"
#include "screen/key_event.h"
#include "screen/key_queues.h"

namespace terminal {

// Long enough for an escape sequence to arrive whole over SSH, short enough that Escape alone
// feels immediate.
inline constexpr int kEscapeDelayMs = 25;

class TerminalReader {
  public:
    using Clock = std::chrono::steady_clock;

    explicit TerminalReader(int descriptor) : descriptor_(descriptor) {}

    // What one wait saw.
    struct Wake {
        bool gone = false;          // the terminal hung up (noted): nothing more to do
        bool output_ready = false;  // the terminal takes what waits to go out to it
        bool to_read = false;       // input came, or some is held: `deliver_keys` then
    };

    // One poll for the whole of an idle, at most `most_ms` (no limit when negative): it ends
    // when the terminal sends something, when a signal the front ends answer comes
    // (terminal_signals), when the wall clock is set or the machine resumes, when the time is up,
    // when a half-read escape sequence has waited long enough for its rest, and when
    // `output_descriptor` takes what waits for it (-1 while nothing waits). The game measures
    // the time itself and idles again for whatever is left. Input left from a flood cut short is
    // read on at once, without a poll (poll would not see what was taken from the terminal).
    Wake wait(int most_ms, int output_descriptor);

    // Hands `keyboard` the keys of what the terminal sent (up to kMostInputsPerRead things),
    // each stamped on the keyboard's clock and let go at once, as a terminal reports presses
    // only; `arriving` sees each press first. Without a keyboard the keys are read and dropped.
    void deliver_keys(screen::KeyboardInput* keyboard,
                      const std::function<void(const screen::KeyEvent&)>& arriving);

    // Non-blocking: the next thing the terminal sent, or Kind::Nothing. Each call reads the
    // terminal at most once, and at most kChunkBytes of it, so a flood of bytes that make no
    // input (a sequence a megabyte long) still hands control back between reads.
    Input next();

    // Enough for any burst of typing or a paste, while a flood still lets frames through.
    static constexpr int kMostInputsPerRead = 1024;

    // Hands `take` what the terminal sent, up to kMostInputsPerRead things; true when it
    // stopped at that limit with input left.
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
    platform::WallClockWatch clock_watch_;  // ends a long idle when the wall clock is set
    bool input_left_ = false;  // the last delivery stopped at its limit, not at the input's end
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
