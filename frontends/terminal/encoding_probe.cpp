/*
 * Finds out how the terminal draws non-ASCII characters by writing a short probe, reading back the
 * cursor's column and blanking the row again. The settling step runs the whole sequence and passes
 * the column, the locale asked for and its codeset to the choice of glyphs, which it then applies.
 * Writing and waiting come in as functions, and the writer for a file descriptor is built here.
 */
#include "frontends/terminal/encoding_probe.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace terminal::terminal_encoding {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as waiting without limit.
milliseconds left_until(steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    return left.count() > 0 ? left : milliseconds(0);
}

// The codeset of the locale `asked`, or "" where the system lacks it.
std::string codeset_of(const std::string& asked) {
    const locale_t loaded = newlocale(LC_CTYPE_MASK, asked.c_str(), nullptr);
    if (loaded == nullptr) return {};
    // Copied into a string before the locale is freed, since the returned pointer may not outlive
    // it.
    std::string codeset = nl_langinfo_l(CODESET, loaded);
    freelocale(loaded);
    return codeset;
}

}  // namespace

std::optional<int> probe_column(const TerminalWrite& write, const CursorReportWait& wait) {
    // Writing and waiting share this deadline: if the write takes 200 of the 500 ms, 300 are left
    // for the answer.
    const auto deadline = steady_clock::now() + kProbeWait;
    std::optional<int> column;
    if (write(kProbe, left_until(deadline))) {
        const std::optional<CursorPosition> report = wait(left_until(deadline));
        if (report) column = report->column;
    }
    // Blanked whatever came back: the "ª" must not stay on the screen.
    write(kProbeErased, kProbeWait);
    return column;
}

TerminalWrite probe_writer(int fd) {
    return [fd](std::string_view bytes, milliseconds wait) {
        if (::tcgetpgrp(fd) != ::getpgrp()) return false;
        const auto deadline = steady_clock::now() + wait;
        while (!bytes.empty()) {
            pollfd output{fd, POLLOUT, 0};
            const int ready = ::poll(&output, 1, static_cast<int>(left_until(deadline).count()));
            // A signal only restarts the wait, with the time left recomputed from the fixed
            // deadline.
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (output.revents & POLLOUT) == 0) return false;
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            // A write may take only part of the bytes; the rest goes round again.
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    };
}

Glyphs settle(const TerminalWrite& write, const CursorReportWait& wait) {
    const std::string asked = locale_asked_for();
    return apply(glyphs_for(probe_column(write, wait), asked, codeset_of(asked)));
}

}  // namespace terminal::terminal_encoding
