/*
 * Scans a template once from left to right, putting a rounded number in place of each '#' run
 * until the numbers or the template run out.
 */
#include "screen/number_format.h"

#include <cmath>

namespace screen {

namespace {

std::string field_text(double number, std::size_t width) {
    const double whole = std::round(number);  // halves away from zero
    std::string digits = std::to_string(static_cast<long long>(std::fabs(whole)));
    // The sign is decided after rounding, so -0.4 gives "0" and not "-0".
    if (whole < 0) digits.insert(digits.begin(), '-');
    // The sign counts towards the width: -12 fits "###" exactly, but in "##" it becomes "%-12".
    if (digits.size() > width) return "%" + digits;
    return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::string format_number_field(std::string_view number_template, std::span<const double> numbers) {
    std::string result;
    std::size_t next_number = 0;
    std::size_t i = 0;
    while (i < number_template.size()) {
        if (number_template[i] != '#') {
            result += number_template[i++];
            continue;
        }
        std::size_t width = 0;
        while (i < number_template.size() && number_template[i] == '#') {
            ++width;
            ++i;
        }
        if (next_number >= numbers.size()) break;  // no number left: the rest is not copied
        result += field_text(numbers[next_number++], width);
        // Stopping here leaves later runs as literal text: "# of #" with only 5 gives "5 of #".
        if (next_number == numbers.size()) {
            result += number_template.substr(i);  // after the last number, copy the tail
            break;
        }
    }
    return result;
}

}  // namespace screen
