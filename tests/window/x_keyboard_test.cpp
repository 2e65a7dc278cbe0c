// Every key the window front end takes, in this process, against a private X server with the
// keyboard layouts of several countries: for each key its key-hit events (the press code and
// the release code) and its typed-key entries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontends/window/window_front_end.h"
#include "key_queue_reading.h"
#include "process.h"
#include "screen/key_codes.h"
#include "screen/key_queues.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using namespace screen::key_code;
using window_test::XvfbServer;

// One key press or short sequence and all that it has to produce. The two lists are compared whole
// and in order, so a missing, extra or swapped event fails the case.
struct KeyCase {
    const char* name;
    std::vector<std::string> xdotool;  // what is pressed, in xdotool's words
    // A press is a positive code and its release the negative of that same code, whatever has
    // changed in between: for "a let go after Shift" the last hits are -'a' and -kShiftLeft, not
    // -'A'.
    std::vector<int> hits;
    // One string per entry, in the bytes of the game's character set: a umlaut is "\x84", and a
    // character the font lacks is "?". Empty for a key that types nothing, such as Shift alone.
    std::vector<std::string> typed;
};

// The cases of one layout run in this order in a single window, so a case must leave no key down
// and no lock on. That is why Caps_Lock and Num_Lock appear twice in the cases that use them.
struct LayoutCases {
    const char* layout;
    std::vector<KeyCase> cases;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of LayoutCases. Without it the parameter would be printed as raw bytes.
void PrintTo(const LayoutCases& layout, std::ostream* out) {
    *out << layout.layout;
}

// The typed entry of a key that has no character: a NUL byte, then the scan code. The braces make
// a string of exactly two characters, where a C string would end at the NUL. The division comes
// before the cast, since the undivided code does not fit a char.
std::string scan(int code) {
    return std::string{'\0', static_cast<char>(code / kScanCodeFactor)};
}

// A key pressed while a modifier is held, and the modifier let go after it.
std::vector<std::string> held(const std::string& modifier, const std::string& key) {
    // All three steps go to one xdotool run, so the hits nest: modifier down, key down, key up,
    // modifier up. Name the key by what it gives without the modifier: held("Shift_L", "1") is the
    // case that expects '!'.
    return {"keydown", modifier, "key", key, "keyup", modifier};
}

// Keys the game's table names, the same on every keyboard.
std::vector<KeyCase> named_keys() {
    // The us, de and fr layouts run these before their own cases; the no layout runs only its own.
    // In "keypad 1 held while Num Lock goes on" the release still has to be -79 * 256, the code of
    // the press, though a fresh press would by then give '1'.
    return {
        {"Enter", {"key", "Return"}, {kEnter, -kEnter}, {"\r"}},
        {"keypad Enter", {"key", "KP_Enter"}, {kEnter, -kEnter}, {"\r"}},
        {"Backspace", {"key", "BackSpace"}, {kBackspace, -kBackspace}, {"\b"}},
        {"Tab", {"key", "Tab"}, {kTab, -kTab}, {"\t"}},
        {"Shift+Tab", held("Shift_L", "Tab"), {kShiftLeft, kTab, -kTab, -kShiftLeft}, {"\t"}},
        {"Escape", {"key", "Escape"}, {kEscape, -kEscape}, {"\x1b"}},
        {"Ctrl+Enter",
         held("Control_L", "Return"),
         {kCtrlLeft, kEnter, -kEnter, -kCtrlLeft},
         {"\r"}},
        {"Ctrl+Backspace",
         held("Control_L", "BackSpace"),
         {kCtrlLeft, kBackspace, -kBackspace, -kCtrlLeft},
         {"\b"}},
        {"Ctrl+Tab", held("Control_L", "Tab"), {kCtrlLeft, kTab, -kTab, -kCtrlLeft}, {"\t"}},
        {"Up", {"key", "Up"}, {kUp, -kUp}, {scan(kUp)}},
        {"Left", {"key", "Left"}, {kLeft, -kLeft}, {scan(kLeft)}},
        {"Delete", {"key", "Delete"}, {kDelete, -kDelete}, {scan(kDelete)}},
        {"Page Down", {"key", "Next"}, {81 * 256, -81 * 256}, {scan(81 * 256)}},
        {"F1", {"key", "F1"}, {59 * 256, -59 * 256}, {scan(59 * 256)}},
        {"F12", {"key", "F12"}, {134 * 256, -134 * 256}, {scan(134 * 256)}},
        {"Shift alone", {"key", "Shift_L"}, {kShiftLeft, -kShiftLeft}, {}},
        {"Caps Lock and a",
         {"key", "Caps_Lock", "a", "Caps_Lock"},
         {kCapsLock, -kCapsLock, 'A', -'A', kCapsLock, -kCapsLock},
         {"A"}},
        // The keypad's number keys are named by key code: their key symbol depends on Num Lock.
        {"keypad 1 without Num Lock", {"key", "87"}, {79 * 256, -79 * 256}, {scan(79 * 256)}},
        {"keypad 5 without Num Lock", {"key", "84"}, {76 * 256, -76 * 256}, {scan(76 * 256)}},
        {"keypad 1 with Num Lock",
         {"key", "Num_Lock", "87", "Num_Lock"},
         {kNumLock, -kNumLock, '1', -'1', kNumLock, -kNumLock},
         {"1"}},
        {"keypad 1 held while Num Lock goes on",
         {"keydown", "87", "key", "Num_Lock", "keyup", "87", "key", "Num_Lock"},
         {79 * 256, kNumLock, -kNumLock, -79 * 256, kNumLock, -kNumLock},
         {scan(79 * 256)}},
        {"keypad plus", {"key", "KP_Add"}, {'+', -'+'}, {"+"}},
    };
}

// The first list is taken by value, so the temporary from named_keys() is moved in and extended
// rather than copied. Its cases come first in the result.
std::vector<KeyCase> with(std::vector<KeyCase> cases, const std::vector<KeyCase>& more) {
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Ctrl has to leave the character alone, in the hits and in the typed entry. For Ctrl+m that means
// 'm' and "m", not the carriage return that X's own text lookup makes of it. The code must fit one
// byte, as it is also the typed character.
KeyCase ctrl(const char* name, const char* key, int code) {
    return {name,
            held("Control_L", key),
            {kCtrlLeft, code, -code, -kCtrlLeft},
            {std::string(1, static_cast<char>(code))}};
}

// AltGr is Alt_R on the US keyboard and ISO_Level3_Shift on the others.
KeyCase alt_gr(const char* name, const char* key, int code, std::string typed) {
    // The code and the typed text are separate arguments because they can differ: AltGr+e on the
    // de layout hits as kCharacterBase + 0x20AC but types "?". The us layout cannot use this
    // helper, as the modifier is pressed by its ISO_Level3_Shift name.
    return {name,
            {"keydown", "ISO_Level3_Shift", "key", key, "keyup", "ISO_Level3_Shift"},
            {kAltRight, code, -code, -kAltRight},
            {std::move(typed)}};
}

// Three kinds of code meet here. A character in the font is its own byte, such as 0x84. One
// outside the font is kCharacterBase plus its Unicode number, such as 0xF8 for o slash, and types
// "?". A dead key is kUnlistedKeyBase plus its X key symbol and types nothing itself; the next key
// then gives the accented character as both its hit and its entry, so dead acute and e end in
// 0x82.
const LayoutCases kLayouts[] = {
    {"us", with(named_keys(),
                {
                    {"a", {"key", "a"}, {'a', -'a'}, {"a"}},
                    {"Shift+a", held("Shift_L", "a"), {kShiftLeft, 'A', -'A', -kShiftLeft}, {"A"}},
                    {"digit", {"key", "7"}, {'7', -'7'}, {"7"}},
                    {"Space", {"key", "space"}, {' ', -' '}, {" "}},
                    {"Shift+1", held("Shift_L", "1"), {kShiftLeft, '!', -'!', -kShiftLeft}, {"!"}},
                    ctrl("Ctrl+m stays m", "m", 'm'),
                    ctrl("Ctrl+h stays h", "h", 'h'),
                    ctrl("Ctrl+i stays i", "i", 'i'),
                    ctrl("Ctrl+Space", "space", ' '),
                    ctrl("Ctrl+2", "2", '2'),
                    ctrl("Ctrl+3", "3", '3'),
                    ctrl("Ctrl+4", "4", '4'),
                    ctrl("Ctrl+5", "5", '5'),
                    ctrl("Ctrl+6", "6", '6'),
                    ctrl("Ctrl+7", "7", '7'),
                    ctrl("Ctrl+8", "8", '8'),
                    ctrl("Ctrl+[", "bracketleft", '['),
                    ctrl("Ctrl+backslash", "backslash", '\\'),
                    ctrl("Ctrl+`", "grave", '`'),
                    {"3 let go after Ctrl",
                     {"keydown", "3", "keydown", "Control_L", "keyup", "3", "keyup", "Control_L"},
                     {'3', kCtrlLeft, -'3', -kCtrlLeft},
                     {"3"}},
                    {"a let go after Shift",
                     {"keydown", "a", "keydown", "Shift_L", "keyup", "a", "keyup", "Shift_L"},
                     {'a', kShiftLeft, -'a', -kShiftLeft},
                     {"a"}},
                    {"[ let go after Ctrl",
                     {"keydown", "bracketleft", "keydown", "Control_L", "keyup", "bracketleft",
                      "keyup", "Control_L"},
                     {'[', kCtrlLeft, -'[', -kCtrlLeft},
                     {"["}},
                    {"Alt+a", held("Alt_L", "a"), {kAltLeft, 'a', -'a', -kAltLeft}, {"a"}},
                })},
    {"de",
     with(named_keys(),
          {
              {"z where y is in the US", {"key", "z"}, {'z', -'z'}, {"z"}},
              {"a umlaut", {"key", "adiaeresis"}, {0x84, -0x84}, {"\x84"}},
              {"capital a umlaut",
               held("Shift_L", "adiaeresis"),
               {kShiftLeft, 0x8E, -0x8E, -kShiftLeft},
               {"\x8E"}},
              {"sharp s", {"key", "ssharp"}, {0xE1, -0xE1}, {"\xE1"}},
              {"Shift+3 is a section sign, not in the font",
               held("Shift_L", "3"),
               {kShiftLeft, kCharacterBase + 0xA7, -(kCharacterBase + 0xA7), -kShiftLeft},
               {"?"}},
              ctrl("Ctrl+3", "3", '3'),
              ctrl("Ctrl+z", "z", 'z'),
              alt_gr("AltGr+q", "q", '@', "@"),
              alt_gr("AltGr+7", "7", '{', "{"),
              alt_gr("AltGr+e", "e", kCharacterBase + 0x20AC, "?"),
              {"dead acute and e",
               {"key", "dead_acute", "e"},
               {kUnlistedKeyBase + 0xFE51, -(kUnlistedKeyBase + 0xFE51), 0x82, -0x82},
               {"\x82"}},
              // xdotool would find the dead circumflex on an AltGr level first: the key left of 1.
              {"dead circumflex and a",
               {"key", "49", "a"},
               {kUnlistedKeyBase + 0xFE52, -(kUnlistedKeyBase + 0xFE52), 0x83, -0x83},
               {"\x83"}},
          })},
    {"fr", with(named_keys(),
                {
                    {"a where q is in the US", {"key", "a"}, {'a', -'a'}, {"a"}},
                    {"e acute", {"key", "eacute"}, {0x82, -0x82}, {"\x82"}},
                    {"e grave", {"key", "egrave"}, {0x8A, -0x8A}, {"\x8A"}},
                    {"c cedilla", {"key", "ccedilla"}, {0x87, -0x87}, {"\x87"}},
                    {"Shift+e acute is 2",
                     held("Shift_L", "eacute"),
                     {kShiftLeft, '2', -'2', -kShiftLeft},
                     {"2"}},
                    ctrl("Ctrl+a", "a", 'a'),
                    {"Ctrl+e acute",
                     held("Control_L", "eacute"),
                     {kCtrlLeft, 0x82, -0x82, -kCtrlLeft},
                     {"\x82"}},
                    alt_gr("AltGr+a grave", "agrave", '@', "@"),
                    {"dead circumflex and e",
                     {"key", "dead_circumflex", "e"},
                     {kUnlistedKeyBase + 0xFE52, -(kUnlistedKeyBase + 0xFE52), 0x88, -0x88},
                     {"\x88"}},
                })},
    {"no",
     {
         {"o slash, not in the font",
          {"key", "oslash"},
          {kCharacterBase + 0xF8, -(kCharacterBase + 0xF8)},
          {"?"}},
         {"a ring", {"key", "aring"}, {0x86, -0x86}, {"\x86"}},
         {"ae", {"key", "ae"}, {0x91, -0x91}, {"\x91"}},
     }},
};

// The front end's window with a keyboard layout of the test's choice.
class KeyboardWindow : public ::testing::Test {
  protected:
    KeyboardWindow() : server_(XvfbServer::shared()) {
        // The front end's open() is given no display, so the test server is named through the
        // environment, replacing any DISPLAY the process was started with.
        setenv("DISPLAY", server_.display().c_str(), 1);
        x_ = std::make_unique<window_test::XClient>(server_.display());
    }
    // The front end goes first, so its window does not live through the layout change.
    ~KeyboardWindow() override {
        front_end_.reset();
        // The layout belongs to the shared server and would outlast this test. Tests that never
        // call set_layout(), such as the one on lost focus, count on finding "us".
        set_layout("us");
    }

    // Call this before open(), so that the window starts out with the layout under test. A failed
    // assertion marks the test failed but returns from this helper alone.
    void set_layout(const std::string& layout) {
        const auto result = window_test::run_command(
            {"setxkbmap", "-display", server_.display(), "-layout", layout, "-option", ""}, 15s);
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }

    void open() {
        // The test's name makes the title distinct, since the window is looked up by its exact
        // name. For the de layout it ends in "EveryKeyGivesItsPressReleaseAndTypedEntry/de".
        const std::string title = std::string("keyboard test ") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        front_end_->open(title, keyboard_);
        // Shown before the search below, which waits for a window of that title to appear.
        front_end_->show({}, screen::FrameWait::until_on_screen);
        const auto found = x_->find_window(title, 10s);
        ASSERT_TRUE(found) << "no window called " << title;
        window_ = *found;
    }

    // Needs open() first, for the window id. Focusing and typing share one command, and --sync
    // holds the keys back until the focus has arrived. A "keydown" without its "keyup" leaves the
    // key down on the server after xdotool has ended.
    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"xdotool", "windowfocus", "--sync",
                                            std::to_string(window_)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result =
            window_test::run_command(command, 15s, {"DISPLAY=" + server_.display()});
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }

    // The count is the length of the list the caller expects. Tests read the hits before
    // typed_keys(), which is given neither a count nor a time to wait.
    std::vector<int> key_hits(std::size_t count) {
        return window_test::take_key_hits(keyboard_, count, 50ms);
    }
    std::vector<std::string> typed_keys() { return window_test::take_typed_keys(keyboard_); }

    XvfbServer& server_;
    std::unique_ptr<window_test::XClient> x_;
    // Handed to the front end in open() and emptied by key_hits() and typed_keys(). Declared
    // before front_end_, so it is destroyed after it.
    screen::KeyboardInput keyboard_;
    // Made before the constructor's body sets DISPLAY; open() comes after that.
    std::unique_ptr<window::WindowFrontEnd> front_end_ = std::make_unique<window::WindowFrontEnd>();
    window_test::XWindow window_ = 0;
};

// Tests on this class run once per layout, while those on KeyboardWindow itself run once, with the
// layout left at "us".
class KeyboardLayouts : public KeyboardWindow, public ::testing::WithParamInterface<LayoutCases> {};

TEST_P(KeyboardLayouts, EveryKeyGivesItsPressReleaseAndTypedEntry) {
    set_layout(GetParam().layout);
    open();
    for (const KeyCase& key : GetParam().cases) {
        SCOPED_TRACE(key.name);
        xdotool(key.xdotool);
        // Expectations rather than assertions, so one wrong key does not hide the results of the
        // keys after it.
        EXPECT_EQ(key_hits(key.hits.size()), key.hits);
        EXPECT_EQ(typed_keys(), key.typed);
    }
}

// The game sees the press of "a" but never its release. The next press must still count as a new
// one, not as a repeat of a key believed to be down.
TEST_F(KeyboardWindow, AKeyLetGoInAnotherWindowIsPressedAfreshWhenTheFocusIsBack) {
    open();
    xdotool({"keydown", "a"});
    // The window goes and comes back; meanwhile the key is let go elsewhere.
    const std::string window = std::to_string(window_);
    // Run without the xdotool() helper, which would focus the window first. The --sync on the
    // unmap matters: the window has to be gone before the key goes up, or it would receive the
    // release.
    for (const auto& step :
         std::vector<std::vector<std::string>>{{"xdotool", "windowunmap", "--sync", window},
                                               {"xdotool", "keyup", "a"},
                                               {"xdotool", "windowmap", "--sync", window}}) {
        const auto result = window_test::run_command(step, 15s, {"DISPLAY=" + server_.display()});
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << result.output;
    }
    xdotool(held("Shift_L", "a"));
    // One hit from the first press and four from Shift+a. No -'a' stands between them, as the
    // release went elsewhere, and the second press is 'A' because Shift is down by then.
    EXPECT_EQ(key_hits(5), (std::vector<int>{'a', kShiftLeft, 'A', -'A', -kShiftLeft}));
    EXPECT_EQ(typed_keys(), (std::vector<std::string>{"a", "A"}));
}

// The layout becomes the end of the test's name in place of an index. GoogleTest takes only
// letters, digits and underscores there, and no name twice, so a new layout's name has to keep to
// that.
INSTANTIATE_TEST_SUITE_P(Window, KeyboardLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.layout); });

}  // namespace
