/*
 * Holds the fixed wording of the farewell screen, the help box and the inventory list as
 * compile-time constants, with no code that prints them. The box and screen rows are padded to one
 * common width of 79 characters, so a row whose wording changes needs its trailing spaces adjusted
 * to match. The views point at string literals, which live as long as the program, so nothing has
 * to own or free them. The game's name is spelled out inside the farewell and help rows rather
 * than built from kGameTitle, so a change of name has to be made here as well.
 */
#pragma once

#include <array>
#include <string_view>

namespace deepvaults {

// The top and bottom edge of a full-width screen. It has to stand above kFarewellRows, which uses
// it for its first and last row, so a change here changes that screen too.
inline constexpr std::string_view kRule79 =
    "_______________________________________________________________________________";
// Spaces rather than an empty text: printed over an older row, it overwrites all 79 columns, where
// an empty text would leave the old characters standing. kFarewellRows uses it just inside both of
// its rules.
inline constexpr std::string_view kBlank79 =
    "                                                                               ";
// Unlike the full-width rows this prompt has no padding and no line break, so it covers only its
// own 16 characters and leaves the rest of the row as it was.
inline constexpr std::string_view kPressAnyKey = "PRESS ANY KEY...";

// The farewell screen's rows, top to bottom.
inline constexpr std::array<std::string_view, 6> kFarewellRows{
    kRule79,
    kBlank79,
    " Thank you for playing -Deepvaults Of Morrowgrim-. Until next time, the evil   ",
    " shall return.                                                                 ",
    kBlank79,
    kRule79,
};

// The rows of the help box between its two rules.
inline constexpr std::array<std::string_view, 13> kHelpRows{
    "\\                                                                             \\",
    "\\ Deepvaults Of Morrowgrim -- Basic Controls                                  \\",
    "\\                                                                             \\",
    "\\ North, South, East, or West - Move in available location                    \\",
    "\\ Examine - Item or Object    - Allows the player to examine an item or object\\",
    "\\ Use - Item                  - Use and item                                  \\",
    "\\ Take - Item                 - Take or move an Item                          \\",
    "\\ Talk                        - Talk to another character                     \\",
    "\\ inventory                   - View your inventory                           \\",
    "\\ Help                        - Brings up this screen                         \\",
    "\\ End                         - End's game                                    \\",
    "\\                                                                             \\",
    "\\ *Everything from items, characters, and objects have a capital letter.*     \\",
};

// Unpadded like the key prompt; the item lines below are separate texts, so the heading can stand
// alone when nothing is listed.
inline constexpr std::string_view kInventoryHeading = "INVENTORY...";
// The leading dash is the list marker and belongs to the text, so code that lists the items must
// not add another one.
inline constexpr std::string_view kLanternItem =
    "-An old dented tin Lantern to vanquish the darkness.";
// Follows the same form as the lantern's line, dash included. Neither text says whether the item
// is held; that is kept in the flags of GameState.
inline constexpr std::string_view kOrbItem = "-The Orb of Virtue glows with an ethereal light.";

}  // namespace deepvaults
