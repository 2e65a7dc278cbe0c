#pragma once

// What ncurses leaves for the game to decode: escape sequences of keys the terminal's
// description does not list (Ctrl+Up as "\x1b[1;5A" where the description has no kUP5), and
// the names of the modified cursor and editing keys a description may list beside the
// standard ones. No curses here, so all of it is tested without a terminal.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_input.h"

namespace curses_io {

// The key a description's extended capability stands for: "kUP5" (Ctrl+Up), "kDC3"
// (Alt+Delete), "kHOM2"... are the cursor and editing keys with Shift, Alt or Ctrl, the same
// keys to the game. Nothing for any other name.
std::optional<SpecialKey> key_of_capability_name(std::string_view name);

// The extended capability names worth asking a description for (every key and modifier
// combination key_of_capability_name knows).
const std::vector<std::string>& modified_key_capability_names();

// What the characters after an Escape make, when they begin with "[" (CSI) or "O" (SS3).
struct SequenceScan {
    enum class Result {
        incomplete,  // more characters belong to it
        complete,    // `input` is the key it stands for, or Ignored for a sequence of no key
        broken,      // its last character cannot belong to it: that one is read again
    };
    Result result = Result::incomplete;
    Input input{};
};
SequenceScan scan_escape_sequence(std::u32string_view after_escape);

// Joins what ncurses returns into keys: an Escape followed at once by "[" or "O" starts a
// sequence that is read whole (waiting a moment for the rest of one split on the way) and
// becomes its key or nothing, so an unknown sequence never types its letters. An Escape
// followed by anything else stays Escape and that key (Alt+letter arrives that way).
class EscapeSequenceReader {
  public:
    // The next thing the terminal sent, waiting at most `wait_ms` for it; Kind::Nothing if
    // nothing came.
    using Source = std::function<Input(int wait_ms)>;

    explicit EscapeSequenceReader(int wait_ms) : wait_ms_(wait_ms) {}

    // Non-blocking, but for the moment it may wait for the end of a sequence.
    Input next(const Source& source);

  private:
    int wait_ms_;
    std::deque<Input> pending_;
};

}  // namespace curses_io
