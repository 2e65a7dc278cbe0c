#include "frontends/terminal/terminal_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <limits>

#include "frontends/terminal/terminal_key_table.h"
#include "frontends/terminal/terminal_signals.h"

namespace terminal {

TerminalReader::Wake TerminalReader::wait(int most_ms, int output_descriptor) {
    if (input_left_) return {.to_read = true};
    pollfd watched[4] = {{descriptor_, POLLIN, 0},
                         {clock_watch_.descriptor(), POLLIN, 0},
                         {terminal_signals::signal_descriptor(), POLLIN, 0},
                         {output_descriptor, POLLOUT, 0}};
    const nfds_t count = output_descriptor >= 0 ? 4 : 3;
    const int ready = ::poll(watched, count, wait_ms(most_ms));
    Wake wake;
    if (ready > 0) {
        if (watched[2].revents != 0) terminal_signals::take_signal_wakes();
        if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // Whether or not SIGHUP came; the poll that would find it ready again and again is
            // never reached.
            terminal_signals::note_terminal_gone();
            wake.gone = true;
            return wake;
        }
        if (watched[1].revents != 0) clock_watch_.take();
        wake.output_ready = count == 4 && watched[3].revents != 0;
    }
    wake.to_read = (ready > 0 && (watched[0].revents & POLLIN) != 0) || holds_anything();
    return wake;
}

void TerminalReader::deliver_keys(screen::KeyboardInput* keyboard,
                                  const std::function<void(const screen::KeyEvent&)>& arriving) {
    input_left_ = read_inputs([&](const Input& input) {
        screen::KeyEvent press = translate_terminal_key(input);
        if (press.code == 0 || keyboard == nullptr) return;
        press.arrived_ms = keyboard->now_ms();
        arriving(press);
        keyboard->deliver(press);
        keyboard->deliver(screen::KeyEvent{press.code, false, {}, press.arrived_ms});
    });
    // The terminal is gone (its input ended, or a read failed with EIO): the game ends as on a
    // hang-up.
    if (lost_) terminal_signals::note_terminal_gone();
}

Input TerminalReader::next() {
    if (decoded_.empty()) read_chunk();
    if (decoded_.empty()) return {};
    const Input input = decoded_.front();
    decoded_.pop_front();
    return input;
}

bool TerminalReader::read_inputs(const std::function<void(const Input&)>& take) {
    for (int count = 0; count < kMostInputsPerRead; ++count) {
        const Input input = next();
        if (input.kind == Input::Kind::Nothing) return false;
        take(input);
    }
    return true;
}

std::optional<Input> TerminalReader::wait_for_cursor_report(std::chrono::milliseconds wait) {
    const Clock::time_point until = Clock::now() + wait;
    decoder_.await_cursor_report(true);
    std::optional<Input> report;
    std::size_t seen = 0;
    while (!lost_ && decoded_.size() <= static_cast<std::size_t>(kMostInputsPerRead)) {
        const auto found = std::find_if(
            decoded_.begin() + static_cast<std::ptrdiff_t>(seen), decoded_.end(),
            [](const Input& input) { return input.kind == Input::Kind::CursorReport; });
        if (found != decoded_.end()) {
            report = *found;
            decoded_.erase(found);
            break;
        }
        seen = decoded_.size();
        const Clock::time_point now = Clock::now();
        if (now >= until) break;
        // Only what comes is read: a report split on a slow connection is not given up after
        // the short wait that tells Escape from a sequence.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        pollfd input{descriptor_, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) read_chunk();
    }
    decoder_.await_cursor_report(false);
    return report;
}

void TerminalReader::read_chunk() {
    pollfd input{descriptor_, POLLIN, 0};
    char bytes[kChunkBytes];
    ssize_t count = -1;
    // Polled first: the descriptor stays blocking, as the shell that shares it expects.
    if (::poll(&input, 1, 0) > 0) {
        if ((input.revents & POLLIN) != 0) {
            count = ::read(descriptor_, bytes, sizeof bytes);
            if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) lost_ = true;
        } else if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            lost_ = true;
        }
    }
    scratch_.clear();
    if (count > 0) {
        const Clock::time_point now = Clock::now();
        last_bytes_ = now;
        // Fed byte by byte only to see where a sequence begins: its wait counts from there.
        for (ssize_t at = 0; at < count; ++at) {
            const bool was_pending = decoder_.pending();
            decoder_.feed({bytes + at, 1}, scratch_);
            if (!was_pending && decoder_.pending()) pending_since_ = now;
        }
    } else if (decoder_.pending() && Clock::now() >= deadline()) {
        decoder_.time_out(scratch_);
    }
    for (Input& input : scratch_) {
        if (single_bytes_ && input.kind == Input::Kind::Character && input.value >= 0x80) {
            const std::wint_t wide = std::btowc(input.value);
            if (wide == WEOF) {
                input = {Input::Kind::Ignored};
            } else {
                input.value = static_cast<int>(wide);
            }
        }
        decoded_.push_back(input);
    }
}

void TerminalReader::read_single_bytes(bool single) {
    single_bytes_ = single;
    decoder_.read_single_bytes(single);
}

TerminalReader::Clock::time_point TerminalReader::deadline() const {
    return (decoder_.pending_no_key() ? last_bytes_ : pending_since_) +
           std::chrono::milliseconds(kEscapeDelayMs);
}

int TerminalReader::wait_ms(int most_ms) const {
    if (!decoded_.empty()) return 0;
    if (!decoder_.pending()) return most_ms < 0 ? -1 : most_ms;  // -1: poll's no limit
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline() - Clock::now());
    // One millisecond more, so that the wait ends after the time is up, not just before.
    const int most = most_ms < 0 ? std::numeric_limits<int>::max() : most_ms;
    return std::clamp(static_cast<int>(left.count()) + 1, 0, most);
}

}  // namespace terminal
