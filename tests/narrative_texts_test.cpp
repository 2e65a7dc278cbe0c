// Bounds of every narrative text: each stored line must fit its screen row exactly as laid out,
// because the screens are printed line by line without any wrapping of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/examine_texts.h"
#include "world/game_over_text.h"
#include "world/prologue_text.h"
#include "world/victory_text.h"

namespace deepvaults {
namespace {

// The exact length of heading bars and padded lines, and the limit against which line breaks are
// judged.
constexpr std::size_t kRowWidth = 79;
// Zero can serve as the marker because a real text width is at least 2: the leading space and the
// first letter.
constexpr std::size_t kAnyTextWidth = 0;

// Returns a view into the caller's text, so nothing is copied. A line that is empty or all spaces
// gives an empty view.
std::string_view trim_right(std::string_view line) {
    const auto end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

std::string_view first_word(std::string_view line) {
    // A blank line makes the search return npos, and removing more than the line holds is
    // undefined, hence the min with its size.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    return line.substr(0, line.find(' '));
}

// The words of consecutive lines joined with single spaces, so that a phrase broken across two
// lines is still found.
std::string joined_text(std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty()) text += ' ';
        // Drops the leading space that every prose line has, so " Mole   " followed by " Monster"
        // joins to "Mole Monster". An empty line would make substr throw, so callers pass prose
        // lines alone.
        text += trim_right(line.substr(1));
    }
    return text;
}

std::string lower_case(std::string_view text) {
    std::string lowered(text);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool is_heading_bar(std::string_view bar, std::string_view heading) {
    // The length check comes first, so the substr calls below never start past the end of the bar.
    if (bar.size() != kRowWidth || !bar.starts_with("__")) return false;
    if (bar.substr(2, heading.size()) != heading) return false;
    // For "Bats" the heading ends after column 6, and the remaining 73 columns must all be
    // underscores.
    return bar.find_first_not_of('_', 2 + heading.size()) == std::string_view::npos;
}

// A line of narrative prose: its full width, and the width up to its last word. Lines that stop
// at their last word have both equal; lines filled out with spaces have a full width of 79.
struct Prose {
    // Both widths count the leading space: words(74) gives 74 and 74, padded(61) gives 79 and 61.
    std::size_t width;
    std::size_t text_width;  // kAnyTextWidth: any wording, padded to the full width
};

// A line that stops at its last word. One trailing space makes the text width smaller than the
// full width, so the line fails.
constexpr Prose words(std::size_t width) {
    return {width, width};
}
// A line filled with spaces to 79 columns. Without an argument the position of its last word is
// left unchecked.
constexpr Prose padded(std::size_t text_width = kAnyTextWidth) {
    return {kRowWidth, text_width};
}

// Checks one line by itself; how it breaks against the next line is the job of
// expect_natural_breaks. The trace adds the place and the line's text to every failure reported
// below it.
void expect_prose_line(std::string_view line, Prose rule, const std::string& where) {
    SCOPED_TRACE(where + ": \"" + std::string(line) + "\"");
    EXPECT_EQ(line.size(), rule.width);
    // Fatal, because the next two checks index the first two characters. It leaves this function
    // alone, so the caller still goes on to its other lines.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[0], ' ') << "a line begins with one space";
    EXPECT_NE(line[1], ' ') << "a line begins with only one space";
    const std::size_t text_width = trim_right(line).size();
    if (rule.text_width != kAnyTextWidth) {
        EXPECT_EQ(text_width, rule.text_width);
    }
    // A byte outside ASCII fails whether char is signed or not: it is either negative, and so
    // below the space, or above '~'.
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        << "only printable ASCII, no tabs";
}

// Lines of one paragraph break where the next word would no longer fit on the row.
void expect_natural_breaks(std::span<const std::string_view> paragraph, const std::string& where) {
    // The last line has no successor and may be as short as it likes. Writing the bound as i + 1
    // also keeps an empty paragraph from wrapping below zero.
    for (std::size_t i = 0; i + 1 < paragraph.size(); ++i) {
        const std::size_t used = trim_right(paragraph[i]).size();
        const std::string_view next = first_word(paragraph[i + 1]);
        // The 1 is the space between the words. After a line of 74 columns, a word of four letters
        // reaches 79 and should have been on that line, while one of five reaches 80 and rightly
        // starts the next. Padding is trimmed first, so it doesn't count as used room.
        EXPECT_GT(used + 1 + next.size(), kRowWidth)
            << where << ": \"" << next << "\" would still fit on line " << i + 1;
    }
}

TEST(HeadingBars, AreTwoUnderscoresTheHeadingAndUnderscoresTo79Columns) {
    struct Case {
        std::string_view bar;
        std::string_view heading;
    };
    // The bars of the examine texts are constants of their own, while those of the full screens
    // are picked out by row index, so index 4 of the prologue is its row 5.
    const Case cases[] = {
        {kLanternBar, "Lantern"},
        {kOrbOfVirtueBar, "Orb Of Virtue"},
        {kMoleMonsterBar, "Mole Monster"},
        {kBatsBar, "Bats"},
        {kCongratulationsBar, "Congratulations!"},
        {kPrologueRows[4], "Prologue"},
        {kGameOverRows[0], "Game Over"},
        {kVictoryRows[0], "Congratulations!"},
    };
    for (const Case& c : cases) EXPECT_TRUE(is_heading_bar(c.bar, c.heading)) << c.bar;
}

TEST(TalkReply, IsTheOneFixedReply) {
    EXPECT_EQ(kTalkReply, " It does not reply.");
    EXPECT_EQ(kTalkReply.size(), 19u);
}

// ---------------------------------------------------------------------------------------------
// Full-screen texts: prologue, game over and victory, row by row.

struct RowRule {
    // Decides which of the other fields is read: text for kBar and kFixed, prose for kProse, and
    // neither for kEmpty.
    enum Kind { kEmpty, kBar, kFixed, kProse } kind;
    std::string_view text = {};  // the heading of a bar, or the exact text of a fixed row
    Prose prose = {};
};

constexpr RowRule empty_row() {
    return {RowRule::kEmpty};
}
constexpr RowRule bar_row(std::string_view heading) {
    return {RowRule::kBar, heading};
}
constexpr RowRule fixed_row(std::string_view text) {
    return {RowRule::kFixed, text};
}
constexpr RowRule prose_row(Prose prose) {
    return {RowRule::kProse, {}, prose};
}

// Pairs a screen with its expected layout, one rule for each row from top to bottom. The rows are
// a view of the text arrays, not a copy.
struct ScreenCase {
    const char* name;
    std::span<const std::string_view> rows;
    std::vector<RowRule> layout;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase. Messages then show the screen's name instead of its raw contents.
void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.name;
}

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenLayout, EveryRowMatchesItsRule) {
    const ScreenCase& screen = GetParam();
    // Fatal, because the loop uses one index for both the rows and their rules.
    ASSERT_EQ(screen.rows.size(), screen.layout.size());

    std::size_t paragraph_start = 0;
    // Runs one step past the last row so that a paragraph ending on that row is still closed and
    // checked. The bounds test in is_prose comes first, so the extra step reads no rule.
    for (std::size_t i = 0; i <= screen.rows.size(); ++i) {
        const bool is_prose = i < screen.rows.size() && screen.layout[i].kind == RowRule::kProse;
        if (!is_prose) {
            // A row that isn't prose ends the paragraph before it. In the prologue, index 5 sets
            // the start to 6 and the empty row at index 16 closes it, so the ten rows 6 to 15 are
            // checked together. Two such rows in a row leave nothing to check.
            if (i > paragraph_start) {
                expect_natural_breaks(screen.rows.subspan(paragraph_start, i - paragraph_start),
                                      "paragraph from row " + std::to_string(paragraph_start + 1));
            }
            paragraph_start = i + 1;
        }
        // Must come after the paragraph is closed and before the row is read, since this index is
        // one past the end.
        if (i == screen.rows.size()) break;

        const std::string_view row = screen.rows[i];
        const RowRule& rule = screen.layout[i];
        const std::string where = "row " + std::to_string(i + 1);
        switch (rule.kind) {
            case RowRule::kEmpty:
                EXPECT_TRUE(row.empty()) << where;
                break;
            case RowRule::kBar:
                EXPECT_TRUE(is_heading_bar(row, rule.text)) << where << ": " << row;
                break;
            case RowRule::kFixed:
                EXPECT_EQ(row, rule.text) << where;
                break;
            case RowRule::kProse:
                expect_prose_line(row, rule.prose, where);
                break;
        }
    }
}

// The trailing spaces are part of the text: kFixed rows are compared in full, so a prompt with a
// different amount of padding fails.
const std::string_view kBeginPrompt =
    " Press 'Enter' to Begin Your Descent into the Deepvaults of Morrowgrim.        ";
const std::string_view kGameOverPrompt =
    " Press 'Enter' to Begin Your Descent back into reality.                       ";

// Each layout lists its rows in screen order, and an empty row between prose rows is what
// separates paragraphs for the line-break check. The lambda turns the case name into the test
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    NarrativeTexts, ScreenLayout,
    ::testing::Values(
        ScreenCase{
            "Prologue",
            kPrologueRows,
            {
                empty_row(), empty_row(), empty_row(), empty_row(),  // rows 1-4
                bar_row("Prologue"), empty_row(),
                // The legend: the first line is filled by its words alone.
                prose_row(words(79)), prose_row(padded()), prose_row(padded()), prose_row(padded()),
                prose_row(padded()), prose_row(padded()), prose_row(padded()), prose_row(padded()),
                prose_row(padded()), prose_row(words(56)), empty_row(),
                // The player's lot.
                prose_row(padded()), prose_row(padded()), prose_row(padded()), prose_row(padded()),
                empty_row(),
                // The closing question: 60 characters of text.
                prose_row(padded(61)), empty_row(),  //
                fixed_row(kBeginPrompt),             // row 25
            }},
        ScreenCase{"GameOver",
                   kGameOverRows,
                   {
                       bar_row("Game Over"), empty_row(),  //
                       prose_row(words(79)), prose_row(words(78)), prose_row(words(79)),
                       prose_row(words(77)), prose_row(words(76)), prose_row(words(76)),
                       prose_row(words(68)), empty_row(),                        //
                       prose_row(words(48)), empty_row(),                        // the voice
                       prose_row(words(65)), empty_row(),                        // its message
                       prose_row(words(76)), prose_row(words(15)), empty_row(),  //
                       fixed_row(kGameOverPrompt),                               // row 18
                   }},
        ScreenCase{"Victory",
                   kVictoryRows,
                   {
                       bar_row("Congratulations!"),
                       empty_row(),  //
                       prose_row(words(79)),
                       prose_row(words(78)),
                       prose_row(words(73)),
                       prose_row(words(74)),
                       prose_row(words(39)),
                       empty_row(),  //
                       prose_row(words(79)),
                       prose_row(words(79)),
                       prose_row(words(76)),
                       prose_row(words(78)),
                       prose_row(words(78)),
                       prose_row(words(10)),
                       empty_row(),  //
                       prose_row(words(74)),
                       prose_row(words(78)),
                       prose_row(words(74)),
                       prose_row(words(7)),
                       empty_row(),  //
                       fixed_row(" Thank you for playing. -Deepvaults Of Morrowgrim-"),
                       empty_row(),
                       fixed_row(" The Lanternwright"),
                       empty_row(),  // rows 23-24
                   }}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// The layout test compares the prompts with constants from this file, so padding lost in both
// places would pass there; the sizes here catch that. Indexes 20 and 22 are the thanks and the
// signature, rows 21 and 23 of the victory screen.
TEST(ScreenTexts, FixedRowsHaveTheirExactWidths) {
    EXPECT_EQ(kBeginPrompt.size(), 79u);
    EXPECT_EQ(kGameOverPrompt.size(), 78u);
    EXPECT_EQ(kVictoryRows[20].size(), 50u);
    EXPECT_EQ(kVictoryRows[22].size(), 18u);
}

// Rows 7 to 16 of the prologue are joined first, so the name may be split between two of them. On
// the victory screen it must stand whole in row 17.
TEST(ScreenTexts, PlacesAreNamedWhereTheStoryNamesThem) {
    // The legend names the caves; the triumph's second line names them again.
    EXPECT_NE(joined_text(std::span(kPrologueRows).subspan(6, 10)).find("Deepvaults of Morrowgrim"),
              std::string::npos);
    EXPECT_NE(kVictoryRows[16].find("Deepvaults of Morrowgrim"), std::string_view::npos);
}

// ---------------------------------------------------------------------------------------------
// Examine texts: the lines below a heading bar.

struct ExamineCase {
    const char* name;
    std::span<const std::string_view> lines;
    // One rule for each entry of lines, in the same order.
    std::vector<Prose> widths;
    // Compared with case, after the lines are joined, so it may run across a line break.
    std::string_view named;  // a name the text must contain, written exactly so
};

void PrintTo(const ExamineCase& text, std::ostream* out) {
    *out << text.name;
}

class ExamineText : public ::testing::TestWithParam<ExamineCase> {};

TEST_P(ExamineText, LinesHaveTheirWidthsAndBreakNaturally) {
    const ExamineCase& text = GetParam();
    // Fatal, because both lists are read with the same index below.
    ASSERT_EQ(text.lines.size(), text.widths.size());
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        expect_prose_line(text.lines[i], text.widths[i], "line " + std::to_string(i + 1));
    }
    // All the lines count as one paragraph, so every line but the last must be filled as far as
    // its words allow.
    expect_natural_breaks(text.lines, text.name);
}

TEST_P(ExamineText, NamesItsSubjectAsWritten) {
    const ExamineCase& text = GetParam();
    const std::string joined = joined_text(text.lines);
    EXPECT_NE(joined.find(text.named), std::string::npos) << joined;
    // A creature or place written with capitals never turns up in lower case as well.
    const std::string lowered = lower_case(text.named);
    // A name already in lower case, such as "lantern", is skipped, since the search would find the
    // name itself. For "Mole Monster" the text must not contain "mole monster". The search matches
    // parts of words too, so "bats" inside a longer word would also fail.
    if (lowered != text.named) {
        EXPECT_EQ(joined.find(lowered), std::string::npos) << joined;
    }
}

const std::vector<Prose> kSixPadded(6, padded());

// Turns plain numbers into rules for unpadded lines, so 74 demands a line of 74 columns that ends
// in its last word.
std::vector<Prose> widths_of(std::initializer_list<std::size_t> widths) {
    std::vector<Prose> rules;
    for (std::size_t width : widths) rules.push_back(words(width));
    return rules;
}

// Seven lines padded to 79 columns with any wording, then an eighth that ends at column 27 without
// padding.
std::vector<Prose> orb_widths() {
    std::vector<Prose> rules(7, padded());
    rules.push_back(words(27));
    return rules;
}

// The number of widths must equal the number of lines in the text, so adding or rewrapping a line
// means updating its list here.
INSTANTIATE_TEST_SUITE_P(
    NarrativeTexts, ExamineText,
    ::testing::Values(ExamineCase{"Lantern", kLanternLines, kSixPadded, "lantern"},
                      ExamineCase{"OrbOfVirtue", kOrbOfVirtueLines, orb_widths(),
                                  "Altar of the Damned"},
                      ExamineCase{"MoleMonsterRoom5", kMoleMonsterRoom5Lines,
                                  widths_of({74, 75, 78, 73, 73, 77, 72}), "Mole Monster"},
                      ExamineCase{"MoleMonsterRoom34", kMoleMonsterRoom34Lines,
                                  widths_of({77, 79, 78, 78, 74, 79, 75}), "Mole Monster"},
                      ExamineCase{"MoleMonsterRoom43", kMoleMonsterRoom43Lines,
                                  widths_of({78, 78, 77, 76, 77, 71, 62}), "Mole Monster"},
                      ExamineCase{"MoleMonsterRoom65", kMoleMonsterRoom65Lines,
                                  widths_of({70, 74, 75, 78, 78, 78, 75, 74, 28}), "Mole Monster"},
                      ExamineCase{"BatsRoom3", kBatsRoom3Lines,
                                  widths_of({79, 76, 72, 77, 75, 78, 79, 10}), "Bats"},
                      ExamineCase{"BatsRoom10", kBatsRoom10Lines,
                                  widths_of({76, 71, 78, 76, 72, 73, 77, 18}), "Bats"},
                      ExamineCase{"BatsRoom31", kBatsRoom31Lines,
                                  widths_of({75, 77, 77, 79, 75, 75, 59}), "Bats"},
                      ExamineCase{"BatsRoom36", kBatsRoom36Lines,
                                  widths_of({75, 79, 78, 79, 79, 78, 77, 34}), "Bats"},
                      ExamineCase{"BatsRoom54", kBatsRoom54Lines,
                                  widths_of({74, 75, 79, 77, 78, 78, 75, 51}), "Bats"},
                      ExamineCase{"BatsRoom63", kBatsRoom63Lines,
                                  widths_of({78, 77, 76, 78, 76, 77, 76, 62}), "Bats"}),
    [](const ::testing::TestParamInfo<ExamineCase>& info) { return info.param.name; });

TEST(OrbOfVirtueText, EndsByAskingWhetherThePlayerDaresToClaimIt) {
    const std::string_view last = kOrbOfVirtueLines.back();
    // The question mark must be the very last character, which agrees with the unpadded last line
    // in orb_widths.
    EXPECT_TRUE(last.ends_with("?")) << last;
    // Lowering the case first lets "Dare" at the start of a sentence count, and the partial match
    // accepts "dares" as well.
    EXPECT_NE(lower_case(last).find("dare"), std::string::npos) << last;
}

}  // namespace
}  // namespace deepvaults
