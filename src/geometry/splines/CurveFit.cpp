/*
 * Converts point lists to and from chains of cubic Bezier curves, fits such a chain to a track,
 * and recovers an affine map from matching point pairs. The small vector helpers carry the
 * arithmetic for all of it. Every chain starts with one point, and each curve then appends only
 * its two control points and its end, so a curve's start is the end of the one before.
 * BezierFitter relies on this: NibStrokeOutline pushes the first point, and Fit then recurses left
 * half before right half so the triples land in order.
 */
#include "geometry/splines/CurveFit.h"

#include <cmath>
#include <cstdlib>

#include "geometry/strokes/PointPath.h"

namespace {

PointD Sub(const PointD& a, const PointD& b) {
    return PointD{a.x - b.x, a.y - b.y};
}
PointD Add(const PointD& a, const PointD& b) {
    return PointD{a.x + b.x, a.y + b.y};
}
PointD Scale(const PointD& a, double k) {
    return PointD{a.x * k, a.y * k};
}
double Dot(const PointD& a, const PointD& b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(const PointD& a, const PointD& b) {
    return a.x * b.y - a.y * b.x;
}
double Length(const PointD& a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

PointD Lerp(const PointD& a, const PointD& b, double t) {
    return PointD{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// A zero vector stays zero instead of dividing by zero, so coinciding neighbours yield a zero
// tangent that the fitter has to cope with.
PointD Unit(const PointD& v) {
    const double len = Length(v);
    if (len == 0) return PointD{0, 0};
    return PointD{v.x / len, v.y / len};
}

// The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
PointD BezierPoint(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, double t) {
    const double s = 1 - t;
    const double b0 = s * s * s;
    const double b1 = 3 * s * s * t;
    const double b2 = 3 * s * t * t;
    const double b3 = t * t * t;
    return PointD{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                  b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

// Distance of q from the line through a and b (from a when they coincide).
double DistanceFromChord(const PointD& q, const PointD& a, const PointD& b) {
    const PointD chord = Sub(b, a);
    const double len = Length(chord);
    if (len == 0) return Length(Sub(q, a));
    // The cross product is the area of the parallelogram on the chord, so dividing by the base
    // leaves the height. For q = (1, 2) and a chord from (0, 0) to (4, 0) it is |-8| / 4 = 2.
    return std::fabs(Cross(Sub(q, a), chord)) / len;
}

// Holds references to both vectors, so they must outlive the fitter. They must also be different
// vectors, because Fit keeps references into the points while Emit grows the output.
class BezierFitter {
public:
    BezierFitter(const std::vector<PointD>& points, double tolerance, std::vector<PointD>& out)
        : m_points(points), m_tolerance(tolerance), m_out(out) {}

    // Fits points a..b, with a < b. Both tangents point into the range: t1 forward from a, t2
    // backward from b. One cubic is tried first; if it misses the tolerance, the range is split at
    // the worst point and each part is fitted alone.
    void Fit(std::size_t a, std::size_t b, const PointD& t1, const PointD& t2, int depth) {
        const PointD& pa = m_points[a];
        const PointD& pb = m_points[b];
        const double chord = Length(Sub(pb, pa));
        const double third = chord / 3;
        // Two neighbouring points leave nothing between them to measure. The depth limit bounds
        // the recursion, and a range cut off there is emitted without a tolerance check.
        if (b - a == 1 || depth > 40) {
            Emit(Add(pa, Scale(t1, third)), Add(pb, Scale(t2, third)), pb);
            return;
        }

        // Chord-length parameters of the range.
        std::vector<double> u(b - a + 1, 0.0);
        for (std::size_t i = a + 1; i <= b; ++i)
            u[i - a] = u[i - a - 1] + Length(Sub(m_points[i], m_points[i - 1]));
        // When all points of the range coincide, dividing by 1 keeps the parameters at 0 rather
        // than NaN.
        const double total = u.back() > 0 ? u.back() : 1.0;
        for (double& value : u)
            value /= total;

        // Sums for the 2 x 2 normal equations. The ends and tangent directions are fixed, so the
        // only unknowns are the handle lengths l1 and l2; r is what remains of a point once the
        // curve with both handles at length 0 is subtracted.
        double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
        for (std::size_t i = a; i <= b; ++i) {
            const double t = u[i - a];
            const double s = 1 - t;
            const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
            const PointD a1 = Scale(t1, b1);
            const PointD a2 = Scale(t2, b2);
            const PointD r = Sub(m_points[i], Add(Scale(pa, b0 + b1), Scale(pb, b2 + b3)));
            c11 += Dot(a1, a1);
            c12 += Dot(a1, a2);
            c22 += Dot(a2, a2);
            x1 += Dot(a1, r);
            x2 += Dot(a2, r);
        }
        const double det = c11 * c22 - c12 * c12;
        double l1 = 0, l2 = 0;
        // Cramer's rule. A near-zero determinant, as from a zero tangent, leaves both lengths at 0
        // for the fallback below.
        if (std::fabs(det) > 1e-12) {
            l1 = (x1 * c22 - x2 * c12) / det;
            l2 = (c11 * x2 - c12 * x1) / det;
        }
        // A negative length would turn the curve against its tangent, and a tiny one would lose
        // the direction, so both handles fall back to a third of the chord.
        if (l1 < 1e-6 * chord || l2 < 1e-6 * chord) l1 = l2 = third;

        const PointD c1 = Add(pa, Scale(t1, l1));
        const PointD c2 = Add(pb, Scale(t2, l2));
        double error = 0;
        // With b - a at least 2, split lies strictly between a and b. Both parts are therefore
        // shorter, and split - 1 and split + 1 stay inside the range.
        std::size_t split = (a + b) / 2;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double dist = Length(Sub(m_points[i], BezierPoint(pa, c1, c2, pb, u[i - a])));
            if (dist > error) {
                error = dist;
                split = i;
            }
        }
        if (error <= m_tolerance) {
            Emit(c1, c2, pb);
            return;
        }
        // Points backward, as the left part's end tangent must. The right part gets it negated, so
        // the two curves meet without a corner.
        const PointD tc = Unit(Sub(m_points[split - 1], m_points[split + 1]));
        Fit(a, split, t1, tc, depth + 1);
        Fit(split, b, Scale(tc, -1), t2, depth + 1);
    }

private:
    void Emit(const PointD& c1, const PointD& c2, const PointD& end) {
        m_out.push_back(c1);
        m_out.push_back(c2);
        m_out.push_back(end);
    }

    const std::vector<PointD>& m_points;
    double m_tolerance;
    std::vector<PointD>& m_out;
};

} // namespace

std::vector<PointD> BezierToPolyline(const std::vector<PointD>& chain, int samplesPerCurve) {
    std::vector<PointD> out;
    if (chain.empty()) return out;
    out.push_back(chain.front());
    for (std::size_t s = 0; s + 3 < chain.size(); s += 3) {
        const PointD& p0 = chain[s];
        const PointD& p1 = chain[s + 1];
        const PointD& p2 = chain[s + 2];
        const PointD& p3 = chain[s + 3];
        if (DistanceFromChord(p1, p0, p3) <= 1e-9 && DistanceFromChord(p2, p0, p3) <= 1e-9) {
            out.push_back(p3);
            continue;
        }
        // Starts at 1 because the curve's start is already in the output; 4 samples give t = 0.25,
        // 0.5, 0.75 and 1.
        for (int j = 1; j <= samplesPerCurve; ++j) {
            out.push_back(BezierPoint(p0, p1, p2, p3, static_cast<double>(j) / samplesPerCurve));
        }
    }
    return out;
}

std::vector<PointD> PolylineToBezier(const std::vector<PointD>& points) {
    std::vector<PointD> out;
    if (points.empty()) return out;
    // One start plus three points per segment. The empty case has returned already, otherwise the
    // unsigned subtraction would wrap.
    out.reserve(3 * points.size() - 2);
    out.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PointD& a = points[i - 1];
        const PointD& b = points[i];
        out.push_back(Lerp(a, b, 0.3333333333333333));
        out.push_back(Lerp(a, b, 0.6666666666666666));
        out.push_back(b);
    }
    return out;
}

std::vector<PointD> CatmullRomToBezier(const std::vector<PointD>& points) {
    const std::size_t n = points.size();
    if (n < 3) return PolylineToBezier(points);
    std::vector<PointD> out;
    out.reserve(3 * n - 2);
    out.push_back(points.front());
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // At either end the missing neighbour is replaced by the end point itself, which halves
        // the tangent there.
        const PointD& p0 = points[i == 0 ? 0 : i - 1];
        const PointD& p1 = points[i];
        const PointD& p2 = points[i + 1];
        const PointD& p3 = points[i + 2 < n ? i + 2 : i + 1];
        const PointD d1 = Sub(p2, p0);
        const PointD d2 = Sub(p3, p1);
        // The tangent is half the distance between the neighbours, and a Bezier handle is a third
        // of the tangent, hence 6. For x = 0, 3, 6 the first curve gets controls at 0 + 3 / 6 =
        // 0.5 and 3 - 6 / 6 = 2.
        out.push_back(PointD{p1.x + d1.x / 6, p1.y + d1.y / 6});
        out.push_back(PointD{p2.x - d2.x / 6, p2.y - d2.y / 6});
        out.push_back(p2);
    }
    return out;
}

std::vector<PointD> NibStrokeOutline(const std::vector<PointD>& track, double tolerance) {
    const std::vector<PointD> points = ThinPoints(track, tolerance / 4);
    const std::size_t n = points.size();
    if (n <= 1) return {};
    if (n == 2) return PolylineToBezier(points);
    std::vector<PointD> out;
    out.push_back(points.front());
    BezierFitter fitter(points, tolerance, out);
    // The end tangent is taken from the last point back to the one before it, since Fit expects
    // both to point inwards.
    fitter.Fit(0, n - 1, Unit(Sub(points[1], points[0])), Unit(Sub(points[n - 2], points[n - 1])), 0);
    return out;
}

bool FitPointMap2D(const std::vector<PointD>& source, const std::vector<PointD>& target, double tolerance,
                   Matrix2D& map) {
    const std::size_t n = source.size();
    if (n <= 2 || target.size() != n) return false;

    const PointD& s0 = source[0];
    // The anchors are spread widely to keep the division by t well conditioned: the first point,
    // the one farthest from it, and the one spanning the largest triangle with those two.
    std::size_t i1 = 0;
    double farthest = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double dist = Length(Sub(source[i], s0));
        if (dist > farthest) {
            farthest = dist;
            i1 = i;
        }
    }
    const PointD u = Sub(source[i1], s0);
    std::size_t i2 = 0;
    double widest = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double area = std::fabs(Cross(Sub(source[i], s0), u));
        if (area > widest) {
            widest = area;
            i2 = i;
        }
    }
    const PointD v = Sub(source[i2], s0);
    const double t = u.x * v.y - u.y * v.x;
    // Written as a negated comparison so that NaN is rejected too. Coinciding or collinear points
    // end here with map untouched.
    if (!(std::fabs(t) >= 1e-12)) return false;

    const PointD& d0 = target[0];
    const PointD bigU = Sub(target[i1], d0);
    const PointD bigV = Sub(target[i2], d0);
    // Solves for the linear part that takes u to bigU and v to bigV. With u = (2, 0), v = (0, 1),
    // bigU = (4, 0) and bigV = (0, 3), t is 2 and the result is a = 2, b = 0, c = 0, d = 3.
    const double a = (bigU.x * v.y - bigV.x * u.y) / t;
    const double b = (bigV.x * u.x - bigU.x * v.x) / t;
    const double c = (bigU.y * v.y - bigV.y * u.y) / t;
    const double d = (bigV.y * u.x - bigU.y * v.x) / t;
    map.m11 = a;
    map.m21 = b;
    map.m12 = c;
    map.m22 = d;
    map.dx = d0.x - (a * s0.x + b * s0.y);
    map.dy = d0.y - (c * s0.x + d * s0.y);

    for (std::size_t i = 0; i < n; ++i) {
        const PointD mapped{a * source[i].x + b * source[i].y + map.dx,
                            c * source[i].x + d * source[i].y + map.dy};
        if (!(Length(Sub(mapped, target[i])) <= tolerance)) return false;
    }
    return true;
}
