#include "game/command_reader.h"

#include <optional>

#include "game/countdown.h"
#include "game/game_over.h"
#include "game/typed_line.h"
#include "screen/char_screen.h"
#include "world/game_state.h"
#include "world/time_thresholds.h"

namespace deepvaults {

namespace {

constexpr double kPassesPerSecond = 30;
constexpr int kCountdownRow = 2;
constexpr int kCountdownColumn = 32;

void empty_both_queues(screen::CharScreen& screen) {
    for (;;) {
        const int event = screen.next_key_hit();
        // Two typed keys are taken for each key hit, and the loop ends only in a round that finds
        // no hit and an empty second read.
        screen.read_key();
        const bool typed_empty = screen.read_key().empty();
        if (event == 0 && typed_empty) return;
    }
}

// Tells the front ends what changed in words: the typed line, and the time left once a second,
// with a threshold it reached since it was last said (also while no command was read: the
// help screen may stay up for minutes).
void tell_changes(screen::CharScreen& screen, ReaderLine& line, double remaining) {
    if (!line.told_anything || line.typed != line.typed_told) {
        screen.say_typed_line(line.typed);
        line.typed_told = line.typed;
    }
    const int seconds = whole_seconds_left(remaining);
    if (!line.told_anything || seconds != line.seconds_told) {
        const std::optional<int> said_before = screen.time_left_said();
        screen.say_time_left(seconds);
        line.seconds_told = seconds;
        const int threshold = said_before ? threshold_reached(*said_before, seconds) : 0;
        if (threshold != 0) screen.say_time_threshold(threshold);
    }
    line.told_anything = true;
}

}  // namespace

bool reader_pass_changes(const GameState& state, const ReaderLine& line,
                         const screen::Clock::LocalTime& at) {
    if (!line.told_anything || line.typed != line.typed_drawn) return true;
    const double remaining = remaining_seconds_at(state, at);
    return remaining <= 0 || countdown_whole_seconds(remaining) != line.countdown_drawn ||
           whole_seconds_left(remaining) != line.seconds_told;
}

int run_reader_pass(const GameState& state, screen::CharScreen& screen, ReaderLine& line) {
    screen.copy_page(1, 0);
    screen.locate(line.saved_row, line.saved_column);
    screen.print_text(line.typed);
    line.typed_drawn = line.typed;
    screen.pin_input_cursor();  // a terminal's cursor follows the typing
    screen.new_line();
    const int code = screen.next_key_hit();
    apply_line_edit(line.typed, code);  // shows in the next pass: this one is drawn already

    const double remaining = remaining_seconds(state, screen);
    const std::string countdown = countdown_text(remaining);
    line.countdown_drawn = countdown_whole_seconds(remaining);
    screen.locate(kCountdownRow, kCountdownColumn);
    screen.print_line(countdown);
    tell_changes(screen, line, remaining);
    if (remaining <= 0) {
        screen.unpin_input_cursor();
        screen.say_reading_command(false);
        show_game_over(screen);
    }
    screen.show_frame();
    return code;
}

std::string read_command(const GameState& state, screen::CharScreen& screen) {
    ReaderLine line;
    line.saved_column = screen.cursor_column();
    line.saved_row = screen.cursor_row();
    screen.copy_page(0, 1);
    empty_both_queues(screen);
    screen.say_reading_command(true);

    // Between the passes that can change something the player sees or hears, the passes would
    // only repeat the last: they are not woken for.
    const auto pass_changes = [&](const screen::Clock::LocalTime& at) {
        return reader_pass_changes(state, line, at);
    };
    for (;;) {
        screen.limit_rate(kPassesPerSecond, pass_changes);
        if (line_edit_of(run_reader_pass(state, screen, line)).kind == LineEdit::Kind::end) {
            screen.unpin_input_cursor();
            screen.say_reading_command(false);
            screen.auto_present();
            return line.typed;
        }
    }
}

}  // namespace deepvaults
