#pragma once

// What must hold of each parser of outside input, whatever bytes it is given. Each check runs
// the parser over one input and names the first rule it broke, or gives nothing. The fuzz
// targets abort on a finding; tests/fuzz_corpus_test.cpp replays the corpora through the same
// checks.
#include <optional>
#include <string>
#include <string_view>

namespace deepvaults::fuzz {

using Finding = std::optional<std::string>;

// The saved game's text: what parses is written back by to_text as a text that parses to the
// same game, and is written the same way again.
Finding check_saved_game_text(std::string_view input);

// A login to the shared SSH account. The first byte chooses which of the command, the auth
// record and the players' folder there are; the rest is the command, a NUL, then the record.
// A fingerprint is "SHA256:" and 43 base64 characters; a folder name never leaves the players'
// folder; the game is given only its own options, each once, and reads them as given.
Finding check_ssh_login(std::string_view input);

// A program's command line. The first byte chooses the program; the rest, split at NULs, is
// its arguments. An option no program has is refused; what is not refused is exactly what the
// options given ask for.
Finding check_command_line(std::string_view input);

// Bytes from a terminal. The first byte says whether a cursor report is awaited, whether the
// terminal speaks an 8-bit codeset, and how the rest is cut into reads. The inputs are the
// same however the bytes are cut, what the decoder keeps stays within its bound, nothing is
// left half read once the time is up, and every input is one the front ends can take.
Finding check_terminal_input(std::string_view input);

// Bytes read as UTF-8, whole and a byte at a time: a character is read only from its own
// shortest bytes and is a Unicode scalar value, one character's bytes are never read as none,
// and every byte is spent exactly once.
Finding check_code_points(std::string_view input);

// `text` with every byte outside printable ASCII as \xNN, for a finding's message.
std::string shown(std::string_view text);

}  // namespace deepvaults::fuzz
