// Renders the game's emblem at the usual desktop icon sizes, as PNG files for installation.
// Usage: render_icons <output directory>   (writes deepvaults-<size>.png)
#include <cstdio>
#include <string>

#include "game/emblem.h"
#include "tools/icon_png.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render_icons <output directory>\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    for (const int size : {16, 32, 48, 64, 128, 256}) {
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
