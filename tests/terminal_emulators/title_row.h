#pragma once

// Where the first room's title box stands: a box of 30 cells from column 12 on rows 5 to 7
// (0-based), its sides on the title row the two "ª" of code page 437's byte 166.
#include <string>

namespace emulator_test {

inline constexpr int kBoxTop = 5;
inline constexpr int kTitleRow = 6;
inline constexpr int kBoxBottom = 7;
inline constexpr int kBoxLeft = 12;
inline constexpr int kBoxRight = 41;

// The title row as a terminal shows it, with `side` for each "ª" (one cell each).
inline std::string title_row_with(const std::string& side) {
    return std::string(kBoxLeft, ' ') + side + "  Deepvaults Of Morrowgrim  " + side;
}

}  // namespace emulator_test
