#pragma once

namespace screen {
class CharScreen;
}

namespace deepvaults {

// Waits until a typed key waits (one may be waiting already) and takes it.
void take_typed_key(screen::CharScreen& screen);

// The game's common key wait: throws away every key typed ahead, then waits for one newly
// typed key and throws that away too.
void flush_and_wait_key(screen::CharScreen& screen);

}  // namespace deepvaults
