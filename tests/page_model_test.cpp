/*
 * Checks the text rules of a page of 30 rows by 80 columns: where printed text lands, when a line
 * break is owed or scrolls, and what colours and page copies do. Each test drives a fresh
 * PageModel through print, locate and scroll calls, then reads page 0 back as text or as cells.
 * One test goes on to paint the page into pixels. Rows and columns given to the model count from
 * 1, while the text read back is indexed from 0, so row 6 is text[5].
 */
#include "screen/page_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/render/cell_renderer.h"
#include "screen/page_text.h"

namespace {

using screen::PageModel;

std::vector<std::string> text_of(const PageModel& model) {
    return screen::page_text(model.page(0));
}

std::string numbered_line(int n) {
    std::string line = "line " + std::to_string(n);
    return line;
}

// The 80th character already owes a break, and the one print_line adds must merge with it. Counted
// twice, they would leave the cursor on row 3 and a blank row between the lines.
TEST(PageModel, FullWidthPrintLineTakesExactlyOneRow) {
    PageModel model;
    const std::string full(80, 'X');
    model.print_line(full);
    EXPECT_EQ(model.cursor_row(), 2);
    EXPECT_EQ(model.cursor_column(), 1);
    model.print_line("next");
    const auto text = text_of(model);
    EXPECT_EQ(text[0], full);
    EXPECT_EQ(text[1].substr(0, 5), "next ");
}

TEST(PageModel, EightyCharactersLeaveTheCursorHeld) {
    PageModel model;
    model.locate(5, 1);
    model.print_text(std::string(80, 'a'));
    // While held, the cursor already reports the start of the next row, so row and column alone
    // cannot tell a held cursor from one placed there.
    EXPECT_TRUE(model.cursor_held());
    EXPECT_EQ(model.cursor_row(), 6);
    EXPECT_EQ(model.cursor_column(), 1);
    model.print_text("b");
    EXPECT_EQ(text_of(model)[5][0], 'b');
    EXPECT_EQ(model.cursor_column(), 2);
}

TEST(PageModel, EmptyTextKeepsTheHeldCursor) {
    PageModel model;
    model.print_text(std::string(80, 'a'));
    // If empty text settled the owed break, the new_line below would be a second one and end on
    // row 3.
    model.print_text("");
    EXPECT_TRUE(model.cursor_held());
    model.new_line();
    EXPECT_EQ(model.cursor_row(), 2);  // the owed break and new_line are one break
}

TEST(PageModel, TextThatDoesNotFitStartsOnTheNextRow) {
    PageModel model;
    model.locate(10, 1);
    model.print_text("> ");
    // After "> " the cursor is in column 3 with 78 columns left, so 79 characters move down whole
    // instead of being split. Being one short of 80, they end in column 80 with no break owed.
    model.print_text(std::string(79, 'Z'));
    const auto text = text_of(model);
    EXPECT_EQ(text[9], "> " + std::string(78, ' '));
    EXPECT_EQ(text[10].substr(0, 79), std::string(79, 'Z'));
    EXPECT_EQ(model.cursor_row(), 11);
    EXPECT_EQ(model.cursor_column(), 80);
}

TEST(PageModel, TextLongerThanARowWraps) {
    PageModel model;
    model.locate(3, 5);
    // From column 5 only 76 columns are left, so row 3 stays blank, row 4 takes 80 and row 5 the
    // other 20.
    model.print_text(std::string(100, 'w'));  // fit rule breaks first, then wraps after 80
    const auto text = text_of(model);
    EXPECT_EQ(text[2], std::string(80, ' '));
    EXPECT_EQ(text[3], std::string(80, 'w'));
    EXPECT_EQ(text[4].substr(0, 21), std::string(20, 'w') + " ");
}

TEST(PageModel, LineBreaksScrollRowsOneTo29AndLeaveRow30) {
    PageModel model;
    model.locate(30, 1);
    model.print_text("bottom row");
    model.clear_screen();
    model.locate(30, 1);
    model.print_text("bottom row");
    model.locate(1, 1);
    for (int n = 1; n <= 36; ++n) model.print_line(numbered_line(n));
    const auto text = text_of(model);
    for (int row = 1; row <= 28; ++row) {
        // Padding to 8 characters also proves that nothing of a longer, older line is left behind
        // a short one.
        EXPECT_EQ(text[row - 1].substr(0, 8), numbered_line(row + 8).append(8, ' ').substr(0, 8))
            << "row " << row;
    }
    EXPECT_EQ(text[28], std::string(80, ' '));
    EXPECT_EQ(text[29].substr(0, 10), "bottom row");
    EXPECT_EQ(model.cursor_row(), 29);
    EXPECT_EQ(model.cursor_column(), 1);
}

TEST(PageModel, LineBreakOnRow30ScrollsAndLandsOnRow29) {
    PageModel model;
    model.print_line("top");
    model.locate(29, 1);
    model.print_text("was 29");
    model.locate(30, 1);
    model.print_text("row 30");
    model.new_line();
    const auto text = text_of(model);
    EXPECT_EQ(text[0].substr(0, 3), "   ");  // "top" scrolled off
    EXPECT_EQ(text[27].substr(0, 6), "was 29");
    EXPECT_EQ(text[28], std::string(80, ' '));
    EXPECT_EQ(text[29].substr(0, 6), "row 30");
    EXPECT_EQ(model.cursor_row(), 29);
}

TEST(PageModel, OneRowScrollAreaClearsOnlyThatRow) {
    PageModel model;
    model.locate(29, 1);
    model.print_text("stays");
    model.locate(30, 1);
    model.print_text("old prompt text");
    model.set_scroll_area(30, 30);
    model.locate(30, 1);
    model.new_line();
    const auto text = text_of(model);
    EXPECT_EQ(text[28].substr(0, 5), "stays");
    EXPECT_EQ(text[29], std::string(80, ' '));
    EXPECT_EQ(model.cursor_row(), 30);
}

TEST(PageModel, CopyPageRoundTripRestoresThePictureButNotTheCursor) {
    PageModel model;
    model.print_line("first picture");
    // A copy, not a reference: it has to keep the picture while page 0 is scribbled on.
    const screen::CellPage before = model.page(0);
    model.copy_page(0, 1);
    model.locate(12, 7);
    model.print_text("scribble");
    model.copy_page(1, 0);
    EXPECT_EQ(model.page(0), before);
    EXPECT_EQ(model.cursor_row(), 12);
    // Column 7 plus the 8 letters of "scribble"; copying the page back leaves the cursor there.
    EXPECT_EQ(model.cursor_column(), 15);
}

TEST(PageModel, CharactersTakeTheCurrentColours) {
    PageModel model;
    model.set_color(2, 4);
    model.print_text("A");
    EXPECT_EQ(model.page(0)[0], (screen::Cell{'A', 2, 4}));
    EXPECT_EQ(model.page(0)[1], (screen::Cell{' ', 0, 0}));  // the next cell is untouched
}

TEST(PageModel, ClearScreenUsesTheBackgroundColourEverywhere) {
    PageModel model;
    model.print_line("text");
    model.set_color(15, 1);
    model.clear_screen();
    for (const auto& cell : model.page(0)) {
        ASSERT_EQ(cell.background, 1);
        ASSERT_EQ(cell.byte, ' ');
    }
    EXPECT_EQ(model.cursor_row(), 1);
    EXPECT_EQ(model.cursor_column(), 1);
}

// The renderer paints all 128 pixels of a cell: the glyph in the foreground colour, the rest in
// the background colour, and nothing of the cells beside it.
TEST(CellRenderer, GlyphPaintsItsWholeCellInBothColours) {
    PageModel model;
    model.set_color(2, 4);
    model.print_text("A");
    render::Picture picture;
    render::render_cells(model.page(0), picture);
    int foreground = 0;
    int background = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto index = picture[static_cast<std::size_t>(y * render::kPictureWidth + x)];
            foreground += index == 2;
            background += index == 4;
        }
    }
    EXPECT_GT(foreground, 10);
    // The sum reaches 8 x 16 = 128 only if no pixel has a third colour; the check before it rules
    // out a blank glyph.
    EXPECT_EQ(foreground + background, 128);
    // x = 8 is the first pixel column of the neighbouring cell, which still has colour 0.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(picture[static_cast<std::size_t>(y * 640 + 8)], 0);
}

TEST(PageModel, Byte166ShowsAsTheFeminineOrdinal) {
    PageModel model;
    // The hex escape ends at '|' because that is no hex digit; a letter from a to f there would be
    // read as part of the number.
    model.print_text("\xA6|");
    const auto text = text_of(model);
    EXPECT_EQ(text[0][0], '\xA6');
    EXPECT_EQ(text[0][1], '|');
}

}  // namespace
