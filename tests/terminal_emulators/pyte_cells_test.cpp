// The game on the pseudo-terminal of a terminal emulator made of pyte, which shows one byte a
// cell or decodes UTF-8 and answers the game's cursor position request from its own cells, or
// never: each glyph of the title box takes one cell and its row lines up with the box.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kept_games.h"
#include "process.h"
#include "text_rows.h"
#include "title_row.h"

namespace {

using namespace std::chrono_literals;
using emulator_test::title_row_with;
using test_support::without_trailing_spaces;

struct PyteCase {
    const char* name;
    const char* bytes;  // "latin-1": one byte a cell; "utf-8"
    bool answers;
    const char* locale;  // what the game's environment says, "" for nothing
    const char* side;    // each "ª" of the title row as the terminal shows it
};

void PrintTo(const PyteCase& c, std::ostream* out) {
    *out << c.name;
}

class PyteTerminal : public testing::TestWithParam<PyteCase> {};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_P(PyteTerminal, EachGlyphOfTheTitleBoxTakesOneCell) {
    const PyteCase& c = GetParam();
    const test_support::StateFolder state;
    std::vector<std::string> argv = {DEEPVAULTS_PYTHON3,
                                     DEEPVAULTS_PYTE_TERMINAL,
                                     "--bytes",
                                     c.bytes,
                                     "--env",
                                     "TERM=screen",
                                     "--env",
                                     state.environment()};
    if (!c.answers) argv.push_back("--no-answer");
    if (*c.locale != '\0') argv.insert(argv.end(), {"--env", c.locale});
    argv.push_back(DEEPVAULTS_TERMINAL_PROGRAM);
    const window_test::CommandResult run =
        window_test::run_command(argv, 60s, {"PYTHONIOENCODING=utf-8"});
    ASSERT_TRUE(run.status.exited && run.status.code == 0) << "the first room never showed:\n"
                                                           << run.output;
    const std::vector<std::string> rows = lines_of(run.output);
    ASSERT_GT(rows.size(), static_cast<std::size_t>(emulator_test::kBoxBottom)) << run.output;
    const std::string border = "            +----------------------------+";
    EXPECT_EQ(without_trailing_spaces(rows[emulator_test::kBoxTop]), border) << run.output;
    EXPECT_EQ(without_trailing_spaces(rows[emulator_test::kTitleRow]), title_row_with(c.side))
        << run.output;
    EXPECT_EQ(without_trailing_spaces(rows[emulator_test::kBoxBottom]), border) << run.output;
}

const PyteCase kCases[] = {
    // A byte a cell, as xterm, rxvt-unicode or screen in the C locale: Latin-1.
    {"BytePerCellInTheCLocale", "latin-1", true, "LANG=C", "\u00aa"},
    {"BytePerCellWithNoLocale", "latin-1", true, "", "\u00aa"},
    // ... but a UTF-8 locale is wrong about it: the stand-in.
    {"BytePerCellWhereTheHostSaysUtf8", "latin-1", true, "LANG=C.UTF-8", "a"},
    {"Utf8InTheCLocale", "utf-8", true, "LANG=C", "\u00aa"},
    {"Utf8WithAUtf8Locale", "utf-8", true, "LANG=C.UTF-8", "\u00aa"},
    // No answer: the stand-in, unless the locale says UTF-8.
    {"SilentBytePerCell", "latin-1", false, "LANG=C", "a"},
    {"SilentUtf8WithAUtf8Locale", "utf-8", false, "LANG=C.UTF-8", "\u00aa"},
};

INSTANTIATE_TEST_SUITE_P(Terminal, PyteTerminal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PyteCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
