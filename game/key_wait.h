#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

// Whether the words of the screen that waits ask for the key themselves ("PRESS ANY KEY...",
// "Press 'Enter' to Begin..."), so that a front end that says so in words need not.
enum class KeyAsked { by_the_screen, not_by_the_screen };

// Waits until a typed key waits (one may be waiting already) and takes it.
void take_typed_key(screen::CharScreen& screen, KeyAsked asked);

// The game's common key wait: throws away every key typed ahead, then waits for one newly
// typed key and throws that away too.
void flush_and_wait_key(screen::CharScreen& screen, KeyAsked asked);

}  // namespace deepvaults
