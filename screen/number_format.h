#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace screen {

// Fills each run of '#' in the template with the next number, right-aligned; a number too wide
// for its run is written in full after a '%'. Literal characters are copied as they stand.
std::string format_number_field(std::string_view number_template, std::span<const double> numbers);

inline std::string format_number_field(std::string_view number_template,
                                       std::initializer_list<double> numbers) {
    return format_number_field(number_template,
                               std::span<const double>(numbers.begin(), numbers.size()));
}

}  // namespace screen
