/*
 * Runs a terminal emulator in a window of known size and name, takes screenshots until the title
 * box shows, and returns three rows of inked cells for title_box_faults to judge. The constructor
 * starts the emulator under a name made from the process ID; wait_for_title_box finds the window
 * by that name and polls it. What it last saw, or why it gave up, stays in last_cells_.
 */
#include "emulator_window.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "screenshot_cells.h"
#include "title_row.h"

namespace emulator_test {

namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 80;
constexpr int kRows = 30;

}  // namespace

std::string title_box_faults(const std::array<std::vector<bool>, 3>& rows) {
    const auto& [top, title, bottom] = rows;
    std::string faults;
    if (!top[kBoxLeft] || !top[kBoxRight] || top[kBoxRight + 1])
        faults += "the box's corners are not in columns 12 and 41; ";
    // The side stands in column 12, two blanks follow, and the title's first letter is in column
    // 15. A side two cells wide would push that letter to column 16 and leave 15 blank.
    if (!title[kBoxLeft] || title[kBoxLeft + 1] || title[kBoxLeft + 2] || !title[kBoxLeft + 3])
        faults += "the left side is not one cell; ";
    if (!title[kBoxRight] || title[kBoxRight - 1] || title[kBoxRight - 2] || !title[kBoxRight - 3])
        faults += "the right side is not one cell; ";
    for (int column = kBoxRight + 1; column < kColumns; ++column) {
        if (title[column]) {
            faults += "ink right of the box; ";
            break;
        }
    }
    if (top != bottom) faults += "the borders differ; ";
    if (faults.empty()) return faults;
    return faults + "\n" + cells_text(top) + "\n" + cells_text(title) + "\n" + cells_text(bottom);
}

EmulatorWindow::EmulatorWindow(const std::string& display, const std::vector<std::string>& emulator,
                               const std::vector<std::string>& environment,
                               const std::string& command)
    : display_(display), title_("deepvaults-emulator-" + std::to_string(::getpid())) {
    std::vector<std::string> argv = emulator;
    // The window search matches the -name value, and -b 0 drops the inner border so that the
    // window's pixels divide evenly into 80x30 cells.
    argv.insert(argv.end(), {"-geometry", "80x30+0+0", "-b", "0", "-title", title_, "-name", title_,
                             "-fg", "white", "-bg", "black", "-e", "sh", "-c", command});
    std::vector<std::string> changes = environment;
    changes.push_back("DISPLAY=" + display_);
    emulator_.start(argv, changes);
}

std::optional<EmulatorWindow::BoxRows> EmulatorWindow::wait_for_title_box(const std::string& png) {
    const std::vector<std::string> on_display = {"DISPLAY=" + display_};
    // The ID is kept, so a later call skips the search, which has its own 15 s outside the 20 s
    // below.
    if (window_id_.empty()) {
        const auto found = window_test::run_command(
            {"xdotool", "search", "--sync", "--classname", "^" + title_ + "$"}, 15s, on_display);
        window_id_ = found.output.substr(0, found.output.find('\n'));
        if (found.timed_out || window_id_.empty()) {
            last_cells_ = "no window of the resource name " + title_;
            return std::nullopt;
        }
    }
    const std::string ppm = "/tmp/" + title_ + ".ppm";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto taken = window_test::run_command(
            {"import", "-window", window_id_, "-depth", "8", "ppm:" + ppm}, 15s, on_display);
        const std::optional<Screenshot> shot = read_ppm(ppm);
        // A picture from an earlier round may still be on disk, so a readable file counts only if
        // this import succeeded.
        if (taken.status.exited && taken.status.code == 0 && shot) {
            // 480x390 pixels give cells of 6x13; a width of 484 would leave 4 over, so cell
            // positions could not be relied on.
            if (shot->width % kColumns != 0 || shot->height % kRows != 0) {
                last_cells_ = "the window is not 80x30 cells: " + std::to_string(shot->width) +
                              "x" + std::to_string(shot->height) + " pixels";
                return std::nullopt;
            }
            BoxRows rows{inked_cells(*shot, kColumns, kRows, kBoxTop),
                         inked_cells(*shot, kColumns, kRows, kTitleRow),
                         inked_cells(*shot, kColumns, kRows, kBoxBottom)};
            last_cells_.clear();
            for (int row = 0; row < kRows; ++row)
                last_cells_ += cells_text(inked_cells(*shot, kColumns, kRows, row)) + "\n";
            bool words = false;
            // The title's letters run from column 15 to 38, so one inked cell in 20 to 30 is
            // enough; the spaces at 25 and 28 do no harm.
            for (int column = 20; column <= 30; ++column) words = words || rows[1][column];
            if (rows[2][kBoxRight] && words) {
                window_test::run_command({"convert", ppm, png}, 15s);
                ::unlink(ppm.c_str());
                return rows;
            }
        }
        std::this_thread::sleep_for(100ms);  // the next screenshot
    }
    window_test::run_command({"convert", ppm, png}, 15s);  // the last, for a person to look at
    ::unlink(ppm.c_str());
    return std::nullopt;
}

}  // namespace emulator_test
