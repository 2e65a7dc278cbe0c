#pragma once

// Asking the terminal how it shows UTF-8, as terminal programs do: at the start of a row the
// UTF-8 bytes of "¢" (narrow everywhere) and "ª" (of ambiguous width: two cells in a terminal
// set to the CJK convention), then a request for the cursor's position (ESC [ 6 n). The answer
// (ESC [ row ; column R) says column 3 where they made a glyph a cell each, 4 where "ª" took
// two cells, and 5 where each byte took a cell; then the row is blanked again. The probe's row
// is the second: a late answer on row 1 ("ESC [ 1 ; 5 R") would read as Ctrl+F3.
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "frontends/terminal/terminal_encoding.h"

namespace terminal::terminal_encoding {

inline constexpr std::string_view kProbe = "\x1b[2;1H\xc2\xa2\xc2\xaa\x1b[6n";
inline constexpr std::string_view kProbeErased = "\x1b[2;1H\x1b[K";

// How long the game's start waits for the answer at most: a terminal answers at once, so this
// is about the round trip of a slow SSH connection. Only a terminal that never answers pays it.
inline constexpr std::chrono::milliseconds kProbeWait{500};

// A 1-based position, as a cursor position report gives it.
struct CursorPosition {
    int row = 0;
    int column = 0;
};

// Writes bytes to the terminal, waiting at most `wait` for room: whether all of them went.
using TerminalWrite = std::function<bool(std::string_view bytes, std::chrono::milliseconds wait)>;
// The next cursor position report the terminal sends, waiting at most `wait`; nothing if none
// came. Whatever else the terminal sends meanwhile (keys typed early) is kept for the game.
using CursorReportWait =
    std::function<std::optional<CursorPosition>(std::chrono::milliseconds wait)>;

// The column the terminal's cursor stood in after the probe, or nothing if it did not say
// within kProbeWait (or the probe could not be written in that time).
std::optional<int> probe_column(const TerminalWrite& write, const CursorReportWait& wait);

// Writes the probe to terminal `fd` without blocking for longer than it is asked to wait. A job
// in the terminal's background writes nothing: it cannot read the answer, which would reach
// whoever reads the terminal instead (the shell).
TerminalWrite probe_writer(int fd);

// The glyphs this terminal gets, asked and decided (glyphs_for) and put in force (apply). Once
// ncurses has started, before anything is drawn.
Glyphs settle(const TerminalWrite& write, const CursorReportWait& wait);

}  // namespace terminal::terminal_encoding
