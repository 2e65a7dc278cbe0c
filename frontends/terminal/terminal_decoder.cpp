#include "frontends/terminal/terminal_decoder.h"

namespace terminal {

namespace {

using screen::NamedKey;

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;

// The final byte of a CSI or SS3 sequence without a number of its own before it ("\x1b[A",
// "\x1b[1;5A", "\x1bOA", "\x1bO5A").
struct FinalKey {
    char final;
    NamedKey key;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', NamedKey::Up},
    {'B', NamedKey::Down},
    {'C', NamedKey::Right},
    {'D', NamedKey::Left},
    {'H', NamedKey::Home},
    {'F', NamedKey::End},
    {'E', NamedKey::KeypadCentre},
    {'G', NamedKey::KeypadCentre},  // Linux console
    {'Z', NamedKey::Tab},           // Shift+Tab: Tab with any modifier, as in the window
    {'P', NamedKey::F1},
    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},
    {'S', NamedKey::F4},
    // rxvt's Shift+arrows ("\x1b[a") and Ctrl+arrows ("\x1bOa").
    {'a', NamedKey::Up},
    {'b', NamedKey::Down},
    {'c', NamedKey::Right},
    {'d', NamedKey::Left},
};

// SS3 only: the keypad in application mode (Enter, and the corners and centre as the terminal
// descriptions name them).
constexpr FinalKey kKeypadKeys[] = {
    {'M', NamedKey::Enter}, {'w', NamedKey::Home},     {'y', NamedKey::PageUp},
    {'q', NamedKey::End},   {'s', NamedKey::PageDown}, {'u', NamedKey::KeypadCentre},
};

// "\x1b[n~" and "\x1b[n;m~": the number n says the key (the VT220's numbering); rxvt ends the
// same numbers with "^" (Ctrl), "$" (Shift) or "@" (Ctrl+Shift).
struct NumberedKey {
    int number;
    NamedKey key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, NamedKey::Home},
    {2, NamedKey::Insert},
    {3, NamedKey::Delete},
    {4, NamedKey::End},
    {5, NamedKey::PageUp},
    {6, NamedKey::PageDown},
    {7, NamedKey::Home},
    {8, NamedKey::End},
    {11, NamedKey::F1},
    {12, NamedKey::F2},
    {13, NamedKey::F3},
    {14, NamedKey::F4},
    {15, NamedKey::F5},
    {17, NamedKey::F6},
    {18, NamedKey::F7},
    {19, NamedKey::F8},
    {20, NamedKey::F9},
    {21, NamedKey::F10},
    {23, NamedKey::F11},
    {24, NamedKey::F12},
    // F13 to F20 (the Linux console's Shift+F1 to Shift+F8): the same keys to the game.
    {25, NamedKey::F1},
    {26, NamedKey::F2},
    {28, NamedKey::F3},
    {29, NamedKey::F4},
    {31, NamedKey::F5},
    {32, NamedKey::F6},
    {33, NamedKey::F7},
    {34, NamedKey::F8},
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
    return {Input::Kind::Ignored};
}
Input character(char32_t code_point) {
    return {Input::Kind::Character, static_cast<int>(code_point)};
}
Input key(NamedKey which) {
    return {Input::Kind::Key, 0, which};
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
        if (numbered.number == number) return key(numbered.key);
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
    utf8_.reset();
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
                inputs.push_back(
                    key(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + byte - 'A')));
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
    utf8(byte, inputs);
}

void TerminalDecoder::utf8(unsigned char byte, std::vector<Input>& inputs) {
    switch (utf8_.feed(byte)) {
        case screen::Utf8Decoder::Step::more:
            state_ = State::utf8;
            return;
        case screen::Utf8Decoder::Step::character:
            state_ = State::ground;
            inputs.push_back(character(utf8_.character()));
            return;
        case screen::Utf8Decoder::Step::invalid:
            state_ = State::ground;
            inputs.push_back(ignored());
            return;
        case screen::Utf8Decoder::Step::cut_short:
            // What came so far is no character; the byte that broke it starts afresh.
            state_ = State::ground;
            inputs.push_back(ignored());
            step(byte, inputs);
            return;
    }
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
        Input report{Input::Kind::CursorReport};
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
        if (final_key.final == static_cast<char>(final)) return key(final_key.key);
    }
    if (!csi) {
        for (const FinalKey& keypad : kKeypadKeys) {
            if (keypad.final == static_cast<char>(final)) return key(keypad.key);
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
