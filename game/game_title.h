#pragma once

#include <string_view>

namespace deepvaults {

// The game's name: in the window caption and inside the title box of every location screen.
inline constexpr std::string_view kGameTitle = "Deepvaults Of Morrowgrim";
inline constexpr std::string_view kTitleSeparator = " - ";
inline constexpr std::string_view kVersion = "v1.0";

}  // namespace deepvaults
