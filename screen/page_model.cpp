/*
 * Types text onto page 0 at a 1-based cursor, wrapping and scrolling as it goes; page 1 changes
 * only through copy_page and reset. A character in the last column leaves its line break owed in
 * held_: the next print carries it out, while clear_screen and locate drop it.
 */
#include "screen/page_model.h"

#include <algorithm>
#include <cassert>

namespace screen {

namespace {

[[maybe_unused]] bool valid_color(int color) {
    return color >= 0 && color <= 15;
}

}  // namespace

PageModel::PageModel() {
    reset();
}

void PageModel::reset() {
    foreground_ = 15;
    background_ = 0;
    // Both colours are 0, unlike blank(), which uses the current ones. scroll_count_ is not reset
    // and keeps counting.
    for (auto& page : pages_) page.fill(Cell{' ', 0, 0});
    row_ = 1;
    column_ = 1;
    held_ = false;
    scroll_top_ = 1;
    scroll_bottom_ = kRows - 1;
}

Cell PageModel::blank() const {
    return {' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
}

void PageModel::set_color(int foreground, int background) {
    assert(valid_color(foreground) && valid_color(background));
    foreground_ = foreground;
    background_ = background;
}

void PageModel::clear_screen() {
    pages_[0].fill(blank());
    row_ = 1;
    column_ = 1;
    held_ = false;
}

void PageModel::locate(int row, int column) {
    assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    row_ = row;
    column_ = column;
    held_ = false;
}

void PageModel::print_text(std::string_view text) {
    if (text.empty()) return;
    if (held_) line_break();
    const int length = static_cast<int>(text.size());
    // Text that would cross the right edge moves down whole: at column 75, six characters end at
    // 80 and stay, seven start a new row. From column 1, longer text wraps at column 80 instead.
    if (column_ != 1 && column_ + length - 1 > kColumns) line_break();
    Cell cell = blank();
    for (std::size_t i = 0; i < text.size(); ++i) {
        cell.byte = static_cast<std::uint8_t>(text[i]);
        pages_[0][cell_index(row_, column_)] = cell;
        if (column_ < kColumns) {
            ++column_;
        } else if (i + 1 < text.size()) {
            line_break();
        } else {
            held_ = true;  // the last character filled the row: the break is owed
        }
    }
}

void PageModel::print_line(std::string_view text) {
    print_text(text);
    new_line();
}

void PageModel::new_line() {
    // This uses up an owed break and adds no second one: print_line with 80 characters from column
    // 1 moves down one row.
    line_break();
}

int PageModel::cursor_row() const {
    if (!held_) return row_;
    // Foretells where line_break will land, without scrolling yet: held on row 29 of the default
    // area, it stays 29.
    return std::min(row_ + 1, scroll_bottom_);
}

int PageModel::cursor_column() const {
    return held_ ? 1 : column_;
}

void PageModel::copy_page(int source, int target) {
    assert(source >= 0 && source <= 1 && target >= 0 && target <= 1);
    if (source != target) pages_[target] = pages_[source];
}

void PageModel::set_scroll_area(int first_row, int last_row) {
    assert(first_row >= 1 && first_row <= last_row && last_row <= kRows);
    scroll_top_ = first_row;
    scroll_bottom_ = last_row;
}

void PageModel::line_break() {
    held_ = false;
    column_ = 1;
    // A cursor below the area scrolls it too: from row 30, with the default area, it goes to row
    // 29.
    if (row_ >= scroll_bottom_) {
        scroll_up();
        row_ = scroll_bottom_;
    } else {
        ++row_;
    }
}

void PageModel::scroll_up() {
    ++scroll_count_;
    CellPage& page = pages_[0];
    const auto top = page.begin() + static_cast<std::ptrdiff_t>(cell_index(scroll_top_, 1));
    const auto bottom = page.begin() + static_cast<std::ptrdiff_t>(cell_index(scroll_bottom_, 1));
    // The ranges overlap, which std::copy allows because the target starts first. With rows 1-29,
    // rows 2-29 move to 1-28 and row 30 stays put.
    std::copy(top + kColumns, bottom + kColumns, top);
    std::fill(bottom, bottom + kColumns, blank());
}

}  // namespace screen
