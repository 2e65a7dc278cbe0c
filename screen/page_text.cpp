/*
 * Flattens a page into plain strings, turning 1-based cell positions into 0-based ones.
 */
#include "screen/page_text.h"

namespace screen {

std::vector<std::string> page_text(const CellPage& page) {
    std::vector<std::string> lines(kRows, std::string(kColumns, ' '));
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = page[cell_index(row, column)];
            // Hidden cells keep the space their line was filled with; other bytes are copied
            // unconverted.
            if (cell.foreground != cell.background) {
                lines[row - 1][column - 1] = static_cast<char>(cell.byte);
            }
        }
    }
    return lines;
}

}  // namespace screen
