/*
 * Stands in for a window in tests: a shown frame is checked against the one before it and then
 * stored, and what the game says is appended to one list that can be filtered by kind of call.
 * Idling advances the manual clock first and then runs the test's callback, so the test acts at
 * the moment the idle ends.
 */
#include "screen/headless_front_end.h"

#include <algorithm>

namespace screen {

void HeadlessFrontEnd::open(const std::string& title, KeyboardInput& /*tests type directly*/) {
    title_ = title;
}

void HeadlessFrontEnd::show(const Frame& frame, FrameWait wait) {
    // Holds the game to the contract every front end relies on: the rows said to change are
    // the rows that changed, and a frame not waited for is never a repeat.
    std::uint32_t really_changed = kAllRows;
    // The first frame has nothing to be compared with, so it must report all rows as changed. The
    // count decides this because frames_ can be empty when no frames are kept.
    if (frames_pushed_ > 0) {
        really_changed = 0;
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const std::size_t at = cell_index(row, column);
                if (frame.cells[at] != on_screen_.cells[at]) {
                    // Row 1 is bit 0, so a difference in row 3 sets 1 << 2, which is 4. One
                    // differing cell settles the row.
                    really_changed |= std::uint32_t{1} << (row - 1);
                    break;
                }
            }
        }
    }
    // A cursor that moved is enough to make a frame new, even with no row bit set.
    const bool repeat = frames_pushed_ > 0 && really_changed == 0 &&
                        frame.cursor == on_screen_.cursor && wait == FrameWait::none;
    if (really_changed != frame.changed_rows || repeat) ++frames_breaking_contract_;
    on_screen_ = frame;
    ++frames_pushed_;
    frames_.push_back(frame);
    waits_.push_back(wait);
    while (frames_.size() > kept_frames_) frames_.pop_front();
    while (waits_.size() > kept_frames_) waits_.pop_front();
}

void HeadlessFrontEnd::screen_text(const std::string& words) {
    said_.push_back({Said::Call::screen_text, words, 0});
}

void HeadlessFrontEnd::reading_command(bool reading) {
    said_.push_back({Said::Call::reading_command, {}, reading ? 1 : 0});
}

void HeadlessFrontEnd::typed_line(const std::string& line) {
    said_.push_back({Said::Call::typed_line, line, 0});
}

void HeadlessFrontEnd::time_left(int seconds) {
    said_.push_back({Said::Call::time_left, {}, seconds});
}

void HeadlessFrontEnd::time_threshold(int minutes_left) {
    said_.push_back({Said::Call::time_threshold, {}, minutes_left});
}

void HeadlessFrontEnd::waiting_for_key(bool screen_asks) {
    said_.push_back({Said::Call::waiting_for_key, {}, screen_asks ? 1 : 0});
}

std::vector<std::string> HeadlessFrontEnd::texts_said(Said::Call call) const {
    std::vector<std::string> texts;
    for (const Said& each : said_) {
        if (each.call == call) texts.push_back(each.text);
    }
    return texts;
}

std::vector<int> HeadlessFrontEnd::numbers_said(Said::Call call) const {
    std::vector<int> numbers;
    for (const Said& each : said_) {
        if (each.call == call) numbers.push_back(each.number);
    }
    return numbers;
}

void HeadlessFrontEnd::idle(int milliseconds) {
    ++idle_count_;
    last_idle_asked_ms_ = milliseconds;
    if (milliseconds < 0) milliseconds = kIdleUntilWokenLastsMs;
    if (next_idle_cut_ms_ >= 0) {
        // A cut shortens an idle but never lengthens it: with a cut of 200, idle(-1) advances 200
        // ms and idle(50) advances 50. It is used up either way, before on_idle runs, so the
        // callback can set one for the following idle.
        milliseconds = std::min(milliseconds, next_idle_cut_ms_);
        next_idle_cut_ms_ = -1;
    }
    clock_.advance_ms(milliseconds);
    if (on_idle) on_idle();
}

}  // namespace screen
