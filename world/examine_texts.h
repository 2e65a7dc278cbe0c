/*
 * Declares the wording of the examine, talk and victory screens, apart from the code that shows
 * it. The short bars and the reply are defined here as inline constants, while the longer line
 * arrays are only declared and have their definitions in examine_texts.cpp.
 */
#pragma once

#include <array>
#include <string_view>

namespace deepvaults {

// Heading bars of the examine, talk and victory screens: 79 characters each.
inline constexpr std::string_view kLanternBar =
    "__Lantern______________________________________________________________________";
// A longer title needs fewer underscores after it, or the bar loses its width.
inline constexpr std::string_view kOrbOfVirtueBar =
    "__Orb Of Virtue________________________________________________________________";
inline constexpr std::string_view kMoleMonsterBar =
    "__Mole Monster_________________________________________________________________";
inline constexpr std::string_view kBatsBar =
    "__Bats_________________________________________________________________________";
inline constexpr std::string_view kCongratulationsBar =
    "__Congratulations!_____________________________________________________________";

// The one reply the mole monster ever gives.
inline constexpr std::string_view kTalkReply = " It does not reply.";

// The text lines below each heading bar, one screen row each.
extern const std::array<std::string_view, 6> kLanternLines;
// The line count is part of the type, so adding a line means changing it both here and at the
// definition.
extern const std::array<std::string_view, 8> kOrbOfVirtueLines;
// The number in each name is the room whose row in kCommandChain shows the text.
extern const std::array<std::string_view, 7> kMoleMonsterRoom5Lines;
extern const std::array<std::string_view, 7> kMoleMonsterRoom34Lines;
extern const std::array<std::string_view, 7> kMoleMonsterRoom43Lines;
extern const std::array<std::string_view, 9> kMoleMonsterRoom65Lines;
extern const std::array<std::string_view, 8> kBatsRoom3Lines;
extern const std::array<std::string_view, 8> kBatsRoom10Lines;
extern const std::array<std::string_view, 7> kBatsRoom31Lines;
extern const std::array<std::string_view, 8> kBatsRoom36Lines;
extern const std::array<std::string_view, 8> kBatsRoom54Lines;
extern const std::array<std::string_view, 8> kBatsRoom63Lines;

}  // namespace deepvaults
