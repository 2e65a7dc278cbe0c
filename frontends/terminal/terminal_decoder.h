#pragma once

// The terminal's input, decoded from its raw bytes: UTF-8 characters, C0 controls, and the
// escape sequences of the terminal's grammar (ECMA-48, as xterm, rxvt, the Linux console,
// screen and tmux send them). Keys become their keys; everything else a terminal may send
// (reports, mouse reports, OSC, DCS, APC, PM and SOS strings, sequences of no key) is read to
// its end and types nothing. No curses and no I/O: bytes in, inputs out, and the passing of time
// told by a call, so all of it is tested without a terminal or a clock.
//
// The input is taken to be UTF-8, always: a byte that cannot be part of a UTF-8 character costs
// only itself (an Ignored input), overlong forms, surrogates and code points above U+10FFFF
// included. So 8-bit C1 controls (0x9B CSI, 0x9C ST...) are never controls: no terminal sends
// them to a program in a UTF-8 locale, where they are bytes of characters.
//
// A terminal of an 8-bit codeset (ISO-8859-1 and the like, `read_single_bytes`) sends each
// character above ASCII as one byte: from 0xA0 each is a Character with the byte in `value`
// (the code point for ISO-8859-1; the reader maps it through the locale), 0x80-0x9F Ignored.
//
// Bounded: a sequence keeps at most kLongestSequence bytes (a longer one is still read to its
// final byte, then ignored), a string is read for at most kLongestString bytes (then it is given
// up and what follows is read afresh), and each byte costs constant time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_input.h"

namespace terminal {

class TerminalDecoder {
  public:
    // No key's sequence is longer.
    static constexpr std::size_t kLongestSequence = 32;
    // Longer than any title or report a terminal sends.
    static constexpr std::size_t kLongestString = 4096;

    // Decodes `bytes`, appending what they complete to `inputs`. A sequence or character cut at
    // the end waits for the next bytes (see `pending`).
    void feed(std::string_view bytes, std::vector<Input>& inputs);

    // No more bytes came in time: what is half read is given up. Escape alone is Escape, an
    // introducer alone ("\x1b[", "\x1bO", "\x1b]"...) is Escape and its character, as Alt+[
    // sends them; anything longer is Ignored, as is half a UTF-8 character.
    void time_out(std::vector<Input>& inputs);

    // Whether a sequence or character is half read: the reader then waits a moment for the rest
    // before calling `time_out`.
    bool pending() const { return state_ != State::ground; }

    // Whether what is half read is a string, or a sequence already too long for any key: no
    // key at all, so it may take its time (the reader gives it up only after a pause).
    bool pending_no_key() const {
        return state_ == State::string || state_ == State::string_escape ||
               (state_ == State::sequence && overlong_);
    }

    // The bytes kept of what is half read (at most kLongestSequence).
    std::size_t pending_bytes() const { return kept_.size(); }

    // While a cursor position report is awaited, "\x1b[row;columnR" is one, even where it
    // looks like F3 with modifiers ("\x1b[1;5R" is xterm's Ctrl+F3). Off unless set.
    void await_cursor_report(bool awaited) { cursor_report_awaited_ = awaited; }

    // Bytes above ASCII as characters of an 8-bit codeset, not UTF-8. Off unless set.
    void read_single_bytes(bool single) { single_bytes_ = single; }

  private:
    enum class State {
        ground,
        escape,          // after ESC
        sequence,        // CSI or SS3: parameters, intermediates, then a final byte
        linux_function,  // "\x1b[[": the Linux console's F1 to F5
        x10_mouse,       // "\x1b[M": three raw bytes follow
        string,          // OSC, DCS, APC, PM, SOS: to BEL or ST
        string_escape,   // ESC inside a string: "\\" ends it
        utf8,            // the rest of a UTF-8 character
    };

    void step(unsigned char byte, std::vector<Input>& inputs);
    void ground(unsigned char byte, std::vector<Input>& inputs);
    void escape(unsigned char byte, std::vector<Input>& inputs);
    void sequence(unsigned char byte, std::vector<Input>& inputs);
    void string(unsigned char byte, std::vector<Input>& inputs);
    void utf8(unsigned char byte, std::vector<Input>& inputs);
    Input sequence_input(unsigned char final) const;
    void reset();

    State state_ = State::ground;
    char introducer_ = 0;  // '[' or 'O' of a sequence; ']', 'P', '_', '^' or 'X' of a string
    std::string kept_;     // a sequence's parameters and intermediates, as far as kept
    bool overlong_ = false;
    bool intermediates_ = false;
    std::size_t length_ = 0;  // bytes of a string, or of an X10 mouse report, read so far
    // A UTF-8 character: its code point so far, the bytes it still needs, and the range its
    // next byte must lie in.
    char32_t code_point_ = 0;
    int continuations_ = 0;
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
    bool cursor_report_awaited_ = false;
    bool single_bytes_ = false;
};

}  // namespace terminal
