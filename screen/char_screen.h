#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "screen/clock.h"
#include "screen/front_end.h"
#include "screen/key_queues.h"
#include "screen/number_format.h"  // format_number_field belongs to the service too
#include "screen/page_model.h"

namespace screen {

// How often the game's key waits look at the typed-key queue: a key still shows within a frame.
inline constexpr int kKeyPollMs = 10;

// Thrown to end the program: by `end_with_prompt`, or when the player closed the game while it
// waited. Every ending is a normal one: the entry point catches it and returns 0.
struct ProgramEnd {};

// The character-screen service the whole game draws and reads through. One game thread calls
// it; a front end's own thread may only take frames and deliver keys.
class CharScreen final : public PageSource {
  public:
    CharScreen(FrontEnd& front_end, Clock& clock);
    // The front end must stop reading this screen before it is gone.
    ~CharScreen() override { front_end_.close(); }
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
    void discard_typed_keys() { keyboard_.discard_typed_keys(); }
    void wait_key();
    void limit_rate(double passes_per_second);
    double clock_seconds(double precision);
    // The local date (days since 1970-01-01) with clock_seconds of the same moment.
    struct DateAndSeconds {
        std::int64_t day;
        double seconds;
    };
    DateAndSeconds date_and_clock_seconds(double precision);
    [[noreturn]] void end_with_prompt();

    // Lets about this much time pass: every wait of the game goes through here, and so through
    // the front end. Ends the program if the player closed the game meanwhile.
    void idle(int milliseconds);
    KeyboardInput& keyboard() { return keyboard_; }
    bool automatic_presentation() const { return automatic_; }

    // For tests and the reader's benchmark: the pages as drawn so far (game thread only).
    const PageModel& model() const { return model_; }

    bool copy_page0_if_changed(CellPage& out, std::uint64_t& version) override;
    CellPosition cursor_position() override;
    // The command reader pins the input cursor to the cell after the typed text, so that a
    // front end with a text cursor shows it there rather than where the countdown left it.
    void pin_input_cursor();
    void unpin_input_cursor();

  private:
    // Runs one drawing step on page 0 while no front end thread can read it.
    template <typename Step>
    void draw(Step&& step);
    void end_if_closed();

    FrontEnd& front_end_;
    Clock& clock_;
    KeyboardInput keyboard_;
    PageModel model_;
    std::string title_;
    std::mutex page_mutex_;  // guards model_'s page 0 and page_version_
    std::uint64_t page_version_ = 1;
    std::uint64_t version_taken_ = 0;   // the page a front end last took a frame of
    std::uint64_t version_wanted_ = 0;  // the page the front end was last asked to show
    // Guarded by page_mutex_: the pinned cell, and the scroll count when it was pinned, so that
    // it moves up with the text when a line break scrolls the screen.
    std::optional<CellPosition> pinned_cursor_;
    std::uint64_t scrolls_when_pinned_ = 0;
    bool automatic_ = true;
    bool pacing_started_ = false;
    double pacing_reference_ms_ = 0;
};

}  // namespace screen
