#pragma once

#include <array>

#include "frontends/terminal/terminal_encoding.h"

namespace terminal {

// Each byte of a cell as its code page 437 character in Unicode (byte 166 is U+00AA), as
// glibc's iconv converts it. The control bytes 0-31 and 127, which the game never prints, show
// as "?" rather than reach the terminal as controls.
class Cp437ToUnicode {
  public:
    Cp437ToUnicode();
    wchar_t operator[](unsigned char byte) const { return table_[byte]; }
    // Each character as the terminal is to get it: as it is in UTF-8 (where the codeset in
    // force carries it), as its byte of a single-byte codeset (which ncurses then writes as it
    // is), else as its ASCII stand-in. Never more than one cell.
    void keep_to(const terminal::terminal_encoding::Glyphs& glyphs);

  private:
    std::array<wchar_t, 256> table_{};
};

}  // namespace terminal
