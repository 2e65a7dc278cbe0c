#include "screen/page_model.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "screen/vga_font.h"

namespace screen {

namespace {

constexpr int kRowBytes = kPictureWidth * kCellHeight;  // one character row of pixels

[[maybe_unused]] bool valid_color(int color) {
    return color >= 0 && color <= 15;
}

}  // namespace

PageModel::PageModel() {
    reset();
}

void PageModel::reset() {
    for (auto& page : pages_) page.fill(0);
    foreground_ = 15;
    background_ = 0;
    row_ = 1;
    column_ = 1;
    held_ = false;
    scroll_top_ = 1;
    scroll_bottom_ = kRows - 1;
}

void PageModel::set_color(int foreground, int background) {
    assert(valid_color(foreground) && valid_color(background));
    foreground_ = foreground;
    background_ = background;
}

void PageModel::clear_screen() {
    pages_[0].fill(static_cast<std::uint8_t>(background_));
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
    if (column_ != 1 && column_ + length - 1 > kColumns) line_break();
    for (std::size_t i = 0; i < text.size(); ++i) {
        draw_glyph(static_cast<unsigned char>(text[i]));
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
    line_break();
}

int PageModel::cursor_row() const {
    if (!held_) return row_;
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

void PageModel::draw_glyph(unsigned char byte) {
    const Glyph& glyph = kVgaFont[byte];
    const auto fg = static_cast<std::uint8_t>(foreground_);
    const auto bg = static_cast<std::uint8_t>(background_);
    std::uint8_t* cell = pages_[0].data() + (row_ - 1) * kRowBytes + (column_ - 1) * kCellWidth;
    for (int y = 0; y < kCellHeight; ++y) {
        const std::uint8_t bits = glyph[y];
        std::uint8_t* pixel = cell + y * kPictureWidth;
        for (int x = 0; x < kCellWidth; ++x) pixel[x] = (bits & (0x80 >> x)) ? fg : bg;
    }
}

void PageModel::line_break() {
    held_ = false;
    column_ = 1;
    if (row_ >= scroll_bottom_) {
        scroll_up();
        row_ = scroll_bottom_;
    } else {
        ++row_;
    }
}

void PageModel::scroll_up() {
    std::uint8_t* base = pages_[0].data();
    std::uint8_t* top = base + (scroll_top_ - 1) * kRowBytes;
    const int moved_rows = scroll_bottom_ - scroll_top_;
    if (moved_rows > 0) std::memmove(top, top + kRowBytes, moved_rows * kRowBytes);
    std::memset(base + (scroll_bottom_ - 1) * kRowBytes, background_, kRowBytes);
}

}  // namespace screen
