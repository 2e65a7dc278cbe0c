#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "screen/clock.h"
#include "screen/display_backend.h"
#include "screen/key_queues.h"
#include "screen/number_format.h"  // format_number_field belongs to the service too
#include "screen/page_model.h"

namespace screen {

// Thrown to end the program: by `end_with_prompt`, or when the window was closed while the
// game waited. The entry point catches it and returns the status.
struct ProgramEnd {
    int exit_status = 0;
};

// The character-screen service the whole game draws and reads through. One game thread calls
// it; the backend's thread only takes frames and delivers keys.
class CharScreen final : public FrameSource {
  public:
    CharScreen(DisplayBackend& backend, Clock& clock);
    // The backend's thread must stop reading this screen before it is gone.
    ~CharScreen() override { backend_.close(); }
    CharScreen(const CharScreen&) = delete;
    CharScreen& operator=(const CharScreen&) = delete;

    // Output.
    void open_screen();
    void set_window_title(std::string_view title);
    void set_window_icon();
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
    void wait_key();
    void limit_rate(double passes_per_second);
    double clock_seconds(double precision);
    [[noreturn]] void end_with_prompt();

    // A short sleep for the game's polling waits; ends the program if the window was closed.
    // While the player has paused the game, it returns only when the pause ends.
    void pause_ms(int milliseconds);
    Clock& clock() { return clock_; }
    KeyboardInput& keyboard() { return keyboard_; }
    bool automatic_presentation() const { return automatic_; }

    // For tests and the reader's benchmark: the pages as drawn so far (game thread only).
    const PageModel& model() const { return model_; }

    bool copy_page0_if_changed(Picture& out, std::uint64_t& version) override;

  private:
    // Runs one drawing step on the model while the backend cannot read page 0.
    template <typename Step>
    void draw(Step&& step);
    void end_if_closed();

    DisplayBackend& backend_;
    Clock& clock_;
    KeyboardInput keyboard_;
    PageModel model_;
    std::mutex page_mutex_;  // guards model_'s page 0 and page_version_
    std::uint64_t page_version_ = 1;
    bool automatic_ = true;
    bool pacing_started_ = false;
    double pacing_reference_ms_ = 0;
};

}  // namespace screen
