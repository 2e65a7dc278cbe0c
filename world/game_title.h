#pragma once

#include <string_view>

namespace deepvaults {

// The game's name: in the window caption and inside the title box of every location screen.
inline constexpr std::string_view kGameTitle = "Deepvaults Of Morrowgrim";
inline constexpr std::string_view kTitleSeparator = " - ";
// The build passes the project's version ("1.0"), so the caption and the package agree.
inline constexpr std::string_view kVersion = "v" DEEPVAULTS_VERSION;

}  // namespace deepvaults
