#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/cell_page.h"

namespace screen {

// The pure character-screen model: two pages of cells, the colours, the cursor with its held
// state and the scrolling area. No window code: the service and the tests both drive it.
class PageModel {
  public:
    PageModel();

    // Back to the state right after the screen is opened: black pages, white on black,
    // cursor at 1,1, rows 1-29 scroll.
    void reset();

    void set_color(int foreground, int background);
    void clear_screen();
    void locate(int row, int column);
    void print_text(std::string_view text);
    void print_line(std::string_view text);
    void new_line();

    // Where the next character goes; a held cursor reports the start of the next row.
    int cursor_row() const;
    int cursor_column() const;
    bool cursor_held() const { return held_; }
    // How many times the screen has scrolled since the start: what was on row r then is on
    // row r - (scrolls since) now.
    std::uint64_t scroll_count() const { return scroll_count_; }

    void copy_page(int source, int target);

    // Rows first_row..last_row scroll on a line break from last_row.
    void set_scroll_area(int first_row, int last_row);

    const CellPage& page(int index) const { return pages_[index]; }

  private:
    Cell blank() const;
    void line_break();
    void scroll_up();

    std::array<CellPage, 2> pages_{};
    int foreground_ = 15;
    int background_ = 0;
    int row_ = 1;
    int column_ = 1;
    bool held_ = false;
    int scroll_top_ = 1;
    int scroll_bottom_ = 29;
    std::uint64_t scroll_count_ = 0;
};

}  // namespace screen
