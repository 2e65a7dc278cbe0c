#pragma once

#include <array>

namespace screen {

// Each byte of a cell as its code page 437 character in Unicode (byte 166 is U+00AA), as
// glibc's iconv converts it. The control bytes 0-31 and 127, which the game never prints, show
// as "?" rather than reach the terminal as controls.
class Cp437ToUnicode {
  public:
    Cp437ToUnicode();
    wchar_t operator[](unsigned char byte) const { return table_[byte]; }
    // Where the terminal's codeset cannot carry a character, its ASCII stand-in instead.
    void keep_to_terminal_codeset();

  private:
    std::array<wchar_t, 256> table_{};
};

}  // namespace screen
