#pragma once

#include <array>
#include <string_view>

namespace deepvaults {

// Rows 1 to 24 of the victory screen, top to bottom; an empty text is an empty row.
extern const std::array<std::string_view, 24> kVictoryRows;

}  // namespace deepvaults
