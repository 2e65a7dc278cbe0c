// The screen-reader mode's rule for the countdown, frame by frame, without a terminal.
#include "frontends/terminal/countdown_hold.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using screen::CellPage;
using screen::CellPosition;
using screen::Frame;

// Feeds made-up frames through CountdownHold and checks what a terminal would then show.
// HeldTerminal keeps the page, the cursor and the validity flag from one frame to the next, since
// the hold decides by comparing a new frame with what is already shown. The first test fixes how
// seconds map to steps; the second plays one long sequence in which each entry builds on the state
// left by those before it.
constexpr CellPosition kCountdownAt{2, 32};
// The length of countdown_text(): 4 characters up to the minutes, 4 for them, the colon, 2 for the
// seconds and 3 to close.
constexpr int kCountdownWidth = 14;
constexpr int kPromptRow = 24;

// Writes only the byte of each cell and does not clip, so the text must fit in the row from
// `column` on.
void put(CellPage& page, int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        page[screen::cell_index(row, column + static_cast<int>(i))].byte =
            static_cast<std::uint8_t>(text[i]);
}

std::string text_at(const CellPage& page, int row, int column, int width) {
    std::string text;
    for (int i = 0; i < width; ++i)
        text += static_cast<char>(page[screen::cell_index(row, column + i)].byte);
    return text;
}

// Both numbers are padded with spaces, not zeros, so the width stays the same: 7200 reads " 120:
// 0" and 59 reads "   0:59" between the brackets' inner spaces.
std::string countdown_text(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, " [  %4d:%2d  ]", seconds / 60, seconds % 60);
    return text;
}

// The command reader's frame: the room, the countdown and the typed line.
Frame reader_frame(int seconds, const std::string& typed) {
    Frame frame;
    put(frame.cells, 8, 13, "Deepvaults Of Morrowgrim");
    put(frame.cells, kCountdownAt.row, kCountdownAt.column, countdown_text(seconds));
    put(frame.cells, kPromptRow, 1, "> " + typed);
    // The prompt takes columns 1 and 2, so the cursor stands at 3 with nothing typed and at 5
    // after "NO".
    frame.cursor = {kPromptRow, 3 + static_cast<int>(typed.size())};
    return frame;
}

// Leaves the countdown's row blank, so the hold must not carry the old countdown over to this
// screen.
Frame inventory_frame() {
    Frame frame;
    put(frame.cells, 1, 1, "INVENTORY...");
    put(frame.cells, 3, 1, "An old lantern");
    frame.cursor = {5, 1};
    return frame;
}

// The front end's side: what the terminal shows after each frame.
struct HeldTerminal {
    screen::CountdownHold hold;
    CellPage shown{};
    CellPosition cursor{};
    // False while `shown` cannot be relied on: before the first frame, and when the test asks for
    // a full redraw.
    bool valid = false;

    void hear(int seconds) { hold.time_left(seconds); }
    // The frame is taken by value because apply() may put the held countdown into it, and the
    // caller still needs its own copy to compare with. `shown` and `cursor` are updated after
    // apply(), which has to see the previous ones.
    const CellPage& draw(Frame frame) {
        hold.apply(frame, shown, cursor, valid);
        shown = frame.cells;
        cursor = frame.cursor;
        valid = true;
        return shown;
    }
    std::string countdown() const {
        return text_at(shown, kCountdownAt.row, kCountdownAt.column, kCountdownWidth);
    }
};

TEST(CountdownHold, StepsAreMinutesThenTenSeconds) {
    // Seconds are rounded to the nearest whole one first: 7199.4 falls in minute 119, but 59.6
    // counts as 60 and gives 1. Below a minute the step is minus one more than the whole tens, so
    // 59 and 50 share -6 and 49 gives -5. The sign keeps the last ten seconds, -1, apart from
    // minute 1, and times below zero stay at -1.
    const struct {
        double seconds;
        int step;
    } cases[] = {{7200, 120}, {7199.4, 119}, {7140, 119}, {7139, 118}, {60, 1}, {59.6, 1}, {59, -6},
                 {50, -6},    {49, -5},      {10, -2},    {9, -1},     {0, -1}, {-3, -1}};
    for (const auto& each : cases)
        EXPECT_EQ(screen::CountdownHold::step_of(each.seconds), each.step) << each.seconds;
}

TEST(CountdownHold, HoldsTheCountdownUntilItsStepChangesAndDrawsNewScreensWhole) {
    struct Step {
        const char* what;
        int heard;  // the time left said before the frame, or -1 for none
        Frame frame;
        bool redraw_all;
        int shows;  // the countdown the terminal then shows
    };
    // The order matters. 7199 to 7140 share step 119, so 7199 stays until 7139 begins step 118.
    // 7138 then appears without a change of step because the terminal is redrawn, and 7100 because
    // the inventory came between. At the end 9 and 0 share step -1, so 9 stays.
    const Step steps[] = {
        {"the reader's first frame", 7200, reader_frame(7200, ""), false, 7200},
        {"the minutes change", 7199, reader_frame(7199, ""), false, 7199},
        {"a second later", 7198, reader_frame(7198, ""), false, 7199},
        {"the next pass, no notice", -1, reader_frame(7198, ""), false, 7199},
        {"a letter typed", -1, reader_frame(7198, "N"), false, 7199},
        {"a letter typed as the second changes", 7197, reader_frame(7197, "NO"), false, 7199},
        {"the last second of the minute", 7140, reader_frame(7140, "NO"), false, 7199},
        {"the next minute", 7139, reader_frame(7139, "NO"), false, 7139},
        {"a second later", 7138, reader_frame(7138, "NO"), false, 7139},
        {"the terminal drawn afresh", -1, reader_frame(7138, "NO"), true, 7138},
        {"a second later, the same minute", 7137, reader_frame(7137, "NO"), false, 7138},
        {"a new screen", -1, inventory_frame(), false, -1},
        {"back at the prompt, the same minute", 7100, reader_frame(7100, ""), false, 7100},
        {"a second later", 7099, reader_frame(7099, ""), false, 7100},
        {"the last minute", 59, reader_frame(59, ""), false, 59},
        {"within ten seconds", 50, reader_frame(50, ""), false, 59},
        {"the next ten seconds", 49, reader_frame(49, ""), false, 49},
        {"the last ten seconds", 9, reader_frame(9, ""), false, 9},
        {"the end", 0, reader_frame(0, ""), false, 9},
    };
    HeldTerminal terminal;
    for (const Step& step : steps) {
        // The time is passed on before the frame that shows it; -1 stands for a frame drawn with
        // no new notice.
        if (step.heard >= 0) terminal.hear(step.heard);
        if (step.redraw_all) terminal.valid = false;
        const CellPage& shown = terminal.draw(step.frame);
        const std::string expected =
            step.shows < 0 ? std::string(kCountdownWidth, ' ') : countdown_text(step.shows);
        EXPECT_EQ(terminal.countdown(), expected) << step.what;
        // Everything else is as the frame has it.
        for (int row = 1; row <= screen::kRows; ++row) {
            // The countdown's row was checked above and may rightly differ from the frame, which
            // carries the true time. Typed letters must come through even while the countdown is
            // held.
            if (row == kCountdownAt.row) continue;
            EXPECT_EQ(text_at(shown, row, 1, screen::kColumns),
                      text_at(step.frame.cells, row, 1, screen::kColumns))
                << step.what << ", row " << row;
        }
    }
}

}  // namespace
