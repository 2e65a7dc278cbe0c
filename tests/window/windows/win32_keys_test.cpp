// The Windows window's keys, run under Wine by the Linux build: key messages as Windows sends
// them to the window, each press with the WM_CHAR messages TranslateMessage posts behind it,
// handed to the key source, and the key events the game gets. The messages go to a window of
// this test's own; no key is really down meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "frontends/window/win32/key_source.h"
#include "screen/key_rules.h"

namespace {

using screen::KeyEvent;
using screen::NamedKey;

// One key message, with what TranslateMessage would have posted behind a press.
struct Message {
    UINT message;
    WPARAM virtual_key;
    unsigned scan_code;
    bool extended = false;
    std::u16string typed = {};
    bool dead = false;  // a dead accent: WM_DEADCHAR instead of WM_CHAR
};

// Alt and F10 reach a window as system keys, so the cases spell those out as WM_SYSKEYDOWN and
// WM_SYSKEYUP messages instead.
Message down(WPARAM virtual_key, unsigned scan_code, std::u16string typed = {},
             bool extended = false) {
    return {WM_KEYDOWN, virtual_key, scan_code, extended, std::move(typed)};
}

Message up(WPARAM virtual_key, unsigned scan_code, bool extended = false) {
    return {WM_KEYUP, virtual_key, scan_code, extended};
}

KeyEvent press(NamedKey key) {
    return screen::press_of_named_key(key);
}

KeyEvent press(char32_t character) {
    return screen::press_of_character(character);
}

// Keeps the code of the press and drops its text: the test compares `typed` too, so a release that
// carried a character would fail.
KeyEvent release(const KeyEvent& pressed) {
    return {pressed.code, false, {}};
}

// One run through the key source: `messages` go in one by one, and `expected` is the full list of
// events that must come out, in order.
struct KeyCase {
    const char* name;
    std::vector<Message> messages;
    std::vector<KeyEvent> expected;
};

constexpr unsigned kScanA = 0x1E;
constexpr unsigned kScanE = 0x12;
constexpr unsigned kScanQuote = 0x28;

// Several keys share a virtual key and differ elsewhere in the message: both Shifts are VK_SHIFT
// with scan codes 0x2A and 0x36, while right Ctrl and right Alt differ from the left ones by the
// extended flag alone. The two Enters differ by that flag as well but must give the same event. In
// the held key's case the second press brings "A" and must still come out as "a".
const KeyCase kCases[] = {
    {"a letter", {down('A', kScanA, u"a"), up('A', kScanA)}, {press(U'a'), release(press(U'a'))}},
    {"Ctrl+A types 1 to Windows: the key is a",
     {down(VK_CONTROL, 0x1D), down('A', kScanA, u"\x01"), up('A', kScanA), up(VK_CONTROL, 0x1D)},
     {press(NamedKey::CtrlLeft), press(U'a'), release(press(U'a')),
      release(press(NamedKey::CtrlLeft))}},
    {"Ctrl+Backspace is Backspace",
     {down(VK_BACK, 0x0E, u"\x7F"), up(VK_BACK, 0x0E)},
     {press(NamedKey::Backspace), release(press(NamedKey::Backspace))}},
    {"Enter and the keypad's Enter",
     {down(VK_RETURN, 0x1C, u"\r"), up(VK_RETURN, 0x1C), down(VK_RETURN, 0x1C, u"\r", true),
      up(VK_RETURN, 0x1C, true)},
     {press(NamedKey::Enter), release(press(NamedKey::Enter)), press(NamedKey::Enter),
      release(press(NamedKey::Enter))}},
    {"the modifiers alone, each side",
     {down(VK_SHIFT, 0x2A),
      up(VK_SHIFT, 0x2A),
      down(VK_SHIFT, 0x36),
      up(VK_SHIFT, 0x36),
      down(VK_CONTROL, 0x1D, {}, true),
      up(VK_CONTROL, 0x1D, true),
      {WM_SYSKEYDOWN, VK_MENU, 0x38},
      {WM_SYSKEYUP, VK_MENU, 0x38},
      {WM_SYSKEYDOWN, VK_MENU, 0x38, true},
      {WM_SYSKEYUP, VK_MENU, 0x38, true}},
     {press(NamedKey::ShiftLeft), release(press(NamedKey::ShiftLeft)), press(NamedKey::ShiftRight),
      release(press(NamedKey::ShiftRight)), press(NamedKey::CtrlRight),
      release(press(NamedKey::CtrlRight)), press(NamedKey::AltLeft),
      release(press(NamedKey::AltLeft)), press(NamedKey::AltRight),
      release(press(NamedKey::AltRight))}},
    {"Pause, and Ctrl+Pause, which Windows calls Cancel",
     {down(VK_PAUSE, 0x45), up(VK_PAUSE, 0x45), down(VK_CANCEL, 0x46, {}, true),
      up(VK_CANCEL, 0x46, true)},
     {press(NamedKey::Pause), release(press(NamedKey::Pause)), press(NamedKey::Pause),
      release(press(NamedKey::Pause))}},
    {"F1, F10 and F12",
     {down(VK_F1, 0x3B),
      up(VK_F1, 0x3B),
      {WM_SYSKEYDOWN, VK_F10, 0x44},
      {WM_SYSKEYUP, VK_F10, 0x44},
      down(VK_F12, 0x58),
      up(VK_F12, 0x58)},
     {press(NamedKey::F1), release(press(NamedKey::F1)), press(NamedKey::F10),
      release(press(NamedKey::F10)), press(NamedKey::F12), release(press(NamedKey::F12))}},
    {"keypad 1 and 5 without Num Lock, and with it",
     {down(VK_END, 0x4F), up(VK_END, 0x4F), down(VK_CLEAR, 0x4C), up(VK_CLEAR, 0x4C),
      down(VK_NUMPAD1, 0x4F, u"1"), up(VK_NUMPAD1, 0x4F)},
     {press(NamedKey::End), release(press(NamedKey::End)), press(NamedKey::KeypadCentre),
      release(press(NamedKey::KeypadCentre)), press(U'1'), release(press(U'1'))}},
    {"a held key repeats as it went down, whatever Shift did meanwhile",
     {down('A', kScanA, u"a"), down(VK_SHIFT, 0x2A), down('A', kScanA, u"A"), up('A', kScanA),
      up(VK_SHIFT, 0x2A)},
     {press(U'a'), press(NamedKey::ShiftLeft), press(U'a'), release(press(U'a')),
      release(press(NamedKey::ShiftLeft))}},
    {"AltGr's letter, typed",
     {{WM_KEYDOWN, 'Q', 0x10, false, u"@"}, up('Q', 0x10)},
     {press(U'@'), release(press(U'@'))}},
    {"a dead accent types nothing; the letter after it the accented letter",
     {{WM_KEYDOWN, VK_OEM_7, kScanQuote, false, u"\u00B4", true},
      up(VK_OEM_7, kScanQuote),
      down('E', kScanE, u"\u00E9"),
      up('E', kScanE)},
     {screen::press_of_unlisted_key(VK_OEM_7), release(screen::press_of_unlisted_key(VK_OEM_7)),
      press(U'\u00E9'), release(press(U'\u00E9'))}},
    {"a character beyond 16 bits, in two halves",
     {down('X', 0x2D, u"\U0001F600"), up('X', 0x2D)},
     {press(U'\U0001F600'), release(press(U'\U0001F600'))}},
    {"Print Screen, whose press Windows keeps, goes down as it comes up",
     {up(VK_SNAPSHOT, 0x37, true)},
     {press(NamedKey::PrintScreen), release(press(NamedKey::PrintScreen))}},
    {"a release whose press the window never had",
     {up(VK_ESCAPE, 0x01)},
     {release(press(NamedKey::Escape))}},
};

// GoogleTest builds a new fixture for each case, so a key left held in one case cannot turn a
// press in the next into a repeat.
class Win32Keys : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"DeepvaultsKeysTest";
        // The class outlives the window, so when several cases run in one process the later
        // registrations fail. The result is not looked at because the class registered first still
        // serves.
        RegisterClassW(&window_class);
        // A message-only window is never shown, yet it belongs to this thread's message queue,
        // which is all PostMessageW needs.
        window_ = CreateWindowW(L"DeepvaultsKeysTest", L"keys", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { DestroyWindow(window_); }

    // What the window's procedure hands the key source for one message.
    void send(const Message& message) {
        const bool pressed = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        // Two choices, dead or not and system key or not, pick one of four messages: a dead accent
        // behind WM_KEYDOWN gives WM_DEADCHAR.
        const UINT typed_message =
            message.dead ? (message.message == WM_SYSKEYDOWN ? WM_SYSDEADCHAR : WM_DEADCHAR)
                         : (message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR);
        // The characters must be in the queue before take() sees the press, since it is take()
        // that has to fetch them, as the check at the end shows. One message carries one UTF-16
        // unit, so U+1F600 goes as two, 0xD83D and 0xDE00, and must come out as a single press.
        for (const char16_t unit : message.typed) {
            ASSERT_TRUE(PostMessageW(window_, typed_message, unit, 1));
        }
        // Packed as Windows does it: repeat count 1 in the low 16 bits, the scan code from bit 16,
        // the extended flag in bit 24. The keypad's Enter going down gives 0x011C0001.
        LPARAM l_param = 1 | static_cast<LPARAM>(message.scan_code) << 16 |
                         static_cast<LPARAM>(message.extended ? 1 : 0) << 24;
        // Bits 30 and 31 say that the key was down before and is now going up, so A's release
        // gives 0xC01E0001. A press leaves bit 30 clear even when it repeats a held key, so the
        // source has to know the repeat from the press it took earlier.
        if (!pressed) l_param |= static_cast<LPARAM>(3) << 30;
        EXPECT_TRUE(source_.take(window_, message.message, message.virtual_key, l_param));
        // Every typed character went with its press.
        MSG left;
        // The range from WM_CHAR to WM_SYSDEADCHAR takes in all four character messages.
        EXPECT_FALSE(PeekMessageW(&left, window_, WM_CHAR, WM_SYSDEADCHAR, PM_REMOVE));
    }

    std::vector<KeyEvent> delivered() {
        std::vector<KeyEvent> events;
        source_.drain([&](const KeyEvent& key, bool) { events.push_back(key); });
        return events;
    }

    HWND window_ = nullptr;
    window::win32::Win32KeySource source_;
};

TEST_P(Win32Keys, GivesTheGameItsKeys) {
    const KeyCase& key_case = GetParam();
    for (const Message& message : key_case.messages) send(message);
    const std::vector<KeyEvent> events = delivered();
    // Fatal, because the loop below uses the number of events to index `expected`.
    ASSERT_EQ(events.size(), key_case.expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].code, key_case.expected[i].code) << "event " << i;
        EXPECT_EQ(events[i].pressed, key_case.expected[i].pressed) << "event " << i;
        EXPECT_EQ(events[i].typed, key_case.expected[i].typed) << "event " << i;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique. The index sees to the second: "F1, F10 and F12" becomes F1F10andF12_6.
INSTANTIATE_TEST_SUITE_P(Messages, Win32Keys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 // std::isalnum is undefined for negative values other than EOF,
                                 // which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name + "_" + std::to_string(info.index);
                         });

// The counterpart of the held key's case: there a second press without a release repeats the "a",
// here forget_held() comes between the two and the second press must bring its own "A".
TEST(Win32KeysFocus, AKeyHeldWhenTheWindowLostTheKeyboardGoesDownAfreshLater) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"DeepvaultsFocusTest";
    RegisterClassW(&window_class);
    HWND window = CreateWindowW(L"DeepvaultsFocusTest", L"keys", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    window::win32::Win32KeySource source;
    const auto press_a = [&](char16_t typed) {
        ASSERT_TRUE(PostMessageW(window, WM_CHAR, typed, 1));
        // Laid out as in send(), 0x001E0001 for both presses, so nothing in the message itself
        // tells a new press from a repeat.
        source.take(window, WM_KEYDOWN, 'A', 1 | kScanA << 16);
    };
    press_a(u'a');
    source.forget_held();
    press_a(u'A');  // not a repeat of a: typed anew
    std::vector<KeyEvent> events;
    source.drain([&](const KeyEvent& key, bool) { events.push_back(key); });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].typed, "a");
    EXPECT_EQ(events[1].typed, "A");
    DestroyWindow(window);
}

}  // namespace
