/*
 * Checks how key codes edit a typed command line, in two stages. A table of codes goes through
 * line_edit_of, which sees only the code and answers with a kind of edit and a character. A
 * sequence of keys then goes through apply_line_edit, which changes a string in place, so the
 * result depends on their order.
 */
#include "game/typed_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "screen/key_codes.h"
#include "screen/key_rules.h"

namespace {

using deepvaults::apply_line_edit;
using Kind = deepvaults::LineEdit::Kind;
namespace key_code = screen::key_code;

// `added` is 0 in every row whose kind is not add; `what` only labels a failure.
struct EditCase {
    const char* what;
    int code;
    Kind kind;
    char added;
};

// The rule the page's command field is written from as well: a fault here shows there too.
const EditCase kEditCases[] = {
    {"a small letter, in capitals", 'n', Kind::add, 'N'},
    {"a capital", 'Q', Kind::add, 'Q'},
    {"the first and last letters", 'a', Kind::add, 'A'},
    {"z", 'z', Kind::add, 'Z'},
    {"a space", key_code::kSpace, Kind::add, ' '},
    {"a digit", '1', Kind::none, 0},
    {"punctuation", '?', Kind::none, 0},
    {"the character after Z", '[', Kind::none, 0},
    {"the character before a", '`', Kind::none, 0},
    {"a letter of another keyboard", screen::press_of_character(U'\u00E9').code, Kind::none, 0},
    {"a character the font lacks", screen::press_of_character(U'\u0416').code, Kind::none, 0},
    {"Tab", key_code::kTab, Kind::none, 0},
    {"Delete", key_code::kDelete, Kind::none, 0},
    {"a release of a letter", -'n', Kind::none, 0},
    {"Backspace", key_code::kBackspace, Kind::erase, 0},
    {"Enter", key_code::kEnter, Kind::end, 0},
};

TEST(TypedLine, EachKeyEditsTheLineByTheRule) {
    for (const EditCase& c : kEditCases) {
        const deepvaults::LineEdit edit = deepvaults::line_edit_of(c.code);
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(edit.kind, c.kind) << c.what;
        EXPECT_EQ(edit.added, c.added) << c.what;
    }
}

TEST(TypedLine, BackspaceTakesOneCharacterOffAndNoneFromAnEmptyLine) {
    std::string line;
    // The line grows to "GO N", Backspace leaves "GO ", then '!' and Enter change nothing.
    for (const int code : std::initializer_list<int>{'g', 'o', key_code::kSpace, 'N',
                                                     key_code::kBackspace, '!', key_code::kEnter}) {
        apply_line_edit(line, code);
    }
    EXPECT_EQ(line, "GO ");
    line.clear();
    // Calling pop_back on an empty std::string is undefined, so erasing has to allow for an empty
    // line.
    apply_line_edit(line, key_code::kBackspace);
    EXPECT_EQ(line, "");
}

}  // namespace
