#pragma once

// TEMPORARY, until the front end reads the terminal through its own decoder: the cursor
// position report read off the raw input by itself, and every other byte that came meanwhile
// handed back to ncurses. To go at merge: the decoder's wait for a CursorReport replaces it.
#include "frontends/terminal/encoding_probe.h"

namespace curses_io::terminal_encoding {

// Reads descriptor `fd` (a terminal without line editing) for a report.
CursorReportWait temporary_cursor_report_reader(int fd);

// The report that ends `bytes` ("ESC [ row ; column R"), where `start` is where it begins.
// Nothing while `bytes` holds no whole one.
std::optional<CursorPosition> temporary_report_in(const std::string& bytes, std::size_t& start);

}  // namespace curses_io::terminal_encoding
