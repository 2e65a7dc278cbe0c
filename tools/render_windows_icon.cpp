// Draws the game's emblem into a Windows icon file (.ico) for deepvaults.exe's resources: the
// sizes Explorer and the task bar ask for at every display scaling, each drawn afresh, as 32-bit
// pictures with their alpha.
// Usage: render_windows_icon <output .ico file>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/emblem.h"

namespace {

constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A picture as an icon file holds it: a bitmap header of twice the height (the colours, then
// the mask), the rows from the bottom up, blue, green, red, alpha; a mask of all zeros, since
// the alpha says what shows.
std::string icon_bitmap(const screen::IconImage& icon) {
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(icon.size));
    put32(out, static_cast<std::uint32_t>(icon.size * 2));
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = icon.size - 1; y >= 0; --y) {
        for (int x = 0; x < icon.size; ++x) put32(out, icon.at(x, y));
    }
    const std::size_t mask_row = static_cast<std::size_t>((icon.size + 31) / 32 * 4);
    out.append(mask_row * static_cast<std::size_t>(icon.size), '\0');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render_windows_icon <output .ico file>\n", stderr);
        return 2;
    }
    std::vector<std::string> bitmaps;
    for (const int size : kSizes)
        bitmaps.push_back(icon_bitmap(deepvaults::make_emblem_icon(size)));

    std::string file;
    put16(file, 0);
    put16(file, 1);  // an icon, not a cursor
    put16(file, static_cast<unsigned>(bitmaps.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * bitmaps.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const int size = kSizes[i];
        file.push_back(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
        file.push_back(static_cast<char>(size >= 256 ? 0 : size));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(bitmaps[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const std::string& bitmap : bitmaps) file += bitmap;

    std::ofstream out(argv[1], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "render_windows_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
