/*
 * Computes each pixel from its position alone, so no state passes between pixels or slices.
 * makeJawSlice maps a pixel to u and v between -1 and 1 and a slice to a height from 0 to 1;
 * ctNumber then tries air, tooth and bone in that order and falls back to soft tissue.
 * makeLoadedJawSlice turns those stored values back into CT numbers.
 */
#include "tools/samplect/JawPhantom.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace samplect {
namespace {

constexpr int kAir = -1000;
constexpr int kBone = 1300;
constexpr int kEnamel = 2600;
constexpr int kDentin = 1800;
constexpr int kTeeth = 14;

struct Point {
    double u;
    double v;
};

// The arch is the front half of an elliptic ring opening towards the back (+v).
constexpr double kArchHalfWidth = 0.55;
constexpr double kArchDepth = 0.55;
constexpr double kArchCentreV = 0.25;
constexpr double kArchThickness = 0.16;

double archEllipse(Point p)
{
    const double du = p.u / kArchHalfWidth;
    const double dv = (p.v - kArchCentreV) / kArchDepth;
    return du * du + dv * dv;
}

bool inArch(Point p)
{
    const double e = archEllipse(p);
    // archEllipse gives a squared scale, 1 on the outer edge, so the inner edge is squared too:
    // 0.84 x 0.84 = 0.7056.
    return p.v <= kArchCentreV && e <= 1.0 && e >= (1.0 - kArchThickness) * (1.0 - kArchThickness);
}

// CT number of a tooth at p, or 0 when p is in none.
int toothValue(Point p)
{
    const double radius = 0.045;
    const double midRing = 1.0 - kArchThickness / 2;
    // Neighbouring centres lie about 0.113 apart, more than two radii (0.09), so a point is in at
    // most one tooth and the first hit decides.
    for (int t = 0; t < kTeeth; ++t) {
        const double angle = M_PI + M_PI * (t + 0.5) / kTeeth;  // front half of the ellipse
        const Point c{kArchHalfWidth * midRing * std::cos(angle),
                      kArchCentreV + kArchDepth * midRing * std::sin(angle)};
        const double d = std::hypot(p.u - c.u, p.v - c.v);
        if (d <= radius)
            return d > radius * 0.6 ? kEnamel : kDentin;
    }
    return 0;
}

int ctNumber(Point p, double height, int z)
{
    if (p.u * p.u + (p.v / 0.95) * (p.v / 0.95) > 0.85 * 0.85)
        return kAir;
    const int tissue = 20 + z % 60;
    // Between 0.55 and 0.6 this band overlaps the bone's; teeth are tested first and so win there.
    if (height > 0.55 && height < 0.8) {
        if (const int tooth = toothValue(p))
            return tooth;
    }
    if (height > 0.15 && height <= 0.6 && inArch(p))
        return kBone;
    return tissue;
}

}  // namespace

std::vector<std::int16_t> makeJawSlice(const VolumeSize& size, int z)
{
    std::vector<std::int16_t> slice(static_cast<std::size_t>(size.columns) * size.rows);
    // A single slice would divide by zero; 0.5 puts it in the bone band, below the teeth.
    const double height = size.slices > 1 ? double(z) / (size.slices - 1) : 0.5;
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.columns; ++x) {
            const Point p{(x + 0.5) / size.columns * 2 - 1, (y + 0.5) / size.rows * 2 - 1};
            const bool inFieldOfView = p.u * p.u + p.v * p.v <= 1.0;
            // Subtracting the negative intercept gives the stored value: CT number 20 becomes
            // 1044.
            slice[std::size_t(y) * size.columns + x] = inFieldOfView
                ? std::int16_t(ctNumber(p, height, z) - kRescaleIntercept)
                : kPaddingValue;
        }
    }
    return slice;
}

std::vector<std::int16_t> makeLoadedJawSlice(const VolumeSize& size, int z)
{
    std::vector<std::int16_t> slice = makeJawSlice(size, z);
    for (std::int16_t& value : slice)
        value = std::int16_t(std::max(int(value) + kRescaleIntercept, kAir));
    return slice;
}

bool parseVolumeSize(const QString& text, VolumeSize& size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 3)
        return false;
    bool ok[3];
    const VolumeSize parsed{parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2] || parsed.columns < 1 || parsed.rows < 1 || parsed.slices < 1)
        return false;
    // Assigned only after every check, so a refused text leaves the caller's size as it was.
    size = parsed;
    return true;
}

}  // namespace samplect
