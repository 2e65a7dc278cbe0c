// Feeds the terminal decoder arbitrary bytes, as a hostile terminal or a paste could send them.
// The first byte says whether a cursor report is awaited, whether the terminal speaks an 8-bit
// codeset, and how the rest is cut into reads;
// the inputs must be the same however it is cut, what the decoder keeps stays within its bound,
// and every input it makes is one the front ends can take.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_decoder.h"

namespace {

using curses_io::Input;
using curses_io::SpecialKey;
using curses_io::TerminalDecoder;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(const Input& input) {
    switch (input.kind) {
        case Input::Kind::Character:
            if (input.value < 0 || input.value > 0x10FFFF) fail("a character out of Unicode");
            if (input.value >= 0xD800 && input.value <= 0xDFFF) fail("a surrogate");
            break;
        case Input::Kind::Key:
            if (input.key == SpecialKey::Function) {
                if (input.value < 1 || input.value > 12) fail("a function key out of F1-F12");
            } else if (input.value != 0 || static_cast<int>(input.key) < 0 ||
                       input.key > SpecialKey::KeypadCenter) {
                fail("a key out of its table");
            }
            break;
        case Input::Kind::CursorReport:
            if (input.row < 0 || input.column < 0) fail("a report of a negative place");
            break;
        case Input::Kind::Ignored:
            break;
        default:
            fail("an input of no kind");
    }
}

std::vector<Input> decode(std::string_view bytes, bool awaited, bool single_bytes,
                          std::size_t piece) {
    TerminalDecoder decoder;
    decoder.await_cursor_report(awaited);
    decoder.read_single_bytes(single_bytes);
    std::vector<Input> inputs;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.feed(bytes.substr(at, piece), inputs);
        if (decoder.pending_bytes() > TerminalDecoder::kLongestSequence)
            fail("more kept than any sequence needs");
    }
    decoder.time_out(inputs);
    if (decoder.pending()) fail("still half read after the time is up");
    return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool awaited = (data[0] & 0x80) != 0;
    const bool single_bytes = (data[0] & 0x40) != 0;
    const std::size_t piece = (data[0] & 0x3F) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<Input> whole = decode(bytes, awaited, single_bytes, bytes.size() + 1);
    for (const Input& input : whole) check(input);
    if (decode(bytes, awaited, single_bytes, piece) != whole)
        fail("cut into reads, the bytes decode otherwise");
    if (whole.size() > bytes.size() + 1) fail("more inputs than bytes");
    return 0;
}
