// Renders the game's emblem as PNG files: at the usual desktop icon sizes for installation, or
// at the sizes given (the web page's install icons).
// Usage: render_icons <output directory> [size...]   (writes deepvaults-<size>.png)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/emblem.h"
#include "tools/icon_png.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: render_icons <output directory> [size...]\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    std::vector<int> sizes{16, 32, 48, 64, 128, 256};
    if (argc > 2) sizes.clear();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "render_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    for (const int size : sizes) {
        const screen::IconImage icon = deepvaults::make_emblem_icon(size);
        const std::string path = directory + "/deepvaults-" + std::to_string(size) + ".png";
        std::string error;
        if (!tools::write_icon_png(path, icon.size, icon.argb, error)) {
            std::fprintf(stderr, "render_icons: cannot write %s: %s\n", path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    return 0;
}
