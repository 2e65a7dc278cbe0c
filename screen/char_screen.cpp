#include "screen/char_screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace screen {

namespace {

constexpr int kEndPromptRow = 30;
constexpr int kEndPromptPollMs = 100;
constexpr std::string_view kEndPrompt = "Press any key to continue";
[[maybe_unused]] constexpr double kLongestPeriodMs = 60000.0;

double period_of(double passes_per_second) {
    assert(passes_per_second > 0 && 1000.0 / passes_per_second <= kLongestPeriodMs);
    return 1000.0 / passes_per_second;
}

int idle_length(std::int64_t from, std::int64_t to) {
    return static_cast<int>(std::max<std::int64_t>(1, to - from));
}

}  // namespace

CharScreen::CharScreen(FrontEnd& front_end, Clock& clock) : front_end_(front_end), clock_(clock) {}

void CharScreen::open_screen() {
    model_.reset();
    page_drawn_ = true;
    automatic_ = true;
    pushed_any_ = false;
    front_end_.open(title_, keyboard_);
}

void CharScreen::set_window_title(std::string_view title) {
    title_ = title;
    front_end_.set_title(title_);
}

void CharScreen::set_window_icon(const IconImage& icon) {
    front_end_.set_icon(icon);
}

void CharScreen::set_color(int foreground, int background) {
    model_.set_color(foreground, background);
}

void CharScreen::clear_screen() {
    model_.clear_screen();
    page_drawn_ = true;
}

void CharScreen::locate(int row, int column) {
    model_.locate(row, column);
}

void CharScreen::print_text(std::string_view text) {
    model_.print_text(text);
    page_drawn_ = true;
}

void CharScreen::print_line(std::string_view text) {
    model_.print_line(text);
    page_drawn_ = true;
}

void CharScreen::new_line() {
    model_.new_line();
    page_drawn_ = true;
}

int CharScreen::cursor_row() const {
    return model_.cursor_row();
}

int CharScreen::cursor_column() const {
    return model_.cursor_column();
}

void CharScreen::copy_page(int source, int target) {
    model_.copy_page(source, target);
    page_drawn_ = page_drawn_ || target == 0;
}

void CharScreen::show_frame() {
    // Leaving automatic presentation, the game goes on only once this frame is on screen.
    const FrameWait wait = automatic_ ? FrameWait::until_on_screen : FrameWait::none;
    automatic_ = false;
    push_frame(wait);
}

void CharScreen::auto_present() {
    automatic_ = true;  // page 0 shows at the next wait, if it differs from the last frame
}

// The one place where page 0 is compared with what the front end shows: row by row, and only
// when page 0 was drawn on since the last frame. No front end keeps a copy to compare with.
std::uint32_t CharScreen::rows_changed_since_last_frame() const {
    if (!pushed_any_) return kAllRows;
    if (!page_drawn_) return 0;
    const CellPage& page = model_.page(0);
    std::uint32_t changed_rows = 0;
    for (int row = 1; row <= kRows; ++row) {
        const std::size_t begin = cell_index(row, 1);
        if (!same_cells(&page[begin], &frame_.cells[begin], kColumns))
            changed_rows |= std::uint32_t{1} << (row - 1);
    }
    return changed_rows;
}

void CharScreen::discard_typed_keys() {
    front_end_.take_in_keys();
    keyboard_.discard_typed_keys();
}

void CharScreen::push_frame(FrameWait wait) {
    const std::uint32_t changed_rows = rows_changed_since_last_frame();
    const CellPosition cursor = frame_cursor();
    page_drawn_ = false;
    const bool differs = !pushed_any_ || changed_rows != 0 || cursor != frame_.cursor;
    if (!differs && wait == FrameWait::none) return;
    if (changed_rows != 0) frame_.cells = model_.page(0);
    frame_.cursor = cursor;
    frame_.changed_rows = changed_rows;
    pushed_any_ = true;
    pushed_at_ms_ = clock_.uptime_ms();
    front_end_.show(frame_, wait);
}

int CharScreen::push_automatic_frame(int milliseconds) {
    // Only a page drawn on since the last frame, or a moved cursor, can make a new frame; the
    // key waits idle without drawing, and cost nothing here.
    const bool may_differ = !pushed_any_ || page_drawn_ || frame_.cursor != frame_cursor();
    if (!may_differ) return milliseconds;
    const std::int64_t since = clock_.uptime_ms() - pushed_at_ms_;
    if (pushed_any_ && since >= 0 && since < kAutomaticFramePeriodMs) {
        const int until_next = static_cast<int>(kAutomaticFramePeriodMs - since);
        return milliseconds < 0 ? until_next : std::clamp(until_next, 1, milliseconds);
    }
    push_frame(FrameWait::none);
    return milliseconds;
}

CellPosition CharScreen::frame_cursor() const {
    if (!pinned_cursor_) return {model_.cursor_row(), model_.cursor_column()};
    const auto scrolled = static_cast<int>(model_.scroll_count() - scrolls_when_pinned_);
    return {std::max(1, pinned_cursor_->row - scrolled), pinned_cursor_->column};
}

void CharScreen::pin_input_cursor() {
    pinned_cursor_ = CellPosition{model_.cursor_row(), model_.cursor_column()};
    scrolls_when_pinned_ = model_.scroll_count();
}

void CharScreen::unpin_input_cursor() {
    pinned_cursor_.reset();
}

void CharScreen::end_if_closed() {
    if (const CloseReason reason = front_end_.close_requested(); reason != CloseReason::none)
        throw ProgramEnd{.reason = reason};
}

void CharScreen::idle(int milliseconds) {
    end_if_closed();
    // Whatever was drawn since the last frame is complete now that the game waits.
    if (automatic_) milliseconds = push_automatic_frame(milliseconds);
    front_end_.idle(milliseconds);
    end_if_closed();
}

void CharScreen::idle_for_key(int poll_ms) {
    idle(front_end_.idle_ends_at_key() ? kIdleUntilWoken : poll_ms);
}

void CharScreen::wait_key() {
    const std::uint64_t presses_before = keyboard_.press_count();
    while (keyboard_.press_count() == presses_before) idle_for_key();
}

void CharScreen::limit_rate(double passes_per_second) {
    const double period = period_of(passes_per_second);
    std::int64_t now = clock_.uptime_ms();
    if (pass_grid_.starts_afresh(now)) {
        pass_grid_.start(now);
        return;
    }
    // The whole missing time in one idle: one wake-up a pass. A key (or the end of a pause)
    // may end the idle sooner; then the time is measured again and the rest waited out.
    while (now < pass_grid_.next_pass_ms(period)) {
        idle(idle_length(now, pass_grid_.next_pass_ms(period)));
        now = clock_.uptime_ms();
    }
    pass_grid_.pass_runs(now, period);
}

void CharScreen::limit_rate(double passes_per_second, const PassChanges& pass_changes) {
    if (pass_wakes_ == PassWakes::every_pass) {
        limit_rate(passes_per_second);
        return;
    }
    const double period = period_of(passes_per_second);
    // The pass this call idled for, and the clocks as they were then: the passes whose moments
    // came during the idle are judged by those, as the loop that ran them would have seen them
    // (a clock set meanwhile shows from the first pass after it).
    // (An optional here makes GCC 12 see an unset value that is never read.)
    bool is_planned = false;
    std::int64_t planned = 0;
    std::int64_t planned_at = 0;
    Clock::LocalTime local_when_planned{};
    for (;;) {
        const std::int64_t now = clock_.uptime_ms();
        const Clock::LocalTime local_now = clock_.local_time();
        if (pass_grid_.starts_afresh(now)) {
            pass_grid_.start(now);
            return;
        }
        // The passes whose moments have come. The planned one (or, unplanned, the first) runs
        // now, late or not, as it would have after a pause or a stall. Those before it kept time
        // unless a key event had arrived by then (a pause held the game past them), as they
        // would have shown when they came: by the clocks as they were when the idle began (a
        // clock set meanwhile shows from the first pass after it).
        for (std::int64_t at = pass_grid_.next_pass_ms(period); at <= now;
             at = pass_grid_.next_pass_ms(period)) {
            const bool due = !is_planned || at >= planned;
            const std::optional<std::int64_t> oldest_key = keyboard_.hits().oldest_arrival();
            bool changes = false;
            if (due) {
                changes = oldest_key || pass_changes(local_now);
            } else {
                const Clock::LocalTime then =
                    at == now ? local_now : later_by(local_when_planned, at - planned_at);
                changes = (oldest_key && *oldest_key <= at) || pass_changes(then);
            }
            if (!changes && !due) {
                pass_grid_.pass_kept_time(period);
                continue;
            }
            pass_grid_.pass_runs(now, period);
            if (changes) return;
            is_planned = false;
        }
        // Sleep until the next pass that may change something. Where a key does not end the
        // idle, only until the next pass, which then looks for keys.
        std::int64_t wake_at = pass_grid_.next_pass_ms(period);
        if (front_end_.idle_ends_at_key() && !keyboard_.hits().oldest_arrival()) {
            PassGrid ahead = pass_grid_;
            for (int passes = 0; passes < kMostPassesSleptThrough &&
                                 !pass_changes(later_by(local_now, wake_at - now));
                 ++passes) {
                ahead.pass_kept_time(period);
                wake_at = ahead.next_pass_ms(period);
            }
        }
        is_planned = true;
        planned = wake_at;
        planned_at = now;
        local_when_planned = local_now;
        idle(idle_length(now, wake_at));
    }
}

double CharScreen::clock_seconds(double precision) {
    return date_and_clock_seconds(precision).seconds;
}

CharScreen::DateAndSeconds CharScreen::date_and_clock_seconds(double precision) {
    return date_and_clock_seconds_at(clock_.local_time(), precision);
}

CharScreen::DateAndSeconds CharScreen::date_and_clock_seconds_at(const Clock::LocalTime& at,
                                                                 double precision) {
    assert(precision > 0);
    const double milliseconds = static_cast<double>(at.ms_of_day);
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    return {at.day, std::nearbyint(milliseconds / (precision * 1000.0)) * precision};
}

void CharScreen::end_with_prompt() {
    model_.set_scroll_area(kEndPromptRow, kEndPromptRow);
    model_.locate(kEndPromptRow, 1);
    model_.new_line();
    model_.print_text(kEndPrompt);
    page_drawn_ = true;
    say_screen_text(std::string(kEndPrompt));
    say_waiting_for_key(true);  // the prompt just said
    discard_typed_keys();
    auto_present();
    while (keyboard_.typed().size() == 0) idle_for_key(kEndPromptPollMs);
    throw ProgramEnd{};
}

}  // namespace screen
