#pragma once

// The games the keeper tests keep, and what a write killed before each of its steps leaves, the
// same on every system: the old game or the new one, whole, and maybe a temporary file the next
// start clears away.
#include "held_disk.h"

namespace keeper_test {

inline constexpr char kGame[] = "Deepvaults Of Morrowgrim saved game 1\nroom 2\n";
inline constexpr char kLaterGame[] = "Deepvaults Of Morrowgrim saved game 1\nroom 3\n";
inline constexpr char kLatestGame[] = "Deepvaults Of Morrowgrim saved game 1\nroom 4\n";

// kLaterGame written over kGame, the writer killed before `killed_before`.
struct KilledWrite {
    WriteStep killed_before;
    const char* kept_after;
    bool leaves_new_file;  // a game.new-* for the next start to clear away
};

inline constexpr KilledWrite kKilledWrites[] = {
    {WriteStep::create, kGame, false},
    {WriteStep::set_mode, kGame, true},
    {WriteStep::write, kGame, true},
    {WriteStep::sync, kGame, true},
    {WriteStep::close, kGame, true},
    {WriteStep::rename, kGame, true},
    {WriteStep::sync_folder, kLaterGame, false},
};

}  // namespace keeper_test
