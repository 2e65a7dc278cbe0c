#include "frontends/terminal/terminal_decoder.h"

namespace terminal {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;

// The final byte of a CSI or SS3 sequence without a number of its own before it ("\x1b[A",
// "\x1b[1;5A", "\x1bOA", "\x1bO5A").
struct FinalKey {
    char final;
    SpecialKey key;
    int value;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', SpecialKey::Up, 0},
    {'B', SpecialKey::Down, 0},
    {'C', SpecialKey::Right, 0},
    {'D', SpecialKey::Left, 0},
    {'H', SpecialKey::Home, 0},
    {'F', SpecialKey::End, 0},
    {'E', SpecialKey::KeypadCenter, 0},
    {'G', SpecialKey::KeypadCenter, 0},  // Linux console
    {'Z', SpecialKey::BackTab, 0},
    {'P', SpecialKey::Function, 1},
    {'Q', SpecialKey::Function, 2},
    {'R', SpecialKey::Function, 3},
    {'S', SpecialKey::Function, 4},
    // rxvt's Shift+arrows ("\x1b[a") and Ctrl+arrows ("\x1bOa").
    {'a', SpecialKey::Up, 0},
    {'b', SpecialKey::Down, 0},
    {'c', SpecialKey::Right, 0},
    {'d', SpecialKey::Left, 0},
};

// SS3 only: the keypad in application mode (Enter, and the corners and centre as the terminal
// descriptions name them).
constexpr FinalKey kKeypadKeys[] = {
    {'M', SpecialKey::Enter, 0}, {'w', SpecialKey::Home, 0},     {'y', SpecialKey::PageUp, 0},
    {'q', SpecialKey::End, 0},   {'s', SpecialKey::PageDown, 0}, {'u', SpecialKey::KeypadCenter, 0},
};

// "\x1b[n~" and "\x1b[n;m~": the number n says the key (the VT220's numbering); rxvt ends the
// same numbers with "^" (Ctrl), "$" (Shift) or "@" (Ctrl+Shift).
struct NumberedKey {
    int number;
    SpecialKey key;
    int value;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, SpecialKey::Home, 0},
    {2, SpecialKey::Insert, 0},
    {3, SpecialKey::Delete, 0},
    {4, SpecialKey::End, 0},
    {5, SpecialKey::PageUp, 0},
    {6, SpecialKey::PageDown, 0},
    {7, SpecialKey::Home, 0},
    {8, SpecialKey::End, 0},
    {11, SpecialKey::Function, 1},
    {12, SpecialKey::Function, 2},
    {13, SpecialKey::Function, 3},
    {14, SpecialKey::Function, 4},
    {15, SpecialKey::Function, 5},
    {17, SpecialKey::Function, 6},
    {18, SpecialKey::Function, 7},
    {19, SpecialKey::Function, 8},
    {20, SpecialKey::Function, 9},
    {21, SpecialKey::Function, 10},
    {23, SpecialKey::Function, 11},
    {24, SpecialKey::Function, 12},
    // F13 to F20 (the Linux console's Shift+F1 to Shift+F8): the same keys to the game.
    {25, SpecialKey::Function, 1},
    {26, SpecialKey::Function, 2},
    {28, SpecialKey::Function, 3},
    {29, SpecialKey::Function, 4},
    {31, SpecialKey::Function, 5},
    {32, SpecialKey::Function, 6},
    {33, SpecialKey::Function, 7},
    {34, SpecialKey::Function, 8},
};

bool is_parameter(unsigned char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}
bool is_string_introducer(unsigned char c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

Input ignored() {
    return {Input::Kind::Ignored, 0, SpecialKey::Up};
}
Input character(char32_t code_point) {
    return {Input::Kind::Character, static_cast<int>(code_point), SpecialKey::Up};
}
Input key(SpecialKey which, int value) {
    return {Input::Kind::Key, value, which};
}

// The numbers of parameters made only of digits and ";" (at most a few: no key has more);
// false for anything else.
bool numbers_of(std::string_view parameters, std::vector<int>& numbers) {
    numbers.assign(1, 0);
    for (const char c : parameters) {
        if (c == ';') {
            if (numbers.size() == 4) return false;
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (numbers.back() > 10000) return false;
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            return false;
        }
    }
    return true;
}

Input numbered_key(int number) {
    for (const NumberedKey& numbered : kNumberedKeys) {
        if (numbered.number == number) return key(numbered.key, numbered.value);
    }
    return ignored();
}

}  // namespace

void TerminalDecoder::feed(std::string_view bytes, std::vector<Input>& inputs) {
    for (const char byte : bytes) step(static_cast<unsigned char>(byte), inputs);
}

void TerminalDecoder::time_out(std::vector<Input>& inputs) {
    switch (state_) {
        case State::ground:
            return;
        case State::escape:
            inputs.push_back(character(kEscape));
            break;
        case State::sequence:
        case State::string:
            if (kept_.empty() && length_ == 0 && !overlong_) {
                inputs.push_back(character(kEscape));
                inputs.push_back(character(static_cast<unsigned char>(introducer_)));
            } else {
                inputs.push_back(ignored());
            }
            break;
        default:
            inputs.push_back(ignored());
            break;
    }
    reset();
}

void TerminalDecoder::reset() {
    state_ = State::ground;
    introducer_ = 0;
    kept_.clear();
    overlong_ = false;
    intermediates_ = false;
    length_ = 0;
    continuations_ = 0;
}

void TerminalDecoder::step(unsigned char byte, std::vector<Input>& inputs) {
    switch (state_) {
        case State::ground:
            ground(byte, inputs);
            return;
        case State::escape:
            escape(byte, inputs);
            return;
        case State::sequence:
            sequence(byte, inputs);
            return;
        case State::linux_function:
            reset();
            if (byte >= 'A' && byte <= 'E') {
                inputs.push_back(key(SpecialKey::Function, byte - 'A' + 1));
            } else {
                inputs.push_back(ignored());
                if (!is_final(byte) && !is_parameter(byte) && !is_intermediate(byte))
                    step(byte, inputs);
            }
            return;
        case State::x10_mouse:
            // Three raw bytes, whatever they are: button, column and row, each plus 32.
            if (++length_ == 3) {
                reset();
                inputs.push_back(ignored());
            }
            return;
        case State::string:
        case State::string_escape:
            string(byte, inputs);
            return;
        case State::utf8:
            utf8(byte, inputs);
            return;
    }
}

void TerminalDecoder::ground(unsigned char byte, std::vector<Input>& inputs) {
    if (byte == kEscape) {
        state_ = State::escape;
        return;
    }
    if (byte < 0x80) {
        inputs.push_back(character(byte));
        return;
    }
    if (single_bytes_) {
        inputs.push_back(byte >= 0xA0 ? character(byte) : ignored());
        return;
    }
    // The first byte of a UTF-8 character says its length and narrows its second byte, so that
    // no overlong form, surrogate or code point past U+10FFFF gets through.
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        continuations_ = 1;
        code_point_ = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuations_ = 2;
        code_point_ = byte & 0x0F;
        if (byte == 0xE0) lowest_ = 0xA0;
        if (byte == 0xED) highest_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuations_ = 3;
        code_point_ = byte & 0x07;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
    } else {
        inputs.push_back(ignored());
        return;
    }
    state_ = State::utf8;
}

void TerminalDecoder::utf8(unsigned char byte, std::vector<Input>& inputs) {
    if (byte < lowest_ || byte > highest_) {
        // What came so far is no character; the byte that broke it starts afresh.
        reset();
        inputs.push_back(ignored());
        step(byte, inputs);
        return;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (--continuations_ > 0) return;
    reset();
    inputs.push_back(character(code_point_));
}

void TerminalDecoder::escape(unsigned char byte, std::vector<Input>& inputs) {
    if (byte == '[' || byte == 'O') {
        state_ = State::sequence;
        introducer_ = static_cast<char>(byte);
        return;
    }
    if (is_string_introducer(byte)) {
        state_ = State::string;
        introducer_ = static_cast<char>(byte);
        return;
    }
    // Escape and a key: Alt+key (or Escape pressed twice) as terminals send it.
    inputs.push_back(character(kEscape));
    reset();
    step(byte, inputs);
}

void TerminalDecoder::sequence(unsigned char byte, std::vector<Input>& inputs) {
    const bool first = kept_.empty() && !overlong_;
    if (first && introducer_ == '[') {
        if (byte == '[') {
            state_ = State::linux_function;
            return;
        }
        if (byte == 'M') {
            state_ = State::x10_mouse;
            length_ = 0;
            return;
        }
    }
    if ((is_parameter(byte) && !intermediates_) || is_intermediate(byte)) {
        // rxvt's Shift+Insert and the like: "\x1b[2$", with "$" where a final would be.
        if (byte == '$' && introducer_ == '[' && !intermediates_ && !overlong_) {
            std::vector<int> numbers;
            if (numbers_of(kept_, numbers) && numbers.size() == 1 && !kept_.empty()) {
                const Input numbered = numbered_key(numbers[0]);
                if (numbered.kind == Input::Kind::Key) {
                    reset();
                    inputs.push_back(numbered);
                    return;
                }
            }
        }
        if (is_intermediate(byte)) intermediates_ = true;
        if (kept_.size() < kLongestSequence) {
            kept_ += static_cast<char>(byte);
        } else {
            overlong_ = true;
        }
        return;
    }
    if (is_final(byte)) {
        const Input input = overlong_ ? ignored() : sequence_input(byte);
        reset();
        inputs.push_back(input);
        return;
    }
    // A byte that cannot belong to a sequence ends it: it is read again on its own. Cut short
    // right after its introducer, the sequence was Alt+[ or Alt+O.
    if (first) {
        inputs.push_back(character(kEscape));
        inputs.push_back(character(static_cast<unsigned char>(introducer_)));
    } else {
        inputs.push_back(ignored());
    }
    reset();
    step(byte, inputs);
}

Input TerminalDecoder::sequence_input(unsigned char final) const {
    // Private parameters (mouse, focus and other reports) and intermediates are no key's.
    if (intermediates_) return ignored();
    std::vector<int> numbers;
    if (!numbers_of(kept_, numbers)) return ignored();
    const bool csi = introducer_ == '[';
    if (csi && final == 'R' && numbers.size() == 2 && (cursor_report_awaited_ || numbers[0] != 1)) {
        Input report{Input::Kind::CursorReport, 0, SpecialKey::Up};
        report.row = numbers[0];
        report.column = numbers[1];
        return report;
    }
    if (final == '~' || final == '^' || final == '@') {
        if (!csi || kept_.empty()) return ignored();
        return numbered_key(numbers[0]);
    }
    // Before a CSI key's final the first number is only ever 1, the modifiers following it
    // ("\x1b[1;5A"); an SS3 key may carry the modifiers alone ("\x1bO5A").
    const bool modifiers_only = kept_.empty() || (numbers[0] == 1 && kept_[0] == '1');
    if (csi && !modifiers_only) return ignored();
    for (const FinalKey& final_key : kFinalKeys) {
        if (final_key.final == static_cast<char>(final)) return key(final_key.key, final_key.value);
    }
    if (!csi) {
        for (const FinalKey& keypad : kKeypadKeys) {
            if (keypad.final == static_cast<char>(final)) return key(keypad.key, keypad.value);
        }
    }
    return ignored();
}

void TerminalDecoder::string(unsigned char byte, std::vector<Input>& inputs) {
    if (state_ == State::string_escape) {
        if (byte == '\\') {  // ST
            reset();
            inputs.push_back(ignored());
            return;
        }
        // An escape that is not ST ends the string and begins a sequence of its own.
        reset();
        inputs.push_back(ignored());
        state_ = State::escape;
        step(byte, inputs);
        return;
    }
    if (byte == kBell) {
        reset();
        inputs.push_back(ignored());
        return;
    }
    if (byte == kEscape) {
        state_ = State::string_escape;
        return;
    }
    if (++length_ > kLongestString) {
        // No terminal sends one this long: it is given up, and what follows is read afresh.
        reset();
        inputs.push_back(ignored());
    }
}

}  // namespace terminal
