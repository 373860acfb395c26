#include "geometry/strokes/StrokeRecipeData.h"

#include <cmath>
#include <limits>

#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/CalligraphyOutline.h"

namespace {

constexpr double kDegreePi = 3.14159265358979; // the program's degree conversions

// Walks the list of doubles; every read fails once the list is exhausted.
class DoubleList {
public:
    explicit DoubleList(const std::vector<double>& values) : m_values(values) {}

    bool Read(double& out) {
        if (m_pos >= m_values.size()) return false;
        out = m_values[m_pos++];
        return true;
    }

    std::size_t Remaining() const { return m_values.size() - m_pos; }

    // A kind read from a file: a whole number inside the int32 range, checked
    // before it is converted.
    bool ReadKind(std::int32_t& kind) {
        double v = 0;
        if (!Read(v) || !IsWhole(v)) return false;
        // Converting a double outside the int32 range is undefined behaviour, so this test has to
        // come before the cast.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
        kind = static_cast<std::int32_t>(v);
        return true;
    }

    // A count of items of itemSize values each: a whole number, not negative,
    // whose items fit in what remains of the list.
    bool ReadCount(std::size_t itemSize, std::size_t& count) {
        double v = 0;
        // Dividing what remains avoids the overflow that multiplying v could bring: with 7 values
        // left and 2 per item, at most 3 items are accepted.
        if (!Read(v) || !IsWhole(v) || v < 0 || v > static_cast<double>(Remaining() / itemSize)) return false;
        count = static_cast<std::size_t>(v);
        return true;
    }

    bool ReadPoints(std::vector<PointD>& points) {
        std::size_t count = 0;
        if (!ReadCount(2, count)) return false;
        points.resize(count);
        for (PointD& p : points) {
            // ReadCount has shown that both values are there, so the results need no test.
            Read(p.x);
            Read(p.y);
        }
        return true;
    }

private:
    static bool IsWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

    // Held by reference: the list must outlive this reader.
    const std::vector<double>& m_values;
    std::size_t m_pos = 0;
};

} // namespace

OutlineSet StrokeRecipeData::BuildOutline() const {
    const std::vector<PointD> samples = BezierToPolyline(path, 64);
    switch (kind) {
    case kBroadNib: {
        CalligraphyPen pen;
        pen.width = width;
        pen.angle = angle;
        pen.hairline = hairline;
        pen.taper = taper;
        pen.smoothing = 0;
        return StrokeOutline(samples, pen);
    }
    case kTip:
        return StrokeOutlineVariable(tip, samples, turn, tipTaper, 0);
    case kWidthList:
        return VariableWidthOutline(samples, WidthsAlongPath(samples, widths));
    // Takes kConstantWidth and also any number outside the enum, since kind is a plain int32.
    default:
        return ConstantWidthOutline({samples}, constantWidth, false);
    }
}

void StrokeRecipeData::Transform(double a, double b, double c, double d, double tx, double ty) {
    for (PointD& p : path)
        p = PointD{a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
    // The tip is a shape around its own centre, so it gets the linear part only; adding tx and ty
    // would shift it off the path.
    for (PointD& p : tip)
        p = PointD{a * p.x + b * p.y, c * p.x + d * p.y};

    // The nib is mapped as a half-width vector whose new length and direction give the new width
    // and angle. Width 6 at angle 0 under a = 2, d = 1, b = c = 0 turns (3, 0) into (6, 0): width
    // 12, angle 0.
    const double radians = angle * kDegreePi / 180;
    const double hx = std::cos(radians) * width / 2;
    const double hy = std::sin(radians) * width / 2;
    const double x = a * hx + b * hy;
    const double y = c * hx + d * hy;
    width = 2 * std::hypot(x, y);
    angle = std::atan2(y, x) * 180 / kDegreePi;

    // Plain widths have no direction, so they grow by the root of the area factor: a = 4, d = 1
    // gives 2. A mirroring map has a negative determinant, hence fabs before the root.
    const double scale = std::sqrt(std::fabs(a * d - b * c));
    for (double& w : widths)
        w *= scale;
    constantWidth *= scale;
}

std::vector<double> StrokeRecipeData::ToDoubles() const {
    std::vector<double> out{1.0,   static_cast<double>(kind), width,    angle,        hairline,
                            taper, turn ? 1.0 : 0.0,          tipTaper, constantWidth};
    // The 3 stands for the counts written before path, tip and widths.
    out.reserve(out.size() + 3 + 2 * path.size() + 2 * tip.size() + widths.size());
    for (const std::vector<PointD>* points : {&path, &tip}) {
        out.push_back(static_cast<double>(points->size()));
        for (const PointD& p : *points) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
    }
    out.push_back(static_cast<double>(widths.size()));
    out.insert(out.end(), widths.begin(), widths.end());
    return out;
}

bool StrokeRecipeData::FromDoubles(const std::vector<double>& values) {
    DoubleList list(values);
    double version = 0;
    // Later versions are read with this same layout, and values left over after the widths are
    // ignored.
    if (!list.Read(version) || !std::isfinite(version) || !(version >= 1)) return false;

    StrokeRecipeData read;
    if (!list.ReadKind(read.kind)) return false;
    double turnValue = 0;
    if (!list.Read(read.width) || !list.Read(read.angle) || !list.Read(read.hairline) ||
        !list.Read(read.taper) || !list.Read(turnValue) || !list.Read(read.tipTaper) ||
        !list.Read(read.constantWidth)) {
        return false;
    }
    read.turn = turnValue != 0;
    if (read.kind < kBroadNib || read.kind > kConstantWidth) return false;

    // Each count is checked against what is left before anything is allocated.
    if (!list.ReadPoints(read.path) || !list.ReadPoints(read.tip)) return false;
    // No tip the program makes comes near this; a larger one only costs time.
    if (read.tip.size() > kMostTipPoints) return false;
    std::size_t widthCount = 0;
    if (!list.ReadCount(1, widthCount)) return false;
    read.widths.resize(widthCount);
    for (double& w : read.widths)
        list.Read(w);
    read.smoothing = 0;

    // A chain has one start point plus three per segment: 4 or 7 points pass, 5 or 6 do not. The
    // size test comes first because size() - 1 wraps around for an empty path.
    if (read.path.size() < 2 || (read.path.size() - 1) % 3 != 0) return false;
    *this = std::move(read);
    return true;
}
