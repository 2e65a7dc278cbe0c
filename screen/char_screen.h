#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/clock.h"
#include "screen/frame.h"
#include "screen/front_end.h"
#include "screen/key_queues.h"
#include "screen/number_format.h"  // format_number_field belongs to the service too
#include "screen/pacing.h"
#include "screen/page_model.h"

namespace screen {

// How often the game's key waits look at the typed-key queue on a front end whose idle a key does
// not end: a key still shows within a frame. Where a key ends the idle, a key wait idles without
// a limit (kIdleUntilWoken): nothing but the key, a close or a signal wakes it.
inline constexpr int kKeyPollMs = 10;
// The most passes a quiet loop sleeps through at once (a minute at 30 a second), should nothing
// it is told of ever change.
inline constexpr int kMostPassesSleptThrough = 1800;

// Thrown to end the program: by `end_with_prompt`, or when the front end closed the game while
// it waited. Every ending is a normal one: the entry point catches it.
struct ProgramEnd {
    // Why the front end closed the game; none when the end prompt was answered.
    CloseReason reason = CloseReason::none;
};

// How often, at most, automatic presentation pushes a changed page 0 to the front end.
inline constexpr int kAutomaticFramePeriodMs = 32;

// The character-screen service the whole game draws and reads through. One game thread calls
// it. Frames go one way, pushed to the front end: in manual presentation at each `show_frame`,
// in automatic presentation whenever the game is about to wait with page 0 drawn on since the
// last frame (at most one frame per kAutomaticFramePeriodMs). Either way a frame goes out only
// when it differs from the last one pushed (or the game waits until it is on screen), marked
// with the rows that changed. This is the one comparison of frames: no front end keeps a copy of
// its own to drop repeats (the command reader, woken for every pass, presents 30 frames a second
// that mostly repeat).
// A front end's own thread may only deliver keys.
class CharScreen final {
  public:
    CharScreen(FrontEnd& front_end, Clock& clock);
    // The front end must stop reading this screen before it is gone.
    ~CharScreen() { front_end_.close(); }
    CharScreen(const CharScreen&) = delete;
    CharScreen& operator=(const CharScreen&) = delete;

    // Output.
    void open_screen();
    void set_window_title(std::string_view title);
    void set_window_icon(const IconImage& icon);
    void set_color(int foreground, int background);
    void clear_screen();
    void locate(int row, int column);
    void print_text(std::string_view text);
    void print_line(std::string_view text);
    void new_line();
    int cursor_row() const;
    int cursor_column() const;
    void copy_page(int source, int target);
    void show_frame();
    void auto_present();

    // Input, time and end.
    int next_key_hit() { return keyboard_.next_key_hit(); }
    std::string read_key() { return keyboard_.read_key(); }
    // Every key typed so far, as far as it has reached the front end, whenever the front end
    // would have handed it over.
    void discard_typed_keys();
    void wait_key();
    // Every pass of the loop is woken for.
    void limit_rate(double passes_per_second);
    // Whether a pass that runs when the local time is `at` may show or say anything the pass
    // before it did not, while no key event waits; the loop's own knowledge.
    using PassChanges = std::function<bool(const Clock::LocalTime& at)>;
    // The same passes at the same moments as `limit_rate(passes_per_second)`, but a pass that
    // can change nothing is not woken for: it returns at the moment of the first pass that a key
    // event waits for or that `pass_changes` says may change something, on the same grid. The
    // passes slept through count as passes that kept time. A key taken is taken by the pass the
    // other would have taken it in, by its moment of arrival, also after a pause.
    void limit_rate(double passes_per_second, const PassChanges& pass_changes);
    // How a loop that says what its passes change is woken. For changes: the game's. Every
    // pass: the loop as first built, which the tests hold the game's to, frame for frame.
    enum class PassWakes { for_changes, every_pass };
    void set_pass_wakes(PassWakes wakes) { pass_wakes_ = wakes; }
    double clock_seconds(double precision);
    // The local date (days since 1970-01-01) with clock_seconds of the same moment.
    struct DateAndSeconds {
        std::int64_t day;
        double seconds;
    };
    DateAndSeconds date_and_clock_seconds(double precision);
    // What date_and_clock_seconds gives when the local time is `at`.
    static DateAndSeconds date_and_clock_seconds_at(const Clock::LocalTime& at, double precision);
    [[noreturn]] void end_with_prompt();

    // Lets about this much time pass (kIdleUntilWoken: no limit, on a front end whose idle a
    // key ends): every wait of the game goes through here, and so through the front end. Ends
    // the program if the player closed the game meanwhile.
    void idle(int milliseconds);
    // One idle of a loop that waits for a key: until the key arrives, where the front end's idle
    // ends at one (no limit then), else `poll_ms`.
    void idle_for_key(int poll_ms = kKeyPollMs);
    KeyboardInput& keyboard() { return keyboard_; }
    bool automatic_presentation() const { return automatic_; }

    // For tests and the reader's benchmark: the pages as drawn so far (game thread only).
    const PageModel& model() const { return model_; }

    // Words beside the cells, for the front ends that have a use for them (see FrontEnd).
    void say_screen_text(const std::string& words) { front_end_.screen_text(words); }
    void say_reading_command(bool reading) { front_end_.reading_command(reading); }
    void say_typed_line(const std::string& line) { front_end_.typed_line(line); }
    void say_time_left(int seconds) {
        time_left_said_ = seconds;
        front_end_.time_left(seconds);
    }
    void say_time_threshold(int minutes_left) { front_end_.time_threshold(minutes_left); }
    // The time left said last on this screen (one game's), none before the first.
    std::optional<int> time_left_said() const { return time_left_said_; }
    void say_waiting_for_key(bool screen_asks) { front_end_.waiting_for_key(screen_asks); }

    // Where the next frame's text cursor goes: the input cursor while one is pinned, else the
    // game's cursor.
    CellPosition frame_cursor() const;
    // The command reader pins the input cursor to the cell after the typed text, so that a
    // front end with a text cursor shows it there rather than where the countdown left it. It
    // moves up with the text when a line break scrolls the screen.
    void pin_input_cursor();
    void unpin_input_cursor();

  private:
    void end_if_closed();
    // The rows of page 0 that differ from the last frame pushed (all of them before the first).
    std::uint32_t rows_changed_since_last_frame() const;
    // Pushes page 0 if it or the cursor differs from the last frame pushed, or if the game
    // waits until the frame is on screen.
    void push_frame(FrameWait wait);
    // In automatic presentation: pushes page 0 if it changed since the last frame, or, when a
    // frame went out less than a frame period ago, returns a shorter wait after which it can.
    int push_automatic_frame(int milliseconds);

    FrontEnd& front_end_;
    Clock& clock_;
    KeyboardInput keyboard_{&clock_};
    PageModel model_;
    std::string title_;
    Frame frame_;  // the last frame pushed: what the front end shows
    bool pushed_any_ = false;
    bool page_drawn_ = false;  // page 0 was drawn on since the last frame
    std::int64_t pushed_at_ms_ = 0;
    // The pinned cell, and the scroll count when it was pinned.
    std::optional<CellPosition> pinned_cursor_;
    std::uint64_t scrolls_when_pinned_ = 0;
    bool automatic_ = true;
    PassGrid pass_grid_;
    PassWakes pass_wakes_ = PassWakes::for_changes;
    std::optional<int> time_left_said_;
};

}  // namespace screen
