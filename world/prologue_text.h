#pragma once

#include <array>
#include <string_view>

namespace deepvaults {

// Rows 1 to 25 of the prologue, top to bottom; an empty text is an empty row.
extern const std::array<std::string_view, 25> kPrologueRows;

}  // namespace deepvaults
