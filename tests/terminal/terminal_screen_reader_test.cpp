// deepvaults-terminal --screen-reader, the line mode: plain lines that fill a 40-column terminal,
// the typed command echoed in place, nothing written while the player thinks, and the time
// left as a line at the thresholds and on Tab. The pane's output is taken byte for byte with
// tmux's pipe-pane; the time of day is faked with libfaketime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_time_of_day.h"
#include "pane_waits.h"
#include "terminal_game.h"
#include "text_rows.h"
#include "tmux_session.h"
#include "world/room_catalogue.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;
using test_support::any_row_contains;
using test_support::at_line_prompt_in;
using test_support::last_line;

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file for pipe-pane, removed when the test ends.
class OutputFile {
  public:
    OutputFile() {
        char pattern[] = "/tmp/deepvaults-output-XXXXXX";
        const int descriptor = mkstemp(pattern);
        if (descriptor >= 0) ::close(descriptor);
        path_ = pattern;
    }
    ~OutputFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string bytes() const { return file_bytes(path_); }

  private:
    std::string path_;
};

// Whether what the pane wrote after its first `offset` bytes holds `words` and ends with the
// prompt and the typing again.
bool said_since(const OutputFile& output, std::size_t offset, const std::string& words) {
    const std::string bytes = output.bytes();
    if (bytes.size() <= offset) return false;
    const std::string since = bytes.substr(offset);
    return since.find(words) != std::string::npos && since.ends_with("\r\n> N");
}

// The lines of `bytes` as written (each ending with "\r\n").
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    return lines;
}

// The words of `lines`, one space apart.
std::string joined(const std::vector<std::string>& lines) {
    std::string words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

TEST(TerminalLineMode, PlainLinesInFortyColumnsAndTheTypingEchoedInPlace) {
    TmuxSession session(
        40, 20,
        terminal_test::game_from_a_shell(terminal_test::game_command({}, {"--screen-reader"})));
    OutputFile output;
    session.pipe_output_to(output.path());
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return any_row_contains(now, "Will you conquer the depths"); },
        pane, 15s))
        << show(pane);
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return at_line_prompt_in(now, "Narrow Entrance Hall"); },
        pane))
        << show(pane);
    std::size_t before = output.bytes().size();
    session.type("no");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return last_line(now) == "> NO"; }, pane))
        << show(pane);
    session.send_keys({"BSpace"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return last_line(now) == "> N"; }, pane))
        << show(pane);
    // The echo is the letters as typed, in capitals, and Backspace rubs one out.
    EXPECT_EQ(output.bytes().substr(before), "NO\b \b");

    before = output.bytes().size();
    session.send_keys({"Tab"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return any_row_contains(now, "minutes"); }, pane))
        << show(pane);
    const std::string time_line = output.bytes().substr(before);
    EXPECT_TRUE(std::regex_match(
        time_line, std::regex("\r\n(120 minutes|119 minutes [0-9]+ seconds?) left\r\n> N")))
        << time_line;
    EXPECT_EQ(last_line(pane), "> N") << "the prompt again, the typing as it was";

    before = output.bytes().size();
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return at_line_prompt_in(now, "Twisting Passageway"); },
        pane))
        << show(pane);
    // Tab was no part of the command: the game went north.
    const std::string written = output.bytes();
    const std::vector<std::string> lines = lines_of(written.substr(before));
    ASSERT_GE(lines.size(), 4u) << written.substr(before);
    EXPECT_EQ(lines[0], "") << "Enter ends the typed line";
    EXPECT_EQ(lines[1], "") << "a blank line before the new screen";
    EXPECT_EQ(lines[2], "Twisting Passageway");
    const deepvaults::RoomEntry& room = deepvaults::room_entry(2);
    std::vector<std::string> description;
    for (int line = 0; line < room.line_count(); ++line)
        description.emplace_back(room.description[static_cast<std::size_t>(line)]);
    EXPECT_NE(joined(lines).find(joined(description)), std::string::npos)
        << "the description, its words in order: " << written.substr(before);
    // The description is one paragraph filling the 40 columns: no line of it breaks early where
    // the room table's 80-column rows did.
    for (std::size_t line = 3; line + 1 < lines.size() && !lines[line + 1].starts_with("Ways on");
         ++line) {
        const std::string next_word = lines[line + 1].substr(0, lines[line + 1].find(' '));
        EXPECT_GT(lines[line].size() + 1 + next_word.size(), 40u)
            << "\"" << lines[line] << "\" had room for \"" << next_word << "\"";
    }
    EXPECT_TRUE(written.ends_with("If you are stuck just type HELP.\r\n> "))
        << written.substr(before);

    // Plain text only: no escape sequence (so no cell screen, no colours, no cursor moves)
    // and no line wider than the terminal.
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    for (const std::string& line : lines_of(written)) {
        std::string shown;
        for (const char c : line) {
            if (c == '\b') {
                if (!shown.empty()) shown.pop_back();
            } else {
                shown += c;
            }
        }
        EXPECT_LE(shown.size(), 40u) << line;
    }

    // Ctrl+C: the shell gets its modes back.
    session.send_keys({"C-c"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return any_row_contains(now, "status 130"); }, pane))
        << show(pane);
    EXPECT_TRUE(any_row_contains(pane, "modes as before")) << show(pane);
}

// A Tab typed right after a letter (here in the same write) says the time after that letter's
// echo, in the order the keys were typed: the game takes one key event a pass, and the time is
// said when it takes the Tab.
TEST(TerminalLineMode, TabRightAfterALetterSaysTheTimeAfterItsEcho) {
    TmuxSession session(
        40, 20,
        terminal_test::game_from_a_shell(terminal_test::game_command({}, {"--screen-reader"})));
    OutputFile output;
    session.pipe_output_to(output.path());
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return any_row_contains(now, "Will you conquer the depths"); },
        pane, 15s))
        << show(pane);
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return at_line_prompt_in(now, "Narrow Entrance Hall"); },
        pane))
        << show(pane);
    session.type("loo");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return last_line(now) == "> LOO"; }, pane))
        << show(pane);
    const std::size_t before = output.bytes().size();
    session.type("k\t");
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) {
            return last_line(now) == "> LOOK" && any_row_contains(now, "left");
        },
        pane))
        << show(pane);
    const std::string written = output.bytes().substr(before);
    EXPECT_TRUE(std::regex_match(
        written, std::regex("K\r\n(120 minutes|119 minutes [0-9]+ seconds?) left\r\n> LOOK")))
        << written;
}

TEST(TerminalLineMode, WritesNothingWhileThePlayerThinksAndTheTimeOnlyAtAThreshold) {
    if (test_support::FakeTimeOfDay::library().empty()) GTEST_SKIP() << "libfaketime is missing";
    test_support::FakeTimeOfDay clock;
    TmuxSession session(
        80, 24,
        "exec " + terminal_test::game_command(terminal_test::clock_environment(clock),
                                              {"--screen-reader"}));
    PaneText pane;
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) { return any_row_contains(now, "Will you conquer the depths"); },
        pane, 15s))
        << show(pane);
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return at_line_prompt_in(now, "Narrow Entrance Hall"); },
        pane))
        << show(pane);

    OutputFile output;
    session.pipe_output_to(output.path());
    // The pipe runs once what a typed letter writes has come through it.
    session.type("n");
    ASSERT_TRUE(wait_for(
        session,
        [&](const PaneText& now) {
            return last_line(now) == "> N" && output.bytes().ends_with("N");
        },
        pane))
        << show(pane) << "piped: " << output.bytes();
    // Fifteen seconds of thinking by the time of day, then Tab: before the game's answer to it,
    // nothing was written.
    const std::size_t before = output.bytes().size();
    clock.jump_forward_seconds(15);
    session.send_keys({"Tab"});
    ASSERT_TRUE(wait_for(
        session, [&](const PaneText&) { return said_since(output, before, "119 minutes"); }, pane))
        << show(pane) << "piped: " << output.bytes().substr(before);
    EXPECT_TRUE(std::regex_match(
        output.bytes().substr(before),
        std::regex("\r\n119 minutes (([0-9]|[1-3][0-9]|4[0-5]) seconds? )?left\r\n> N")))
        << "written in 15 s at the prompt: " << output.bytes().substr(before);

    // An hour later by the time of day: 90 and 60 minutes are crossed at once, and the lower
    // is said, on a line of its own, the prompt and the typing again below it.
    const std::size_t before_the_hour = output.bytes().size();
    clock.jump_forward_hours(1);
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return any_row_contains(now, "60 minutes left"); },
        pane))
        << show(pane);
    // The seconds go on ticking: nothing more comes before Tab's answer.
    clock.jump_forward_seconds(15);
    session.send_keys({"Tab"});
    ASSERT_TRUE(wait_for(
        session, [&](const PaneText&) { return said_since(output, before_the_hour, "59 minutes"); },
        pane))
        << show(pane) << "piped: " << output.bytes().substr(before_the_hour);
    EXPECT_TRUE(std::regex_match(
        output.bytes().substr(before_the_hour),
        std::regex("\r\n60 minutes left\r\n> N\r\n59 minutes ([0-9]+ seconds? )?left\r\n> N")))
        << output.bytes().substr(before_the_hour);
    session.stop_piping();
}

}  // namespace
