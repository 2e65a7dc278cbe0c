#pragma once

#include <string>
#include <string_view>

namespace deepvaults {

// The command text of a typed line: a-z upper-cased, spaces stripped from both ends, inner
// spaces kept as typed.
std::string normalise_command(std::string_view line);

}  // namespace deepvaults
