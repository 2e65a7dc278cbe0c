#include "frontends/terminal/key_sequences.h"

namespace curses_io {

namespace {

constexpr char32_t kEscape = 27;
// A sequence longer than this is no key's.
constexpr std::size_t kLongestSequence = 32;

struct CapabilityKey {
    std::string_view base;
    SpecialKey key;
};

// ncurses' extended names of the modified cursor and editing keys (xterm's numbering of the
// suffix: 2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Shift+Ctrl, 7 Alt+Ctrl, 8 all three; no
// suffix is Shift).
constexpr CapabilityKey kCapabilityKeys[] = {
    {"kUP", SpecialKey::Up},      {"kDN", SpecialKey::Down},      {"kLFT", SpecialKey::Left},
    {"kRIT", SpecialKey::Right},  {"kHOM", SpecialKey::Home},     {"kEND", SpecialKey::End},
    {"kPRV", SpecialKey::PageUp}, {"kNXT", SpecialKey::PageDown}, {"kIC", SpecialKey::Insert},
    {"kDC", SpecialKey::Delete},
};
constexpr std::string_view kModifierSuffixes[] = {"", "2", "3", "4", "5", "6", "7", "8"};

// The final character of a CSI or SS3 sequence without a number before it ("\x1b[A",
// "\x1b[1;5A", "\x1bOA").
struct FinalKey {
    char32_t final;
    SpecialKey key;
    int value;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', SpecialKey::Up, 0},           {'B', SpecialKey::Down, 0},
    {'C', SpecialKey::Right, 0},        {'D', SpecialKey::Left, 0},
    {'H', SpecialKey::Home, 0},         {'F', SpecialKey::End, 0},
    {'E', SpecialKey::KeypadCenter, 0}, {'Z', SpecialKey::BackTab, 0},
    {'P', SpecialKey::Function, 1},     {'Q', SpecialKey::Function, 2},
    {'R', SpecialKey::Function, 3},     {'S', SpecialKey::Function, 4},
};

// "\x1b[n~" and "\x1b[n;m~": the number n says the key (the VT220's numbering).
struct NumberedKey {
    int number;
    SpecialKey key;
    int value;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, SpecialKey::Home, 0},       {2, SpecialKey::Insert, 0},     {3, SpecialKey::Delete, 0},
    {4, SpecialKey::End, 0},        {5, SpecialKey::PageUp, 0},     {6, SpecialKey::PageDown, 0},
    {7, SpecialKey::Home, 0},       {8, SpecialKey::End, 0},        {11, SpecialKey::Function, 1},
    {12, SpecialKey::Function, 2},  {13, SpecialKey::Function, 3},  {14, SpecialKey::Function, 4},
    {15, SpecialKey::Function, 5},  {17, SpecialKey::Function, 6},  {18, SpecialKey::Function, 7},
    {19, SpecialKey::Function, 8},  {20, SpecialKey::Function, 9},  {21, SpecialKey::Function, 10},
    {23, SpecialKey::Function, 11}, {24, SpecialKey::Function, 12},
};

bool is_parameter(char32_t c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(char32_t c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final(char32_t c) {
    return c >= 0x40 && c <= 0x7E;
}

Input ignored() {
    return {Input::Kind::Ignored, 0, SpecialKey::Up};
}

Input key(SpecialKey which, int value) {
    return {Input::Kind::Key, value, which};
}

// A whole sequence: introducer, parameters, intermediates, final.
Input key_of_sequence(char32_t introducer, std::u32string_view parameters, bool intermediates,
                      char32_t final) {
    // Private parameters (mouse, focus and other reports) and intermediates are no key's.
    if (intermediates || (!parameters.empty() && !(parameters[0] >= '0' && parameters[0] <= ';')))
        return ignored();
    if (final == '~') {
        if (introducer != '[') return ignored();
        int number = 0;
        for (const char32_t c : parameters) {
            if (c == ';') break;
            if (c < '0' || c > '9' || number > 1000) return ignored();
            number = number * 10 + static_cast<int>(c - '0');
        }
        for (const NumberedKey& numbered : kNumberedKeys) {
            if (numbered.number == number) return key(numbered.key, numbered.value);
        }
        return ignored();
    }
    // Before a CSI key's final the first number is only ever 1, the modifiers following it
    // ("\x1b[1;5A"); an SS3 key may carry the modifiers alone ("\x1bO5A").
    const bool modifiers_only =
        parameters.empty() ||
        (parameters[0] == '1' && (parameters.size() == 1 || parameters[1] == ';'));
    if (introducer == '[' && !modifiers_only) return ignored();
    for (const FinalKey& final_key : kFinalKeys) {
        if (final_key.final == final) return key(final_key.key, final_key.value);
    }
    return ignored();
}

bool is_character(const Input& input, char32_t character) {
    return input.kind == Input::Kind::Character && input.value == static_cast<int>(character);
}

}  // namespace

std::optional<SpecialKey> key_of_capability_name(std::string_view name) {
    for (const CapabilityKey& capability : kCapabilityKeys) {
        if (!name.starts_with(capability.base)) continue;
        const std::string_view suffix = name.substr(capability.base.size());
        for (const std::string_view known : kModifierSuffixes) {
            if (suffix == known) return capability.key;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& modified_key_capability_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const CapabilityKey& capability : kCapabilityKeys) {
            for (const std::string_view suffix : kModifierSuffixes)
                all.push_back(std::string(capability.base) + std::string(suffix));
        }
        return all;
    }();
    return names;
}

SequenceScan scan_escape_sequence(std::u32string_view after_escape) {
    using Result = SequenceScan::Result;
    if (after_escape.empty()) return {Result::incomplete, {}};
    const char32_t introducer = after_escape[0];
    std::u32string_view rest = after_escape.substr(1);
    // The Linux console's F1 to F5: "\x1b[[A" to "\x1b[[E".
    if (introducer == '[' && !rest.empty() && rest[0] == '[') {
        if (rest.size() == 1) return {Result::incomplete, {}};
        const char32_t letter = rest[1];
        if (letter >= 'A' && letter <= 'E')
            return {Result::complete,
                    key(SpecialKey::Function, static_cast<int>(letter - 'A') + 1)};
        return {Result::complete, ignored()};
    }
    std::size_t at = 0;
    while (at < rest.size() && is_parameter(rest[at])) ++at;
    const std::u32string_view parameters = rest.substr(0, at);
    const std::size_t intermediates_from = at;
    while (at < rest.size() && is_intermediate(rest[at])) ++at;
    if (at == rest.size()) return {Result::incomplete, {}};
    if (!is_final(rest[at])) return {Result::broken, {}};
    return {Result::complete,
            key_of_sequence(introducer, parameters, at > intermediates_from, rest[at])};
}

Input EscapeSequenceReader::next(const Source& source) {
    // What was read ahead and given back comes first, and goes through the same rules.
    const auto take = [&](int wait_ms) {
        if (pending_.empty()) return source(wait_ms);
        const Input waiting = pending_.front();
        pending_.pop_front();
        return waiting;
    };
    const Input first = take(0);
    if (!is_character(first, kEscape)) return first;
    // ncurses has waited a moment after the Escape already: what belongs to it is here.
    const Input second = take(0);
    if (!is_character(second, '[') && !is_character(second, 'O')) {
        if (second.kind != Input::Kind::Nothing) pending_.push_front(second);
        return first;
    }
    std::u32string sequence(1, static_cast<char32_t>(second.value));
    bool overlong = false;
    for (;;) {
        // No key's sequence is this long: the rest of it is still read, to its end, but only
        // its last character is kept.
        if (sequence.size() > kLongestSequence) {
            overlong = true;
            sequence.erase(1, sequence.size() - 2);
        }
        const SequenceScan scan = scan_escape_sequence(sequence);
        if (scan.result == SequenceScan::Result::complete) return overlong ? ignored() : scan.input;
        if (scan.result == SequenceScan::Result::broken) {
            const Input stray{Input::Kind::Character, static_cast<int>(sequence.back()),
                              SpecialKey::Up};
            sequence.pop_back();
            // Given back in the order they came, before anything read after them.
            pending_.push_front(stray);
            if (sequence.size() == 1) {
                pending_.push_front(second);
                return first;
            }
            return ignored();
        }
        const Input more = take(wait_ms_);
        if (more.kind != Input::Kind::Character) {
            // Nothing more in time, or a key of its own: Alt+[ and Alt+O stay Escape and the
            // character; a sequence cut short is swallowed.
            if (more.kind != Input::Kind::Nothing) pending_.push_front(more);
            if (sequence.size() == 1) {
                pending_.push_front(second);
                return first;
            }
            return ignored();
        }
        sequence += static_cast<char32_t>(more.value);
    }
}

}  // namespace curses_io
