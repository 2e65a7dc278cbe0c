// The web page's keys: DOM key events into the same key codes the desktop window gives.
#include "frontends/web/dom_key_table.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/key_codes.h"

namespace {

using screen::KeyEvent;
using web::DomKeyEvent;
using web::DomKeyTable;
namespace kc = screen::key_code;

DomKeyEvent press(const std::string& code, const std::string& key) {
    return {code, key, true};
}
DomKeyEvent release(const std::string& code, const std::string& key) {
    return {code, key, false};
}

struct PressCase {
    const char* code;
    const char* key;
    int hit;
    std::string typed;
};

TEST(DomKeyTable, PressesGiveTheDesktopCodes) {
    const PressCase cases[] = {
        {"KeyA", "a", 'a', "a"},
        {"KeyA", "A", 'A', "A"},  // Shift or Caps Lock
        {"Digit1", "!", '!', "!"},
        {"Slash", "/", '/', "/"},
        {"Space", " ", kc::kSpace, " "},
        {"Backspace", "Backspace", kc::kBackspace, "\b"},
        {"Tab", "Tab", kc::kTab, "\t"},
        {"Enter", "Enter", kc::kEnter, "\r"},
        {"NumpadEnter", "Enter", kc::kEnter, "\r"},
        {"Escape", "Escape", kc::kEscape, "\x1b"},
        {"ArrowUp", "ArrowUp", kc::kUp, std::string{'\0', 72}},
        {"Numpad4", "ArrowLeft", kc::kLeft, std::string{'\0', 75}},  // keypad without Num Lock
        {"Numpad4", "4", '4', "4"},                                  // and with it
        {"Delete", "Delete", kc::kDelete, std::string{'\0', 83}},
        {"F1", "F1", 59 * 256, std::string{'\0', 59}},
        {"F12", "F12", 134 * 256, std::string{'\0', static_cast<char>(134)}},
        {"ShiftLeft", "Shift", kc::kShiftLeft, ""},
        {"ShiftRight", "Shift", kc::kShiftRight, ""},
        {"ControlRight", "Control", kc::kCtrlRight, ""},
        {"AltRight", "AltGraph", kc::kAltRight, ""},
        {"CapsLock", "CapsLock", kc::kCapsLock, ""},
        {"Pause", "Pause", kc::kPause, ""},
        {"Quote", "Dead", 0, ""},                  // a dead key types nothing yet
        {"Digit2", "\xC3\xA9", 130, "\x82"},       // é on a French keyboard: as the desktop has it
        {"Quote", "\xC3\xA4", 132, "\x84"},        // ä on a German keyboard
        {"KeyO", "\xE2\x82\xAC", 1'008'364, "?"},  // €, which the font has not
        {"", "Unidentified", 0, ""},  // virtual keyboards: the text field's input types
        {"AudioVolumeUp", "AudioVolumeUp", 0, ""},
    };
    for (const PressCase& c : cases) {
        const KeyEvent key = DomKeyTable::translate_press(press(c.code, c.key));
        EXPECT_EQ(key.code, c.hit) << c.code << " " << c.key;
        EXPECT_EQ(key.typed, c.typed) << c.code << " " << c.key;
        EXPECT_TRUE(key.pressed);
    }
}

TEST(DomKeyTable, AReleaseGetsTheCodeOfItsPress) {
    DomKeyTable table;
    // Shift goes up before the letter: the release still pairs with "A".
    EXPECT_EQ(table.translate(press("ShiftLeft", "Shift")).code, kc::kShiftLeft);
    EXPECT_EQ(table.translate(press("KeyA", "A")).code, 'A');
    EXPECT_EQ(table.translate(release("ShiftLeft", "Shift")).code, kc::kShiftLeft);
    const KeyEvent up = table.translate(release("KeyA", "a"));
    EXPECT_EQ(up.code, 'A');
    EXPECT_FALSE(up.pressed);
    EXPECT_TRUE(up.typed.empty());
    // A release never seen pressed is translated on its own.
    EXPECT_EQ(table.translate(release("KeyB", "b")).code, 'b');
    // Virtual keyboards pair by what they type.
    EXPECT_EQ(table.translate(press("", "x")).code, 'x');
    EXPECT_EQ(table.translate(release("", "x")).code, 'x');
}

TEST(DomKeyTable, TheBrowserKeepsItsShortcutsAndTheGameTheRest) {
    auto with = [](DomKeyEvent event, bool ctrl, bool meta) {
        event.ctrl = ctrl;
        event.meta = meta;
        return event;
    };
    EXPECT_TRUE(web::browser_keeps(with(press("KeyW", "w"), true, false)));  // Ctrl+W
    EXPECT_TRUE(web::browser_keeps(with(press("KeyT", "t"), true, false)));  // Ctrl+T
    EXPECT_TRUE(web::browser_keeps(with(press("KeyR", "r"), false, true)));  // Cmd+R
    EXPECT_TRUE(web::browser_keeps(press("F11", "F11")));
    EXPECT_TRUE(web::browser_keeps(press("", "Unidentified")));
    for (const char* key : {" ", "Backspace", "Tab", "Enter", "ArrowUp", "ArrowDown", "ArrowLeft",
                            "ArrowRight", "F1", "F5", "F10", "a"}) {
        EXPECT_FALSE(web::browser_keeps(press("", key))) << key;
    }
}

}  // namespace
