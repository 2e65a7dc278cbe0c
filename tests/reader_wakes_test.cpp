// The command reader sleeps through the passes that can change nothing. Whole games played both
// ways, on a front end whose idle ends at the player's keys, closes, pauses and clock changes,
// hold it to the loop that wakes for every pass: the same frames, cursors and words at the same
// moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/command_reader.h"
#include "game/start_up.h"
#include "game/turn_loop.h"
#include "game_screens.h"
#include "recording_keeper.h"
#include "screen/char_screen.h"
#include "screen/key_codes.h"
#include "screen/manual_clock.h"
#include "world/game_state.h"

namespace {

using ReaderWakes = screen::CharScreen::PassWakes;
using screen::ManualClock;

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kNoonMs = 12 * kHourMs;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// One thing the player, the system or the machine does, at a moment of the pacing clock.
struct Act {
    enum class Kind { key, pause, close, clock_set, stall };
    Kind kind = Kind::key;
    std::int64_t at = 0;
    screen::KeyEvent key;          // key
    std::int64_t until = 0;        // pause: the press that ends it; stall: the process runs again
    std::int64_t time_of_day = 0;  // clock_set: the system clock is set to this
};

// A player's script, written forwards: each act at the current moment, which `wait` moves on.
class Script {
  public:
    Script& wait(std::int64_t milliseconds) {
        now_ += milliseconds;
        return *this;
    }
    // A press now and its release `hold_ms` later.
    Script& tap(int code, std::string typed, std::int64_t hold_ms = 60) {
        add_key(now_, code, true, std::move(typed));
        add_key(now_ + hold_ms, code, false, {});
        return *this;
    }
    Script& tap(char c, std::int64_t hold_ms = 60) {
        return tap(static_cast<unsigned char>(c), std::string(1, c), hold_ms);
    }
    // Each character tapped, `gap_ms` after the one before.
    Script& type(const std::string& text, std::int64_t gap_ms, std::int64_t hold_ms = 60) {
        for (const char c : text) tap(c, hold_ms).wait(gap_ms);
        return *this;
    }
    // A command and Enter at a steady pace, then time for the reader to take every event.
    Script& command(const std::string& text, std::int64_t gap_ms = 90) {
        type(text + "\r", gap_ms);
        return wait(static_cast<std::int64_t>(text.size() + 1) * 2 * 34 + 400);
    }
    // The Pause key holds the game for `length_ms`, the key that ends it the window's own.
    Script& pause(std::int64_t length_ms) {
        acts_.push_back(
            {.kind = Act::Kind::pause, .at = now_, .key = {}, .until = now_ + length_ms});
        add_key(now_ + std::min<std::int64_t>(length_ms - 1, 80), screen::key_code::kPause, false,
                {});
        now_ += length_ms;
        return *this;
    }
    Script& set_clock(std::int64_t time_of_day_ms) {
        acts_.push_back({.kind = Act::Kind::clock_set,
                         .at = now_,
                         .key = {},
                         .until = 0,
                         .time_of_day = time_of_day_ms});
        return *this;
    }
    // The whole process stands still (Ctrl+Z, SIGSTOP, a starved CPU) for `length_ms`.
    Script& stall(std::int64_t length_ms) {
        acts_.push_back(
            {.kind = Act::Kind::stall, .at = now_, .key = {}, .until = now_ + length_ms});
        return *this;
    }
    // The script ends: the game is closed from outside.
    std::vector<Act> closed_after(std::int64_t milliseconds) {
        wait(milliseconds);
        acts_.push_back({.kind = Act::Kind::close, .at = now_, .key = {}});
        std::vector<Act> acts = acts_;
        std::stable_sort(acts.begin(), acts.end(),
                         [](const Act& a, const Act& b) { return a.at < b.at; });
        return acts;
    }
    std::int64_t now() const { return now_; }

  private:
    void add_key(std::int64_t at, int code, bool pressed, std::string typed) {
        acts_.push_back({.kind = Act::Kind::key,
                         .at = at,
                         .key = screen::KeyEvent{code, pressed, std::move(typed), at}});
    }

    std::int64_t now_ = 0;
    std::vector<Act> acts_;
};

// Everything the player saw and heard, with its moment: each frame with its cursor, each word.
struct Seen {
    std::int64_t at;
    std::string what;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A front end whose idle ends at the script's acts, as the real ones' do: at a key, a close, a
// change of the system clock, the end of a pause (which held the game since the Pause press),
// the end of a stall that outlasted the idle. Everything shown and said is recorded.
class ScriptedFrontEnd final : public screen::FrontEnd {
  public:
    ScriptedFrontEnd(ManualClock& clock, std::vector<Act> acts)
        : clock_(clock), acts_(std::move(acts)) {}

    void open(const std::string&, screen::KeyboardInput& keyboard) override {
        keyboard_ = &keyboard;
    }
    void set_title(const std::string&) override {}
    void set_icon(const screen::IconImage&) override {}
    void show(const screen::Frame& frame, screen::FrameWait wait) override {
        std::string what = "frame at " + std::to_string(frame.cursor.row) + "," +
                           std::to_string(frame.cursor.column) +
                           (wait == screen::FrameWait::until_on_screen ? " waited\n" : "\n");
        for (const std::string& row : screen::page_text(frame.cells)) what += row + "\n";
        record(what);
    }
    void screen_text(const std::string& words) override { record("screen_text " + words); }
    void reading_command(bool reading) override {
        record("reading_command " + std::to_string(reading));
    }
    void typed_line(const std::string& line) override { record("typed_line " + line); }
    void time_left(int seconds) override { record("time_left " + std::to_string(seconds)); }
    void time_threshold(int minutes) override {
        record("time_threshold " + std::to_string(minutes));
    }
    void waiting_for_key(bool asks) override { record("waiting_for_key " + std::to_string(asks)); }
    screen::CloseReason close_requested() const override { return close_reason_; }
    void request_close(screen::CloseReason reason) override {
        if (close_reason_ == screen::CloseReason::none) close_reason_ = reason;
    }
    bool idle_ends_at_key() const override { return true; }

    void idle(int milliseconds) override {
        ++idles;
        const std::int64_t end = milliseconds < 0 ? kNever : clock_.uptime_ms() + milliseconds;
        while (next_ < acts_.size() && acts_[next_].at <= end) {
            const Act& act = acts_[next_++];
            move_to(act.at);
            switch (act.kind) {
                case Act::Kind::key:
                    keyboard_->deliver(act.key);
                    return;
                case Act::Kind::close:
                    close_reason_ = screen::CloseReason::hung_up;
                    return;
                case Act::Kind::clock_set:
                    clock_.set_time_of_day_ms(act.time_of_day);
                    return;
                case Act::Kind::stall:
                    if (end < act.until) {  // the idle was to end while nothing ran
                        move_to(act.until);
                        return;
                    }
                    continue;  // over before the idle was: a sleep on a steady clock
                case Act::Kind::pause:
                    keyboard_->deliver({screen::key_code::kPause, true, {}, act.at});
                    // Releases still reach the queues meanwhile; the game stays held.
                    while (next_ < acts_.size() && acts_[next_].at < act.until) {
                        const Act& held = acts_[next_++];
                        move_to(held.at);
                        if (held.kind == Act::Kind::key) keyboard_->deliver(held.key);
                    }
                    move_to(act.until);
                    return;
            }
        }
        if (end == kNever) throw std::runtime_error("the game waits for ever: the script ran out");
        move_to(end);
    }

    std::vector<Seen> seen;
    std::uint64_t idles = 0;

  private:
    void move_to(std::int64_t at) {
        if (at > clock_.uptime_ms()) clock_.advance_ms(at - clock_.uptime_ms());
    }
    void record(std::string what) { seen.push_back({clock_.uptime_ms(), std::move(what)}); }

    ManualClock& clock_;
    std::vector<Act> acts_;
    std::size_t next_ = 0;
    screen::KeyboardInput* keyboard_ = nullptr;
    screen::CloseReason close_reason_ = screen::CloseReason::none;
};

struct Play {
    std::vector<Seen> seen;
    std::uint64_t idles = 0;
};

// One whole game from the prologue, the reader woken as `wakes` says.
Play play(const std::vector<Act>& acts, std::int64_t time_of_day_ms, ReaderWakes wakes) {
    ManualClock clock(time_of_day_ms);
    ScriptedFrontEnd front_end(clock, acts);
    Play played;
    {
        screen::CharScreen screen(front_end, clock);
        screen.set_pass_wakes(wakes);
        deepvaults::GameState state;
        test_support::RecordingKeeper keeper;
        try {
            // start_game, but for the window's icon (which costs more than the rest of a
            // short play, and which no front end here shows), then the turns.
            screen.open_screen();
            screen.set_color(15, 0);
            screen.clear_screen();
            deepvaults::set_time_allowance(state);
            deepvaults::show_prologue(screen);
            deepvaults::start_countdown(state, screen);
            deepvaults::run_turn_loop(state, screen, keeper);
        } catch (const screen::ProgramEnd&) {
        }
    }
    played.seen = std::move(front_end.seen);
    played.idles = front_end.idles;
    return played;
}

// The first place where two records part, for the failure message.
std::string first_difference(const std::vector<Seen>& game, const std::vector<Seen>& every) {
    const std::size_t common = std::min(game.size(), every.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (game[i] == every[i]) continue;
        return "at record " + std::to_string(i) + ": woken for changes " +
               std::to_string(game[i].at) + " ms: " + game[i].what + "\nwoken every pass " +
               std::to_string(every[i].at) + " ms: " + every[i].what;
    }
    return "one record is a prefix of the other: " + std::to_string(game.size()) + " and " +
           std::to_string(every.size()) + " records";
}

// Plays the script both ways and requires the same records; returns the game's play.
Play expect_same_play(const std::vector<Act>& acts, std::int64_t time_of_day_ms,
                      const std::string& name) {
    const Play game = play(acts, time_of_day_ms, ReaderWakes::for_changes);
    const Play every = play(acts, time_of_day_ms, ReaderWakes::every_pass);
    EXPECT_TRUE(game.seen == every.seen) << name << "\n" << first_difference(game.seen, every.seen);
    return game;
}

// Past the prologue to the first prompt.
Script from_the_prompt() {
    Script script;
    script.wait(1000).tap(' ').wait(500);
    return script;
}

struct ScriptedPlay {
    const char* name;
    std::int64_t time_of_day_ms;
    std::vector<Act> acts;
};

std::vector<ScriptedPlay> scripted_plays() {
    std::vector<ScriptedPlay> plays;
    // The deadline the prologue's key at 1 s fixes, from noon.
    const std::int64_t deadline = kNoonMs + 1000 + 7200 * 1000;
    plays.push_back({"five minutes idle at the prompt", kNoonMs,
                     from_the_prompt().closed_after(5 * 60 * 1000)});
    {
        Script s = from_the_prompt();
        s.command("north", 400).command("go west", 120).type("look around", 45, 40);
        s.type("abcdefghijklmnopqrst", 8, 30).wait(300).type("\b\b\b\b\b", 35).wait(1500);
        s.type("qwertyuiopasdfghjklz", 3, 5).wait(200).type("\r", 10).wait(2500);
        s.type("e\bs\b\bw", 20, 100).wait(700).command("n", 15).command("", 200);
        plays.push_back(
            {"typing at several speeds, bursts, Backspace, Enter", kNoonMs, s.closed_after(3000)});
    }
    {
        Script s = from_the_prompt();
        s.command("help").wait(4200).tap('x').wait(1300).command("inventory").wait(2500);
        s.tap(' ').type("n", 50).wait(3000).type("\r", 50);
        plays.push_back({"a help screen between commands", kNoonMs, s.closed_after(2000)});
    }
    {
        Script s = from_the_prompt();
        s.type("no", 100).tap('r', 300).wait(40).pause(2500).type("th", 70);
        s.wait(500).pause(40).wait(300).pause(70).wait(333).pause(1).type("\r", 10);
        s.wait(1000).pause(20000).tap('s').wait(100);
        plays.push_back(
            {"Pause at the prompt, a key let go while paused", kNoonMs, s.closed_after(2000)});
    }
    {
        Script s = from_the_prompt();
        s.set_clock(deadline - 9'300).type("wes", 400).wait(15'000).tap('k');
        plays.push_back({"time running out at the prompt", kNoonMs, s.closed_after(1000)});
    }
    {
        Script s = from_the_prompt();
        s.command("help").wait(1000).set_clock(deadline + 5000).wait(2000).tap('x').wait(1500);
        s.tap('k');
        plays.push_back({"time running out on a help screen", kNoonMs, s.closed_after(1000)});
    }
    {
        Script s = from_the_prompt();
        s.wait(12'000).type("abc", 150).wait(9000).command("s");
        plays.push_back(
            {"local midnight at the prompt", 24 * kHourMs - 15'000, s.closed_after(3000)});
    }
    {
        Script s = from_the_prompt();
        s.set_clock(kNoonMs - kHourMs).wait(2000).set_clock(kNoonMs + kHourMs).wait(1500);
        s.type("e", 10).set_clock(kNoonMs + kHourMs + 350).wait(2000);
        plays.push_back(
            {"the system clock set back and forth at the prompt", kNoonMs, s.closed_after(2000)});
    }
    {
        Script s = from_the_prompt();
        for (const std::string& move : test_support::walk_commands(1, 70)) s.command(move, 30);
        s.wait(2500).type("use orb", 100).wait(1800).type("\b\b\b", 60).wait(4000);
        s.type(std::string(70, 'z'), 12).wait(5000);
        plays.push_back({"the altar room's prompt on row 29", kNoonMs, s.closed_after(2000)});
    }
    return plays;
}

TEST(ReaderWakes, ScriptedPlaysShowTheSameFramesAndWordsAtTheSameMoments) {
    for (const ScriptedPlay& scripted : scripted_plays()) {
        SCOPED_TRACE(scripted.name);
        const Play game = expect_same_play(scripted.acts, scripted.time_of_day_ms, scripted.name);
        EXPECT_GT(game.seen.size(), 10u);
    }
}

// At the prompt the reader wakes once a second, for the countdown, where it woke for every pass.
TEST(ReaderWakes, AtThePromptTheReaderWakesOnceASecond) {
    const auto idles_in_a_minute_more = [](ReaderWakes wakes) {
        return play(from_the_prompt().closed_after(120'000), kNoonMs, wakes).idles -
               play(from_the_prompt().closed_after(60'000), kNoonMs, wakes).idles;
    };
    EXPECT_EQ(idles_in_a_minute_more(ReaderWakes::for_changes), 60u);
    EXPECT_EQ(idles_in_a_minute_more(ReaderWakes::every_pass), 1800u);
}

// A few thousand short games of random keys, speeds, commands, help screens, pauses and clock
// changes, from random times of day.
Script random_script(std::mt19937& random) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char* const kWords[] = {"n",         "s",    "e", "w",        "help",
                                         "inventory", "look", "x", "go north", "examine lantern",
                                         "talk",      "qzj"};
    static const std::int64_t kGaps[] = {3, 15, 34, 50, 90, 200, 450};
    Script s;
    s.wait(pick(100, 1500)).tap(' ', pick(5, 200)).wait(pick(0, 700));
    const int acts = pick(4, 12);
    for (int act = 0; act < acts; ++act) {
        switch (pick(0, 9)) {
            case 0:
            case 1:
                s.type(kWords[pick(0, 11)], kGaps[pick(0, 6)], pick(5, 150));
                break;
            case 2:
                s.type(std::string(20, static_cast<char>('a' + pick(0, 25))), pick(2, 12), 8);
                break;
            case 3:
                s.type(pick(0, 1) ? "\r" : "\b", pick(5, 80), pick(5, 120));
                break;
            case 4:
                s.tap(pick(0, 1) ? '\t' : '7').tap(screen::key_code::kUp, std::string("\0H", 2));
                break;
            case 5:
                s.pause(pick(1, 3000));
                break;
            case 6:
                s.set_clock(pick(0, 1) ? kNoonMs + pick(-7200, 7200) * 1000LL
                                       : 24 * kHourMs - pick(1, 4000));
                break;
            default:
                break;
        }
        s.wait(pick(0, 2500));
    }
    return s;
}

TEST(ReaderWakes, RandomPlaysShowTheSameFramesAndWordsAtTheSameMoments) {
    // Held well inside the test's time limit on two cores, under the sanitizers too.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int kPlays = 200;
#else
    constexpr int kPlays = 2000;
#endif
    std::mt19937 random(41);
    int differing = 0;
    for (int play_number = 0; play_number < kPlays; ++play_number) {
        const std::int64_t time_of_day =
            play_number % 5 == 0
                ? 24 * kHourMs - std::uniform_int_distribution<int>(1, 9000)(random)
                : std::uniform_int_distribution<std::int64_t>(0, 24 * kHourMs - 1)(random);
        const std::vector<Act> acts = random_script(random).closed_after(1000);
        const Play game = play(acts, time_of_day, ReaderWakes::for_changes);
        const Play every = play(acts, time_of_day, ReaderWakes::every_pass);
        if (game.seen == every.seen) continue;
        if (++differing <= 3) {
            ADD_FAILURE() << "play " << play_number << " from " << time_of_day << " ms\n"
                          << first_difference(game.seen, every.seen);
        }
    }
    EXPECT_EQ(differing, 0) << "of " << kPlays << " random plays";
}

// A stall of the whole process (Ctrl+Z, SIGSTOP, a starved CPU) longer than 32 ms starts the
// every-pass loop's grid afresh where it ends. The sleeping loop starts afresh only when the pass
// it slept for comes that late; a stall over before it leaves its grid as it was, a fraction of
// a period off the other's. Each change then shows on its own loop's grid: every record the same
// in the same order, each within a period of the other's moment. (Keys come at whole seconds,
// well away from the countdown's changes, so that no echo falls into the frame of a second.)
TEST(ReaderWakes, AfterAStallTheSameFramesAndWordsInTheSameOrderWithinAPeriod) {
    Script s = from_the_prompt();
    s.wait(500).stall(3000).wait(4000).tap('n').wait(1000).tap('o').wait(200).stall(50);
    s.wait(800).tap('r').wait(300).stall(140).wait(700).tap('t').wait(1000).stall(700);
    s.wait(300).tap('h').wait(1000).stall(33).wait(967).tap('\b').wait(1000).tap('\r');
    const std::vector<Act> acts = s.closed_after(5000);
    const Play game = play(acts, kNoonMs, ReaderWakes::for_changes);
    const Play every = play(acts, kNoonMs, ReaderWakes::every_pass);
    ASSERT_EQ(game.seen.size(), every.seen.size()) << first_difference(game.seen, every.seen);
    bool grids_apart = false;
    for (std::size_t i = 0; i < game.seen.size(); ++i) {
        EXPECT_EQ(game.seen[i].what, every.seen[i].what) << "record " << i;
        EXPECT_LE(std::abs(game.seen[i].at - every.seen[i].at), 34) << "record " << i;
        grids_apart = grids_apart || game.seen[i].at != every.seen[i].at;
    }
    EXPECT_TRUE(grids_apart) << "no stall moved the every-pass loop's grid: the test tests nothing";
}

}  // namespace
