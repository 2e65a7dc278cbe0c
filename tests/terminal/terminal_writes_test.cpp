// Each frame reaches the terminal in one write(2) (a terminal that reads), ending with the
// cursor where the typed text ends. A terminal screen reader reads the terminal between the pieces
// of a frame written in several: it sees the cursor jump to a row and reads that row, or reads half
// a new room. The game runs under strace in a tmux pane, which shows every write to the terminal as
// it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pane_waits.h"
#include "screen_checks.h"
#include "terminal_game.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using terminal_test::game_area;
using terminal_test::PaneText;
using terminal_test::show;
using terminal_test::TmuxSession;
using terminal_test::wait_for;

// The writes to the terminal (whichever descriptor holds it) that strace logged with -y -xx,
// each as its bytes.
std::vector<std::string> writes_to_the_terminal(const std::string& log_path) {
    std::vector<std::string> writes;
    std::ifstream in(log_path);
    // -xx writes the descriptor's path in hexadecimal too: "</dev/pts/".
    constexpr char kTerminalDevice[] = "<\\x2f\\x64\\x65\\x76\\x2f\\x70\\x74\\x73\\x2f";
    for (std::string line; std::getline(in, line);) {
        const std::size_t device = line.find(kTerminalDevice);
        const std::size_t opening = line.find(">, \"");
        if (!line.starts_with("write(") || device == std::string::npos ||
            opening == std::string::npos || device > opening)
            continue;
        std::string bytes;
        std::size_t at = opening + 4;
        while (at + 3 < line.size() && line.compare(at, 2, "\\x") == 0) {
            bytes += static_cast<char>(std::stoi(line.substr(at + 2, 2), nullptr, 16));
            at += 4;
        }
        writes.push_back(bytes);
    }
    return writes;
}

// Where the cursor stands (1-based row and column) once a terminal has taken a write, from
// where it stood before.
struct Cursor {
    int row = 0;
    int column = 0;

    friend bool operator==(const Cursor&, const Cursor&) = default;
};

Cursor follow_the_cursor(Cursor end, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            std::size_t last = at + 2;
            while (last < bytes.size() && static_cast<unsigned char>(bytes[last]) < 0x40) ++last;
            if (last == bytes.size()) return {};  // a cut escape sequence: nowhere
            const std::string parameters = bytes.substr(at + 2, last - at - 2);
            std::vector<int> numbers;
            std::istringstream in(parameters);
            for (std::string number; std::getline(in, number, ';');)
                numbers.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            const auto number = [&](std::size_t index) {
                return index < numbers.size() && numbers[index] > 0 ? numbers[index] : 1;
            };
            switch (bytes[last]) {
                case 'H':
                case 'f':
                    end.row = number(0);
                    end.column = number(1);
                    break;
                case 'd':
                    end.row = number(0);
                    break;
                case 'G':
                case '`':
                    end.column = number(0);
                    break;
                case 'A':
                    end.row -= number(0);
                    break;
                case 'B':
                    end.row += number(0);
                    break;
                case 'C':
                    end.column += number(0);
                    break;
                case 'D':
                    end.column -= number(0);
                    break;
                default:
                    break;  // colours, erasing, scrolling: the cursor stays
            }
            at = last + 1;
            continue;
        }
        if (byte == 0x1b) {  // ESC ( B and the like, or a single-character escape
            if (at + 1 < bytes.size() && bytes[at + 1] == 'M') --end.row;
            at += at + 1 < bytes.size() && (bytes[at + 1] == '(' || bytes[at + 1] == ')') ? 3 : 2;
            continue;
        }
        if (byte == '\r') {
            end.column = 1;
        } else if (byte == '\b') {
            --end.column;
        } else if (byte == '\n') {
            ++end.row;
        } else if (byte >= 0x20 && byte != 0x7f && (byte & 0xC0) != 0x80) {
            ++end.column;  // a character's first byte: one cell
        }
        ++at;
    }
    return end;
}

std::string escaped(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1b') {
            text += "\\e";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            text += "\\x" + std::to_string(static_cast<int>(c));
        } else {
            text += c;
        }
    }
    return text;
}

// The 1-based row of the pane that reads `text` exactly.
int row_reading(const PaneText& pane, const std::string& text) {
    for (std::size_t row = 0; row < pane.size(); ++row) {
        if (play::padded(text) == pane[row].substr(0, 80)) return static_cast<int>(row) + 1;
    }
    return 0;
}

bool countdown_moved_on(TmuxSession& session, PaneText& pane) {
    const std::string before = play::countdown(game_area(pane));
    return wait_for(
        session,
        [&](const PaneText& now) {
            const std::string shown = play::countdown(game_area(now));
            return !shown.empty() && shown != before;
        },
        pane, 3s);
}

TEST(TerminalWrites, EachFrameInOneWriteEndingWhereTheTypedTextEnds) {
    char pattern[] = "/tmp/deepvaults-writes-XXXXXX";
    const int descriptor = mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    const std::string log = pattern;
    TmuxSession session(80, 30,
                        "exec strace -qq -y -e trace=write -e signal=none -s 100000 -xx -o " +
                            terminal_test::shell_quoted(log) + " " + terminal_test::game_command());
    PaneText pane;
    ASSERT_TRUE(terminal_test::begin(session, pane)) << show(pane);
    const int room_1_prompt = row_reading(pane, "> ");
    ASSERT_GT(room_1_prompt, 0) << show(pane);
    const std::size_t written_before = writes_to_the_terminal(log).size();

    // The countdown ticks at the empty prompt, then with a letter typed; then the next room.
    ASSERT_TRUE(countdown_moved_on(session, pane)) << show(pane);
    session.type("n");
    ASSERT_TRUE(wait_for(
        session, [](const PaneText& now) { return play::any_row_is(game_area(now), "> N"); }, pane))
        << show(pane);
    ASSERT_TRUE(countdown_moved_on(session, pane)) << show(pane);
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for(
        session,
        [](const PaneText& now) {
            return play::shows_room(game_area(now), "Twisting Passageway") &&
                   play::at_empty_prompt(game_area(now));
        },
        pane))
        << show(pane);
    const int room_2_prompt = row_reading(pane, "> ");
    ASSERT_GT(room_2_prompt, 0) << show(pane);
    ASSERT_TRUE(countdown_moved_on(session, pane)) << show(pane);
    session.kill_server();

    const std::vector<std::string> writes = writes_to_the_terminal(log);
    std::remove(log.c_str());
    ASSERT_GT(writes.size(), written_before + 4);
    // Every frame ends with the cursor after the typed text, on the prompt's row: a frame in
    // pieces leaves it elsewhere in between (where a cursor move was sent alone, or wherever
    // a full buffer was sent).
    const std::vector<Cursor> typing_ends = {
        {room_1_prompt, 3}, {room_1_prompt, 4}, {room_2_prompt, 3}};
    Cursor cursor{room_1_prompt, 3};
    bool room_2_seen = false;
    for (std::size_t index = written_before; index < writes.size(); ++index) {
        const std::string& bytes = writes[index];
        // The end: the game gives the terminal back as the server goes.
        if (bytes.find("\x1b[?1049l") != std::string::npos) break;
        cursor = follow_the_cursor(cursor, bytes);
        EXPECT_NE(std::find(typing_ends.begin(), typing_ends.end(), cursor), typing_ends.end())
            << "write " << index << " leaves the cursor at row " << cursor.row << ", column "
            << cursor.column << ": " << escaped(bytes);
        if (bytes.find("Twisting Passageway") != std::string::npos) room_2_seen = true;
    }
    EXPECT_TRUE(room_2_seen) << "no write holds the next room's name";
}

}  // namespace
