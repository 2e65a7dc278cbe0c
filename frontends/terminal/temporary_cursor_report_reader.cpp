/*
 * Waits a bounded time for a cursor position report on a raw descriptor, gathering bytes until one
 * is whole. The returned callable polls, reads, and searches its buffer again after each chunk;
 * then it pushes the bytes around the report back into ncurses' input queue, so that later reads
 * through ncurses find them.
 */
#include "frontends/terminal/temporary_cursor_report_reader.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace curses_io::terminal_encoding {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// More than any burst of early typing; what floods past it waits for the game.
constexpr std::size_t kMostBytesRead = 256;

// Digits from `at`, at most four (no screen is 10000 cells tall): their value, `at` past them.
std::optional<int> number_at(const std::string& bytes, std::size_t& at) {
    int value = 0;
    const std::size_t first = at;
    // The cap keeps the value at 9999 or less; a fifth digit stays at `at` and fails the caller's
    // test for ";" or "R".
    while (at < bytes.size() && at - first < 4 && bytes[at] >= '0' && bytes[at] <= '9')
        value = value * 10 + (bytes[at++] - '0');
    if (at == first) return std::nullopt;
    return value;
}

}  // namespace

std::optional<CursorPosition> temporary_report_in(const std::string& bytes, std::size_t& start) {
    // A failed candidate resumes one byte past its start: in "\x1b[A\x1b[5;3R" the arrow fails and
    // the report is found at 3.
    for (start = bytes.find("\x1b["); start != std::string::npos;
         start = bytes.find("\x1b[", start + 1)) {
        std::size_t at = start + 2;
        const std::optional<int> row = number_at(bytes, at);
        if (!row || at >= bytes.size() || bytes[at++] != ';') continue;
        const std::optional<int> column = number_at(bytes, at);
        if (column && at < bytes.size() && bytes[at] == 'R') return CursorPosition{*row, *column};
    }
    return std::nullopt;
}

CursorReportWait temporary_cursor_report_reader(int fd) {
    return [fd](milliseconds wait) -> std::optional<CursorPosition> {
        // Fixed once, so that neither signals nor a trickle of bytes prolongs the wait.
        const auto deadline = steady_clock::now() + wait;
        std::string bytes;
        std::optional<CursorPosition> report;
        std::size_t start = 0;
        while (!report && bytes.size() < kMostBytesRead) {
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0) break;
            pollfd input{fd, POLLIN, 0};
            const int ready = ::poll(&input, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (input.revents & POLLIN) == 0) break;
            char chunk[64];
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(count));
            // The whole buffer is searched, since a report may be split between reads.
            report = temporary_report_in(bytes, start);
        }
        // The rest is the player's, handed back in order (ungetch pushes to the front).
        std::string kept = report ? bytes.substr(0, start) : bytes;
        if (report) {
            // Only digits and ";" stand between `start` and the report's "R". With "ab\x1b[5;3Rc",
            // `start` is 2 and `end` 8, which keeps "abc".
            const std::size_t end = bytes.find('R', start) + 1;
            kept += bytes.substr(end);
        }
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            ungetch(static_cast<unsigned char>(*it));
        return report;
    };
}

}  // namespace curses_io::terminal_encoding
