/*
 * Feeds made-up GLUT key events to the key table and checks the code, the pressed flag and the
 * typed text that come back. A table of cases sends each key's press and then its release through
 * one mapper. The separate tests cover a release that reports another character than its press
 * did, and the range of the modifier codes. A mapper has to be kept from press to release, because
 * the release is paired with the press before it.
 */
#include "screen/window/glut_key_table.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/key_codes.h"

namespace {

using screen::GlutKeyTable;
using screen::WindowKeyEvent;
using Kind = WindowKeyEvent::Kind;

// Builds a press; the last field is `pressed`, which `released` turns off in a copy.
WindowKeyEvent character(int byte, bool shift = false, bool ctrl = false) {
    return {Kind::Character, byte, shift, ctrl, false, true};
}
WindowKeyEvent special(int glut_value) {
    return {Kind::Special, glut_value, false, false, false, true};
}
WindowKeyEvent released(WindowKeyEvent event) {
    event.pressed = false;
    return event;
}

struct MappingCase {
    const char* name;
    WindowKeyEvent press;
    int code;
    std::string typed;
};

// googletest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out) {
    *out << c.name;
}

class GlutKeys : public testing::TestWithParam<MappingCase> {};

TEST_P(GlutKeys, PressAndReleaseGiveCodeTypedEntryAndNegatedCode) {
    const MappingCase& c = GetParam();
    GlutKeyTable mapper;
    const auto press = mapper.translate(c.press);
    EXPECT_EQ(press.code, c.code);
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(press.typed, c.typed);
    const auto release = mapper.translate(released(c.press));
    // The code is the same as for the press, with its sign unchanged; the flag and the empty text
    // mark the release.
    EXPECT_EQ(release.code, c.code);
    EXPECT_FALSE(release.pressed);
    EXPECT_EQ(release.typed, "");
}

// Keys without a character give a scan code times 256, and type a zero byte followed by that scan
// code: Up is 0x48 = 72, and 72 * 256 = 18432. Those strings need their length of 2 spelled out,
// since the zero would otherwise end them at once. Delete arrives as character 127 but belongs to
// this group, and Ctrl+A arrives as byte 1 but gives 97 and "a".
INSTANTIATE_TEST_SUITE_P(
    Keys, GlutKeys,
    testing::Values(MappingCase{"small_a", character('a'), 97, "a"},
                    MappingCase{"caps_lock_a", character('A'), 65, "A"},
                    MappingCase{"ctrl_a", character(1, false, true), 97, "a"},
                    MappingCase{"space", character(' '), 32, " "},
                    MappingCase{"question_mark", character('?', true), 63, "?"},
                    MappingCase{"enter", character(13), 13, "\r"},
                    MappingCase{"backspace", character(8), 8, "\b"},
                    MappingCase{"tab", character(9), 9, "\t"},
                    MappingCase{"escape", character(27), 27, "\x1b"},
                    MappingCase{"delete", character(127), 21248, std::string("\0\x53", 2)},
                    MappingCase{"up", special(101), 18432, std::string("\0\x48", 2)},
                    MappingCase{"left", special(100), 19200, std::string("\0\x4b", 2)},
                    MappingCase{"f1", special(1), 59 * 256, std::string("\0\x3b", 2)},
                    MappingCase{"f12", special(12), 134 * 256, std::string("\0\x86", 2)},
                    MappingCase{"shift_alone", special(112), screen::key_code::kShiftLeft, ""},
                    MappingCase{"num_lock", special(109), screen::key_code::kNumLock, ""},
                    MappingCase{
                        "caps_lock",
                        WindowKeyEvent{Kind::Lock, static_cast<int>(screen::LockKey::CapsLock)},
                        screen::key_code::kCapsLock, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlutKeyTablePairs, ReleasePairsWithItsPressWhenShiftChangedBetween) {
    GlutKeyTable mapper;
    EXPECT_EQ(mapper.translate(character('a')).code, 97);
    // GLUT reports the case at release time: Shift went down meanwhile.
    EXPECT_EQ(mapper.translate(released(character('A', true))).code, 97);
    // Looked up on its own, the released '!' would give 33 and leave the '1' (49) held down.
    EXPECT_EQ(mapper.translate(character('1')).code, '1');
    EXPECT_EQ(mapper.translate(released(character('!', true))).code, '1');
}

TEST(GlutKeyTablePairs, ModifierAndLockCodesLieAtOrAbove100000) {
    GlutKeyTable mapper;
    // The bound of 100000 lies clear of the scan code values above, of which F12 has the largest:
    // 134 * 256 = 34304.
    for (int glut_value = 112; glut_value <= 119; ++glut_value) {
        EXPECT_GE(mapper.translate(special(glut_value)).code, 100000) << glut_value;
    }
}

}  // namespace
