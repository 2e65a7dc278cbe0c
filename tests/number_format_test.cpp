/*
 * Runs screen::format_number_field over a table of templates and compares the whole result. A run
 * of # is a field that takes the next number, right-aligned and rounded; other characters pass
 * through.
 */
#include "screen/number_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FormatCase {
    const char* number_template;
    std::vector<double> numbers;
    const char* expected;
};

// gtest finds this by argument-dependent lookup, so it must share a namespace with FormatCase.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << '"' << c.number_template << '"';
}

class NumberFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, FillsFields) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(screen::format_number_field(c.number_template, c.numbers), c.expected);
}

// The minus sign uses up width: -5 fits ##, but -10 needs three places, so it prints whole behind
// a %.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    testing::Values(FormatCase{" [  ####:##  ]", {120, 5}, " [   120: 5  ]"},
                    FormatCase{" [  ####:##  ]", {0, 0}, " [     0: 0  ]"},
                    FormatCase{" [  ####:##  ]", {1, 59}, " [     1:59  ]"},
                    FormatCase{" [  ####:##  ]", {-1, -5}, " [    -1:-5  ]"},
                    FormatCase{" [  ####:##  ]", {12345, 100}, " [  %12345:%100  ]"},
                    FormatCase{"##", {-10}, "%-10"},
                    FormatCase{"x###y", {2.5}, "x  3y"},  // a half goes away from zero
                    FormatCase{"x###y", {-2.5}, "x -3y"},
                    FormatCase{"a#b#c", {1}, "a1b#c"}));  // after the last number: the rest as is

}  // namespace
