/*
 * Turns a key, given by name, by character or by number, into the press event the game expects.
 * The result carries no arrival time, so the keyboard stamps it on delivery, and code 0 marks
 * input that is no key. Named keys come from a table; characters are tried as ASCII, then as a
 * code page 437 byte, and last get a code built from their code point.
 */
#include "screen/key_rules.h"

#include <array>

#include "screen/key_codes.h"

namespace screen {

namespace {

constexpr int kScan = key_code::kScanCodeFactor;

struct NamedKeyCode {
    NamedKey key;
    int code;  // a scan-code key types "\0" + its scan code; 8, 9, 13, 27 type their byte
};

constexpr NamedKeyCode kNamedKeys[] = {
    {NamedKey::Backspace, key_code::kBackspace},
    {NamedKey::Tab, key_code::kTab},
    {NamedKey::Enter, key_code::kEnter},
    {NamedKey::Escape, key_code::kEscape},
    {NamedKey::Up, key_code::kUp},
    {NamedKey::Down, key_code::kDown},
    {NamedKey::Left, key_code::kLeft},
    {NamedKey::Right, key_code::kRight},
    {NamedKey::Home, 71 * kScan},
    {NamedKey::End, 79 * kScan},
    {NamedKey::PageUp, 73 * kScan},
    {NamedKey::PageDown, 81 * kScan},
    {NamedKey::Insert, 82 * kScan},
    {NamedKey::Delete, key_code::kDelete},
    {NamedKey::KeypadCentre, 76 * kScan},
    {NamedKey::F1, 59 * kScan},
    {NamedKey::F2, 60 * kScan},
    {NamedKey::F3, 61 * kScan},
    {NamedKey::F4, 62 * kScan},
    {NamedKey::F5, 63 * kScan},
    {NamedKey::F6, 64 * kScan},
    {NamedKey::F7, 65 * kScan},
    {NamedKey::F8, 66 * kScan},
    {NamedKey::F9, 67 * kScan},
    {NamedKey::F10, 68 * kScan},
    {NamedKey::F11, 133 * kScan},
    {NamedKey::F12, 134 * kScan},
    {NamedKey::PrintScreen, 55 * kScan},
    {NamedKey::Menu, 93 * kScan},
    {NamedKey::ShiftLeft, key_code::kShiftLeft},
    {NamedKey::ShiftRight, key_code::kShiftRight},
    {NamedKey::CtrlLeft, key_code::kCtrlLeft},
    {NamedKey::CtrlRight, key_code::kCtrlRight},
    {NamedKey::AltLeft, key_code::kAltLeft},
    {NamedKey::AltRight, key_code::kAltRight},
    {NamedKey::SuperLeft, key_code::kSuperLeft},
    {NamedKey::SuperRight, key_code::kSuperRight},
    {NamedKey::CapsLock, key_code::kCapsLock},
    {NamedKey::NumLock, key_code::kNumLock},
    {NamedKey::ScrollLock, key_code::kScrollLock},
    {NamedKey::Pause, key_code::kPause},
};

// The characters of code page 437 bytes 128 to 255, as Unicode code points.
constexpr std::array<char32_t, 128> kCodePage437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

}  // namespace

KeyEvent press_of_named_key(NamedKey key) {
    for (const auto& named : kNamedKeys) {
        if (named.key != key) continue;
        // Tested before the scan codes, because modifier codes are above kScan as well. The
        // largest scan-code entry, F12, is 134 * 256 = 34304, well below kShiftLeft, so the ranges
        // don't meet.
        if (named.code >= key_code::kShiftLeft) return {named.code, true, {}};
        if (named.code >= kScan) {
            // Up has code 72 * 256 = 18432 and types a zero byte followed by 72, the letter H. The
            // braces build a string of exactly these two characters, so the leading zero does not
            // end it.
            return {named.code, true, std::string{'\0', static_cast<char>(named.code / kScan)}};
        }
        return {named.code, true, std::string(1, static_cast<char>(named.code))};
    }
    // Reached for a value that has no row in the table; KeyboardInput::deliver drops code 0.
    return {0, true, {}};
}

unsigned char code_page_437_byte(char32_t character) {
    for (std::size_t i = 0; i < kCodePage437High.size(); ++i) {
        // The position in the table gives the byte: U+00E9 is at index 2, so it becomes 0x82, or
        // 130. Code points must match exactly: U+00DF gives 0xE1, but the Greek beta U+03B2 is not
        // in the table and gives 0.
        if (kCodePage437High[i] == character) return static_cast<unsigned char>(0x80 + i);
    }
    // Zero can't be confused with a match, since matches start at 0x80.
    return 0;
}

bool is_control_character(char32_t character) {
    // The upper bound leaves out 0xA0, the no-break space, which is a character of the table above
    // and gets byte 255.
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

KeyEvent press_of_character(char32_t character) {
    // The upper limit is the last Unicode code point. It also keeps the sum at the end of this
    // function within int: at most 1000000 + 1114111.
    if (is_control_character(character) || character > 0x10FFFF) {
        return {0, true, {}};
    }
    // DEL was turned away above, so this takes exactly 0x20 to 0x7E.
    if (character < 0x7F) {
        return {static_cast<int>(character), true, std::string(1, static_cast<char>(character))};
    }
    // Must come before the fallback, so that a character the font has keeps its one-byte code. The
    // euro sign, U+20AC, is not found here and ends up with code 1000000 + 8364 = 1008364.
    if (const unsigned char byte = code_page_437_byte(character); byte != 0) {
        return {byte, true, std::string(1, static_cast<char>(byte))};
    }
    // The typed entry only has to say that a key typed something; the font has no glyph for it.
    return {key_code::kCharacterBase + static_cast<int>(character), true, "?"};
}

KeyEvent press_of_unlisted_key(unsigned number) {
    // The mask keeps the codes within 200000 to 265535, below kCharacterBase. Numbers that differ
    // by 65536 share a code: 5 and 65541 both give 200005.
    return {key_code::kUnlistedKeyBase + static_cast<int>(number & 0xFFFF), true, {}};
}

}  // namespace screen
