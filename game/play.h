#pragma once

namespace screen {
class Clock;
class FrontEnd;
}  // namespace screen

namespace deepvaults {

// Plays one whole game on this front end, from the prologue to its end; returns the program's
// exit status.
int play_game(screen::FrontEnd& front_end, screen::Clock& clock);

}  // namespace deepvaults
