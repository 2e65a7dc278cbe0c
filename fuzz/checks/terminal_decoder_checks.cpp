// The terminal decoder's rules, for its fuzz target and the replay of its corpus.
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "frontends/terminal/terminal_decoder.h"
#include "fuzz/checks/fuzz_checks.h"

namespace deepvaults::fuzz {

namespace {

using terminal::Input;
using terminal::SpecialKey;
using terminal::TerminalDecoder;

// Returns the first rule this one input breaks, or nullopt when it keeps them all; a kind outside
// the enumeration counts as broken too.
Finding check(const Input& input) {
    switch (input.kind) {
        case Input::Kind::Character:
            if (input.value < 0 || input.value > 0x10FFFF) return "a character out of Unicode";
            if (input.value >= 0xD800 && input.value <= 0xDFFF) return "a surrogate";
            break;
        case Input::Kind::Key:
            // Only a Function key carries a number in value. Every other key must leave it at 0
            // and lie between 0 and KeypadCenter, so a key added after KeypadCenter is reported
            // until this bound moves with it.
            if (input.key == SpecialKey::Function) {
                if (input.value < 1 || input.value > 12) return "a function key out of F1-F12";
            } else if (input.value != 0 || static_cast<int>(input.key) < 0 ||
                       input.key > SpecialKey::KeypadCenter) {
                return "a key out of its table";
            }
            break;
        case Input::Kind::CursorReport:
            if (input.row < 0 || input.column < 0) return "a report of a negative place";
            break;
        case Input::Kind::Ignored:
            break;
        default:
            return "an input of no kind";
    }
    return std::nullopt;
}

// The inputs of `bytes` fed in pieces of `piece` bytes, or the rule the decoder broke.
std::variant<std::vector<Input>, std::string> decode(std::string_view bytes, bool awaited,
                                                     bool single_bytes, std::size_t piece) {
    TerminalDecoder decoder;
    decoder.await_cursor_report(awaited);
    decoder.read_single_bytes(single_bytes);
    std::vector<Input> inputs;
    // A piece of 0 would never advance, so callers pass at least 1; substr shortens the last piece
    // to what is left.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.feed(bytes.substr(at, piece), inputs);
        // Tested after each feed, as later bytes could complete the sequence and hide the excess.
        if (decoder.pending_bytes() > TerminalDecoder::kLongestSequence)
            return "more kept than any sequence needs";
    }
    // Bytes that end in the middle of a sequence are settled here, into the same list, and nothing
    // may stay pending afterwards.
    decoder.time_out(inputs);
    if (decoder.pending()) return "still half read after the time is up";
    return inputs;
}

}  // namespace

Finding check_terminal_input(std::string_view input) {
    if (input.empty()) return std::nullopt;
    const auto mode = static_cast<unsigned char>(input.front());
    const bool awaited = (mode & 0x80) != 0;
    const bool single_bytes = (mode & 0x40) != 0;
    // The low six bits give 1 to 64 bytes a read: a mode of 0xC3 sets both flags and reads 4 at a
    // time.
    const std::size_t piece = (mode & 0x3F) + 1;
    const std::string_view bytes = input.substr(1);
    // One more than the size feeds everything in a single read and keeps the piece above 0 when no
    // bytes follow the mode.
    const auto whole = decode(bytes, awaited, single_bytes, bytes.size() + 1);
    if (const auto* broken = std::get_if<std::string>(&whole)) return *broken;
    const auto& inputs = std::get<std::vector<Input>>(whole);
    for (const Input& one : inputs) {
        if (Finding finding = check(one)) return finding;
    }
    const auto cut = decode(bytes, awaited, single_bytes, piece);
    if (const auto* broken = std::get_if<std::string>(&cut)) return *broken;
    // Only the whole decoding went through check(); this equality extends its result to the cut
    // one.
    if (std::get<std::vector<Input>>(cut) != inputs)
        return "cut into reads, the bytes decode otherwise";
    // With no bytes after the mode nothing is fed, yet time_out may still add one input.
    if (inputs.size() > bytes.size() + 1) return "more inputs than bytes";
    return std::nullopt;
}

}  // namespace deepvaults::fuzz
