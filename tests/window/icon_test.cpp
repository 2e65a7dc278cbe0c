// The game's icon picture: no window needed.
#include <gtest/gtest.h>

#include <cmath>

#include "frontends/window/window_icon.h"
#include "game/emblem.h"

namespace {

using screen::IconImage;

// The top byte of a pixel is its alpha: 0x80FFFFFF gives 0x80, or 128.
std::uint32_t alpha(std::uint32_t argb) {
    return argb >> 24;
}

// The share of the picture that is covered, from 0 to 1, with a half-transparent pixel counting as
// about half. Dividing by the pixel count makes pictures of different sizes comparable: 2 opaque
// pixels out of 4 give 0.5.
double coverage(const IconImage& icon) {
    double sum = 0;
    for (const std::uint32_t pixel : icon.argb) sum += alpha(pixel) / 255.0;
    return sum / (icon.size * icon.size);
}

// A compass rose looks the same mirrored and turned by a quarter (up to rounding).
void expect_symmetric(const IconImage& icon) {
    const int last = icon.size - 1;
    // Alphas are made signed before subtracting, since 3 - 4 in unsigned arithmetic would wrap to
    // a huge number.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        return std::abs(static_cast<int>(alpha(a)) - static_cast<int>(alpha(b))) <= 1;
    };
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            ASSERT_TRUE(near(icon.at(x, y), icon.at(last - x, y))) << x << "," << y;
            // Swapping x and y mirrors over the diagonal. Together with the left-right mirror
            // above, this also proves the quarter turn.
            ASSERT_TRUE(near(icon.at(x, y), icon.at(y, x))) << x << "," << y;
        }
    }
}

TEST(WindowIcon, EmblemIsAGreyCompassRoseOnTransparency) {
    const IconImage icon = deepvaults::make_emblem_icon();
    ASSERT_EQ(icon.size, 50);
    ASSERT_EQ(icon.argb.size(), 50u * 50u);
    expect_symmetric(icon);
    for (const std::uint32_t pixel : icon.argb) {
        // A fully transparent pixel shows no colour, so its colour bits are not checked.
        if (alpha(pixel) == 0) continue;
        const std::uint32_t red = pixel >> 16 & 0xFF;
        ASSERT_EQ(red, pixel >> 8 & 0xFF) << "not grey";
        ASSERT_EQ(red, pixel & 0xFF) << "not grey";
        ASSERT_GT(red, 0x40u) << "too dark to see on a dark panel";
    }
    EXPECT_EQ(alpha(icon.at(0, 0)), 0u) << "corners are transparent";
    EXPECT_EQ(alpha(icon.at(25, 25)), 255u) << "the lines cross in the centre";
    // The vertical line runs across the circle...
    for (int y = 12; y <= 37; ++y) EXPECT_EQ(alpha(icon.at(25, y)), 255u) << "y " << y;
    // ...which rings the centre, with empty space inside it off the lines.
    EXPECT_EQ(alpha(icon.at(25 + 11, 25 - 3)), 255u);
    EXPECT_EQ(alpha(icon.at(25 + 5, 25 - 5)), 0u);
    // Short rays stand apart from the circle, also between the lines.
    const auto on_diagonal = [&](double radius) {
        // Turns a distance from the centre into equal x and y steps: 15.5 gives 11, so pixel (36,
        // 36), and 20.5 gives 14, so pixel (39, 39).
        const int offset = static_cast<int>(std::lround(radius / std::sqrt(2.0)));
        return alpha(icon.at(25 + offset, 25 + offset));
    };
    EXPECT_EQ(on_diagonal(15.5), 0u);
    EXPECT_GT(on_diagonal(20.5), 128u);
}

TEST(WindowIcon, ScaledPicturesKeepTheEmblem) {
    const IconImage emblem = deepvaults::make_emblem_icon();
    // Neither size divides 50, so source pixels straddle the borders of target pixels and must be
    // shared between them.
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        const IconImage icon = window::scale_icon(emblem, size);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.argb.size(), static_cast<std::size_t>(size * size));
        expect_symmetric(icon);
        EXPECT_EQ(alpha(icon.at(0, 0)), 0u);
        // Averaging may mix the lines with the empty space beside them, so the centre need not
        // stay fully opaque.
        EXPECT_GT(alpha(icon.at(size / 2, size / 2)), 128u);
        // Area averaging keeps the share of covered area; dropping or smearing pixels does not.
        EXPECT_NEAR(coverage(icon), coverage(emblem), 0.01);
    }
}

TEST(WindowIcon, DrawnLargerItIsTheSameEmblem) {
    const IconImage emblem = deepvaults::make_emblem_icon();
    const IconImage large = deepvaults::make_emblem_icon(200);
    ASSERT_EQ(large.size, 200);
    expect_symmetric(large);
    // Holds only if the strokes widen with the picture: at 4 times the size, lines of unchanged
    // width would cover about a quarter of the share.
    EXPECT_NEAR(coverage(large), coverage(emblem), 0.01);
    EXPECT_EQ(alpha(large.at(100, 100)), 255u);
}

TEST(WindowIcon, PropertyDataListsEachPictureWithItsSize) {
    const IconImage large = window::scale_icon(deepvaults::make_emblem_icon(), 32);
    const IconImage small = window::scale_icon(deepvaults::make_emblem_icon(), 16);
    const std::vector<std::uint32_t> data = window::net_wm_icon_data({large, small});
    // Each picture is its width, its height and then its pixels: 1026 values for the large one and
    // 258 for the small one, 1284 in all.
    ASSERT_EQ(data.size(), 2u + 32 * 32 + 2u + 16 * 16);
    EXPECT_EQ(data[0], 32u);
    EXPECT_EQ(data[1], 32u);
    // Pixels go row by row, so (16, 16) stands after the 2 size values, 16 full rows and 16 more
    // pixels, at index 530.
    EXPECT_EQ(data[2 + 32 * 16 + 16], large.at(16, 16));
    // The second picture starts right after the last pixel of the first, at index 1026, with
    // nothing between them.
    EXPECT_EQ(data[2 + 32 * 32], 16u);
    EXPECT_EQ(data[2 + 32 * 32 + 1], 16u);
    EXPECT_EQ(data.back(), small.argb.back());
}

}  // namespace
