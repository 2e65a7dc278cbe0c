/*
 * Resamples square ARGB icons and packs several of them into one flat array. Each target pixel
 * averages the source area under it, with colours weighted by alpha, so clear pixels do not tint
 * the edges. The resulting colours are not premultiplied.
 */
#include "frontends/window/window_icon.h"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

// Clamped before the shifts, so that no channel spills into its neighbour's bits.
std::uint32_t argb(double alpha, double red, double green, double blue) {
    const auto byte = [](double value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

}  // namespace

screen::IconImage scale_icon(const screen::IconImage& source, int size) {
    screen::IconImage scaled{size,
                             std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
    // Source pixels per target pixel. From 48 to 32 it is 1.5: target row 1 covers 1.5 to 3.0,
    // half of source row 1 and all of row 2. `size` must be above 0.
    const double step = static_cast<double>(source.size) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sum the source area under this pixel, colours weighted by alpha and by how much of
            // each source pixel the area covers.
            double alpha = 0, red = 0, green = 0, blue = 0;
            const double top = y * step;
            const double left = x * step;
            for (int sy = static_cast<int>(top); sy < std::ceil(top + step); ++sy) {
                const double wy = std::min<double>(sy + 1, top + step) - std::max<double>(sy, top);
                for (int sx = static_cast<int>(left); sx < std::ceil(left + step); ++sx) {
                    const double wx =
                        std::min<double>(sx + 1, left + step) - std::max<double>(sx, left);
                    const std::uint32_t pixel = source.at(sx, sy);
                    const double weight = wx * wy * (pixel >> 24);
                    alpha += weight;
                    red += weight * (pixel >> 16 & 0xFF);
                    green += weight * (pixel >> 8 & 0xFF);
                    blue += weight * (pixel & 0xFF);
                }
            }
            const double area = step * step;
            // Alpha is averaged over the whole area, colour only over its opaque share: half
            // opaque red and half clear gives alpha 128 and full red, not a darker one. A wholly
            // clear area gives 0 and avoids a division by zero.
            scaled.argb[static_cast<std::size_t>(y * size + x)] =
                alpha <= 0 ? 0 : argb(alpha / area, red / alpha, green / alpha, blue / alpha);
        }
    }
    return scaled;
}

// Pictures follow one another without a count or separator; a 16-pixel one takes 2 + 256 = 258
// values.
std::vector<std::uint32_t> net_wm_icon_data(const std::vector<screen::IconImage>& images) {
    std::vector<std::uint32_t> data;
    for (const screen::IconImage& image : images) {
        data.push_back(static_cast<std::uint32_t>(image.size));
        data.push_back(static_cast<std::uint32_t>(image.size));
        data.insert(data.end(), image.argb.begin(), image.argb.end());
    }
    return data;
}

}  // namespace window
