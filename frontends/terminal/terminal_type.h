#pragma once

// The terminal type (TERM), before ncurses takes the terminal over. TERM is the client's to
// choose (over SSH too): it is looked up without leaving anything behind when it is not known,
// and shown only as printable text.
#include <cstddef>
#include <string>

namespace terminal {

// Whether the terminal description TERM names can be read. `descriptor` is where ncurses would
// ask the size; nothing is written to it.
bool terminal_type_known(int descriptor);

// `type` as printable ASCII for a message: other bytes (escape sequences, control characters,
// UTF-8) as \xNN, a backslash or a quote too, and cut short after `most` characters.
std::string printable_terminal_type(const std::string& type, std::size_t most = 40);

}  // namespace terminal
