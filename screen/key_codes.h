#pragma once

namespace screen {

// Key-hit codes of a press; a release is the same code negated.
namespace key_code {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;

// Cursor, editing and function keys: the PC scan code times 256.
inline constexpr int kScanCodeFactor = 256;
inline constexpr int kUp = 72 * kScanCodeFactor;
inline constexpr int kLeft = 75 * kScanCodeFactor;
inline constexpr int kRight = 77 * kScanCodeFactor;
inline constexpr int kDown = 80 * kScanCodeFactor;
inline constexpr int kDelete = 83 * kScanCodeFactor;

// Keys that only modify or lock others: never typed, but they still count as presses.
inline constexpr int kShiftLeft = 100001;
inline constexpr int kShiftRight = 100002;
inline constexpr int kCtrlLeft = 100003;
inline constexpr int kCtrlRight = 100004;
inline constexpr int kAltLeft = 100005;
inline constexpr int kAltRight = 100006;
inline constexpr int kCapsLock = 100007;
inline constexpr int kNumLock = 100008;
inline constexpr int kScrollLock = 100009;
inline constexpr int kSuperLeft = 100010;
inline constexpr int kSuperRight = 100011;
inline constexpr int kPause = 100012;

// Keys the table above leaves out (see key_rules.h). Characters of other keyboards that the
// game's font has are their code page 437 byte, 128 to 255; keys that type no character and
// have no code above lie from kUnlistedKeyBase; characters the font lacks from kCharacterBase.
inline constexpr int kUnlistedKeyBase = 200000;
inline constexpr int kCharacterBase = 1000000;
}  // namespace key_code

}  // namespace screen
