// Writes the page's module key_terms.js: the terms of key events that the page's scripts share
// with the game (frontends/web/key_terms.h and the DOM key table), so that each is written once,
// in C++. The page needs them before the game has loaded, to know which keys are its own.
// Usage: write_key_terms <output file>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/dom_key_table.h"
#include "frontends/web/key_terms.h"
#include "screen/key_rules.h"

namespace {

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
    constexpr char32_t kLast = 0x10FFFF;
    for (char32_t c = 0; c <= kLast; ++c) {
        if (screen::press_of_character(c).code != 0) continue;
        const char32_t first = c;
        while (c < kLast && screen::press_of_character(c + 1).code == 0) ++c;
        if (!list.empty()) list += ", ";
        list += '[';
        list += std::to_string(first);
        list += ", ";
        list += std::to_string(c);
        list += ']';
    }
    return "[" + list + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_key_terms <output file>\n", stderr);
        return 2;
    }
    namespace terms = web::key_terms;
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Written by the build from the game's C++ (tools/write_key_terms.cpp): the terms of\n"
           "// key events the page shares with the game. Changed there, not here.\n"
        << "export const kKeyTextSize = " << terms::kTextSize << ";\n"
        << "export const kModifierBits = Object.freeze({ctrl: " << terms::kCtrl
        << ", alt: " << terms::kAlt << ", meta: " << terms::kMeta << "});\n"
        << "export const kBrowserModifiers = " << terms::kBrowserModifiers << ";\n"
        << "export const kBrowserKeys = Object.freeze(" << quoted_list(web::browser_key_names())
        << ");\n"
        << "export const kGameKeyNames = Object.freeze(" << quoted_list(web::dom_key_names())
        << ");\n"
        << "export const kUntypedCharacters = Object.freeze(" << untyped_ranges() << ");\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_key_terms: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
