// Drives a whole headless game from arbitrary bytes: every time the game idles, the next
// bytes become key presses and releases of any kind, or a move of the clock, small or large.
// After every step the game's invariants must hold; the game may end only through its own
// endings (or the window being closed when the bytes run out).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game_keeper.h"
#include "game/play.h"
#include "screen/char_screen.h"
#include "screen/headless_front_end.h"
#include "screen/manual_clock.h"
#include "world/game_state.h"

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// The keys the fuzzer can press: what the window's key mapping can produce.
constexpr int kKeyCodes[] = {
    'a', 'e',      'n',      's',      'w',      'q',    'h',    'i',    'x',    'N', 'E',
    'S', 'W',      'Q',      'H',      'I',      ' ',    '1',    '?',    8,      9,   13,
    27,  72 * 256, 75 * 256, 83 * 256, 59 * 256, 100001, 100003, 100005, 100007,
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

class FuzzedGame {
  public:
    FuzzedGame(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(size), clock_(initial_time_of_day(data, size)) {
        front_end_.set_kept_frames(1);
        front_end_.on_idle = [this] { step(); };
    }

    void play() {
        deepvaults::KeepNothing keeper;
        deepvaults::play_game(state_, screen_, keeper);
        check_final_screen();
    }

  private:
    static std::int64_t initial_time_of_day(const std::uint8_t* data, std::size_t size) {
        // The first byte picks the hour the game starts at, so midnight is crossed too.
        return size == 0 ? 0 : (data[0] % 24) * 3'600'000LL + 3'599'000LL;
    }

    std::uint8_t next_byte() { return position_ < size_ ? data_[position_++] : 0; }

    void step() {
        check_invariants();
        if (++idles_ > kMaxIdles) {
            front_end_.request_close();  // a bound on how long one input may keep the game busy
            return;
        }
        if (position_ >= size_) {
            front_end_.request_close();
            return;
        }
        const std::uint8_t action = next_byte();
        const std::uint8_t argument = next_byte();
        switch (action % 6) {
            case 0:
            case 1: {  // a press, and usually its release
                const int code = kKeyCodes[argument % std::size(kKeyCodes)];
                press(code);
                if (action & 0x80) screen_.keyboard().deliver(screen::KeyEvent{code, false, {}});
                break;
            }
            case 2:  // a lone release
                screen_.keyboard().deliver(
                    screen::KeyEvent{kKeyCodes[argument % std::size(kKeyCodes)], false, {}});
                break;
            case 3:  // nothing happens for a moment
                break;
            case 4:  // the clock runs on: up to about four hours
                clock_.advance_ms(static_cast<std::int64_t>(argument) * 60'000);
                break;
            case 5:  // a burst of typing
                for (int i = 0; i < argument % 40; ++i)
                    press(kKeyCodes[(argument + i) % std::size(kKeyCodes)]);
                break;
        }
    }

    void press(int code) {
        std::string typed;
        if (code < 256) {
            typed = std::string(1, static_cast<char>(code));
        } else if (code < 100000) {
            typed = std::string{'\0', static_cast<char>(code / 256)};
        }
        screen_.keyboard().deliver(screen::KeyEvent{code, true, typed});
    }

    void check_invariants() {
        if (state_.current_room < 1 || state_.current_room > 70) fail("current_room out of range");
        if (state_.lantern_held != 1 || state_.orb_held != 1) fail("an item was lost");
        if (screen_.keyboard().typed().size() > 15) fail("typed-key queue over 15");
        if (screen_.keyboard().hits().size() > 8191) fail("key-hit queue over 8191");
        if (clock_.local_time().ms_of_day < 0 || clock_.local_time().ms_of_day >= kDayMs)
            fail("clock");
        const int row = screen_.cursor_row();
        const int column = screen_.cursor_column();
        if (row < 1 || row > 30 || column < 1 || column > 80) fail("cursor off the screen");
        if (idles_ % kCellCheckEvery == 0) check_cells();
    }

    // Only white on black, and only the bytes the game prints.
    void check_cells() {
        for (const screen::Cell& cell : screen_.model().page(0)) {
            if ((cell.foreground != 15 && cell.foreground != 0) || cell.background != 0)
                fail("a colour the game never draws");
            if ((cell.byte < 32 || cell.byte > 126) && cell.byte != 0xA6)
                fail("a byte the game never prints");
        }
    }

    void check_final_screen() { check_cells(); }

    static constexpr int kMaxIdles = 200'000;
    static constexpr int kCellCheckEvery = 16;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 1;
    int idles_ = 0;
    screen::ManualClock clock_;
    screen::HeadlessFrontEnd front_end_{clock_};
    screen::CharScreen screen_{front_end_, clock_};
    deepvaults::GameState state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedGame(data, size).play();
    return 0;
}
