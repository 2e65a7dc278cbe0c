#include "game/emblem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deepvaults {

namespace {

// Emblem geometry in pixels of the 50x50 picture, measured from its centre. Widths avoid
// values whose edges fall exactly on sampling points, so the picture stays symmetric.
constexpr double kCentre = kIconSourceSize / 2.0;
constexpr double kRingRadius = 11.0;
constexpr double kStroke = 3.06;      // width of the ring and of the cross
constexpr double kCrossReach = 16.5;  // the cross runs a little past the ring
constexpr double kRayInner = 18.45;
constexpr double kRayOuter = 21.95;
constexpr double kCardinalRayOuter = 24.35;  // rays on the cross's axes point further, as on a rose
constexpr double kRayWidth = 2.22;
constexpr std::uint32_t kGrey = 0xA8A8A8;
constexpr int kSamplesPerAxis = 5;  // supersampling for smooth edges

struct Direction {
    double x;
    double y;
    bool cardinal;
};

// The 16 directions of the rays, built from one octant by mirroring so that opposite and
// turned rays match to the last bit.
std::vector<Direction> ray_directions() {
    const double c = std::cos(std::numbers::pi / 8);
    const double s = std::sin(std::numbers::pi / 8);
    const double h = std::sqrt(0.5);
    const Direction octant[] = {{1, 0, true}, {c, s, false}, {h, h, false}, {s, c, false}};
    std::vector<Direction> directions;
    for (const Direction& d : octant) {
        directions.push_back({d.x, d.y, d.cardinal});    // first quadrant...
        directions.push_back({-d.y, d.x, d.cardinal});   // ...turned a quarter
        directions.push_back({-d.x, -d.y, d.cardinal});  // ...a half
        directions.push_back({d.y, -d.x, d.cardinal});   // ...three quarters
    }
    return directions;
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Tests whose answer is certain are skipped: most samples lie far from the ring and from every
// ray, and the icon is made on the way to the first picture. Where a test is not certain it is
// the exact one, so the picture is the same to the last bit.
constexpr double kCertain = 1e-6;  // far above the rounding of these sums, far below a sample

bool near_ring(double squared_radius) {
    const double inner = kRingRadius - kStroke / 2 - kCertain;
    const double outer = kRingRadius + kStroke / 2 + kCertain;
    return squared_radius >= inner * inner && squared_radius <= outer * outer;
}

bool among_rays(double squared_radius) {
    const double inner = kRayInner - kRayWidth / 2 - kCertain;
    const double outer = kCardinalRayOuter + kRayWidth / 2 + kCertain;
    return squared_radius >= inner * inner && squared_radius <= outer * outer;
}

bool inside_emblem(double x, double y) {
    static const std::vector<Direction> directions = ray_directions();
    const double rx = x - kCentre;
    const double ry = y - kCentre;
    const double squared_radius = rx * rx + ry * ry;
    if (near_ring(squared_radius) && std::abs(std::hypot(rx, ry) - kRingRadius) <= kStroke / 2)
        return true;
    if (std::abs(rx) <= kStroke / 2 && std::abs(ry) <= kCrossReach) return true;
    if (std::abs(ry) <= kStroke / 2 && std::abs(rx) <= kCrossReach) return true;
    if (!among_rays(squared_radius)) return false;
    for (const Direction& d : directions) {
        // No nearer to the ray than to its whole line.
        if (std::abs(rx * d.y - ry * d.x) > kRayWidth / 2 + kCertain) continue;
        const double outer = d.cardinal ? kCardinalRayOuter : kRayOuter;
        if (segment_distance(rx, ry, d.x * kRayInner, d.y * kRayInner, d.x * outer, d.y * outer) <=
            kRayWidth / 2) {
            return true;
        }
    }
    return false;
}

}  // namespace

screen::IconImage make_emblem_icon(int size) {
    screen::IconImage icon{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
    constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;
    const double unit = static_cast<double>(kIconSourceSize) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    covered += inside_emblem((x + (sx + 0.5) / kSamplesPerAxis) * unit,
                                             (y + (sy + 0.5) / kSamplesPerAxis) * unit);
                }
            }
            const std::uint32_t alpha = (255u * covered + kSamples / 2) / kSamples;
            icon.argb[static_cast<std::size_t>(y * size + x)] =
                alpha == 0 ? 0 : (alpha << 24 | kGrey);
        }
    }
    return icon;
}

}  // namespace deepvaults
