#pragma once

#include <array>
#include <string_view>

namespace deepvaults {

// Rows 1 to 18 of the screen shown when time runs out; an empty text is an empty row.
extern const std::array<std::string_view, 18> kGameOverRows;

}  // namespace deepvaults
