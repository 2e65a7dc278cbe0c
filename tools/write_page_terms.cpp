// Writes the page's module page_terms.js: what the page's scripts share with the game, so that
// each is written once, in C++. The terms of key events (frontends/web/key_terms.h and the DOM
// key table), which the page needs before the game has loaded to know which keys are its own;
// the command line's rule (game/typed_line.h), by which the command field knows the line the
// game will have; and the kinds of the game's notices (frontends/web/notice_kinds.h).
// Usage: write_page_terms <output file>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/dom_key_table.h"
#include "frontends/web/key_terms.h"
#include "frontends/web/notice_kinds.h"
#include "game/typed_line.h"
#include "screen/key_rules.h"

namespace {

constexpr char32_t kLastCharacter = 0x10FFFF;

// A JavaScript string of one character (ASCII as itself, the rest as UTF-16 escapes).
std::string quoted_character(char32_t c) {
    const auto escape = [](unsigned unit) {
        char text[8];
        std::snprintf(text, sizeof text, "\\u%04X", unit);
        return std::string(text);
    };
    std::string text = "\"";
    if (c == '"' || c == '\\') {
        text += '\\';
        text += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
        text += static_cast<char>(c);
    } else if (c <= 0xFFFF) {
        text += escape(c);
    } else {
        text += escape(0xD800 + ((c - 0x10000) >> 10));
        text += escape(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return text + "\"";
}

std::string quoted_list(const auto& names) {
    std::string list;
    for (const std::string_view name : names) {
        if (!list.empty()) list += ", ";
        list += '"';
        list += name;
        list += '"';
    }
    return "[" + list + "]";
}

// The characters that type nothing in the game, as ranges of code points [first, last].
std::string untyped_ranges() {
    std::string list;
    for (char32_t c = 0; c <= kLastCharacter; ++c) {
        if (screen::press_of_character(c).code != 0) continue;
        const char32_t first = c;
        while (c < kLastCharacter && screen::press_of_character(c + 1).code == 0) ++c;
        if (!list.empty()) list += ", ";
        list += '[' + std::to_string(first) + ", " + std::to_string(c) + ']';
    }
    return "[" + list + "]";
}

using deepvaults::LineEdit;

// The characters whose keys add to the command line, each with what the line gets.
std::string line_characters() {
    std::string map;
    for (char32_t c = 0; c <= kLastCharacter; ++c) {
        const int code = screen::press_of_character(c).code;
        if (code == 0) continue;
        const LineEdit edit = deepvaults::line_edit_of(code);
        if (edit.kind != LineEdit::Kind::add) continue;
        if (!map.empty()) map += ", ";
        map +=
            quoted_character(c) + ": " + quoted_character(static_cast<unsigned char>(edit.added));
    }
    return "{" + map + "}";
}

// The DOM name of the one key that does `kind` to the command line; empty if not just one does.
std::string line_key(LineEdit::Kind kind) {
    std::vector<std::string_view> keys;
    for (const std::string_view name : web::dom_key_names()) {
        web::DomKeyEvent event;
        event.key = name;
        if (deepvaults::line_edit_of(web::DomKeyTable::translate_press(event).code).kind == kind) {
            keys.push_back(name);
        }
    }
    return keys.size() == 1 ? std::string(keys.front()) : std::string();
}

// "typed_line" as the page's constant kTypedLineNotice.
std::string notice_constant(std::string_view name) {
    std::string constant = "k";
    bool capital = true;
    for (const char c : name) {
        if (c == '_') {
            capital = true;
            continue;
        }
        constant += capital ? static_cast<char>(c - 'a' + 'A') : c;
        capital = false;
    }
    return constant + "Notice";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_page_terms <output file>\n", stderr);
        return 2;
    }
    const std::string erase_key = line_key(LineEdit::Kind::erase);
    const std::string end_key = line_key(LineEdit::Kind::end);
    if (erase_key.empty() || end_key.empty()) {
        std::fputs("write_page_terms: no one key erases and one ends the command line\n", stderr);
        return 1;
    }
    namespace terms = web::key_terms;
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Written by the build from the game's C++ (tools/write_page_terms.cpp): what the\n"
           "// page's scripts share with the game. Changed there, not here.\n"
           "\n"
           "// The terms of key events.\n"
        << "export const kKeyTextSize = " << terms::kTextSize << ";\n"
        << "export const kModifierBits = Object.freeze({ctrl: " << terms::kCtrl
        << ", alt: " << terms::kAlt << ", meta: " << terms::kMeta << "});\n"
        << "export const kBrowserModifiers = " << terms::kBrowserModifiers << ";\n"
        << "export const kBrowserKeys = Object.freeze(" << quoted_list(web::browser_key_names())
        << ");\n"
        << "export const kGameKeyNames = Object.freeze(" << quoted_list(web::dom_key_names())
        << ");\n"
        << "export const kUntypedCharacters = Object.freeze(" << untyped_ranges() << ");\n"
        << "\n"
           "// The command line as the game makes it of keys: what a character's key adds, and "
           "the\n"
           "// keys that take the last character off and end the line.\n"
        << "export const kLineCharacters = Object.freeze(" << line_characters() << ");\n"
        << "export const kLineEraseKey = \"" << erase_key << "\";\n"
        << "export const kLineEndKey = \"" << end_key << "\";\n"
        << "\n"
           "// The kinds of the game's notices (\"deepvaults-notice\" events).\n";
    for (const web::NoticeName& notice : web::kNoticeNames) {
        out << "export const " << notice_constant(notice.name) << " = \"" << notice.name << "\";\n";
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_page_terms: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
