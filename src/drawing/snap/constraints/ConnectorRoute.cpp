#include "drawing/snap/constraints/ConnectorRoute.h"

#include <algorithm>
#include <cmath>

#include "figures/base/CFigure.h"

namespace {

CVector Flat(double x, double y) {
    return CVector(x, y, 0.0, 1.0);
}

double Cross2(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

bool IsFloating(float parameter) {
    return parameter <= -2.5f;
}

bool IsCentre(float parameter) {
    return parameter >= -1.5f && parameter <= -0.5f;
}

} // namespace

// ---- ConnectorEnd ---------------------------------------------------------------------

void ConnectorEnd::MeasureBox(const CFigure* shape) {
    boxValid = false;
    minX = minY = maxX = maxY = 0.0;
    if (shape == nullptr) return;
    for (const OutlinePoints& list : shape->GetOutlinePolylines()) {
        for (const CVector& p : list) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (!boxValid) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                boxValid = true;
                continue;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
}

CVector ConnectorEnd::BoxCentre() const {
    return Flat((minX + maxX) / 2, (minY + maxY) / 2);
}

CVector ConnectorEnd::NearestSideNormal(const CVector& p) const {
    const double distances[4] = {std::fabs(p.x - minX), std::fabs(maxX - p.x), std::fabs(p.y - minY),
                                 std::fabs(maxY - p.y)};
    static const double normals[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[best]) best = i;
    return Flat(normals[best][0], normals[best][1]);
}

CVector ConnectorEnd::AxisToward(const CVector& p) const {
    const CVector c = BoxCentre();
    const double w = std::max(maxX - minX, 1e-6);
    const double h = std::max(maxY - minY, 1e-6);
    const double u = (p.x - c.x) / w;
    const double v = (p.y - c.y) / h;
    if (std::fabs(u) >= std::fabs(v)) return Flat(u >= 0 ? 1 : -1, 0);
    return Flat(0, v >= 0 ? 1 : -1);
}

bool ConnectorEnd::SegmentCrossesBox(const CVector& a, const CVector& b) const {
    if (figure == nullptr || !boxValid) return false;
    const double x0 = minX + 0.5, x1 = maxX - 0.5, y0 = minY + 0.5, y1 = maxY - 0.5;
    if (x0 >= x1 || y0 >= y1) return false;
    return std::max(a.x, b.x) > x0 && std::min(a.x, b.x) < x1 && std::max(a.y, b.y) > y0 &&
           std::min(a.y, b.y) < y1;
}

// ---- ConnectorRoute -------------------------------------------------------------------

namespace ConnectorRoute {

CVector OutlineExitPoint(const CFigure* figure, const CVector& from, const CVector& to) {
    const double rx = to.x - from.x, ry = to.y - from.y;
    double best = -1.0;
    if (figure != nullptr) {
        for (const OutlinePoints& list : figure->GetOutlinePolylines()) {
            for (std::size_t i = 1; i < list.size(); ++i) {
                const CVector& q0 = list[i - 1];
                const CVector& q1 = list[i];
                const double tx = q1.x - q0.x, ty = q1.y - q0.y;
                const double k = Cross2(rx, ry, tx, ty);
                if (!(std::fabs(k) >= 1e-12)) continue; // parallel (or not a number)
                const double qx = q0.x - from.x, qy = q0.y - from.y;
                const double g = Cross2(qx, qy, tx, ty) / k;
                const double f = Cross2(qx, qy, rx, ry) / k;
                if (g >= 0 && g <= 1 && f >= 0 && f <= 1 && g > best) best = g;
            }
        }
    }
    if (best < 0) return Flat(from.x, from.y);
    return Flat(from.x + best * rx, from.y + best * ry);
}

Path Simplify(const Path& points) {
    Path out;
    out.reserve(points.size());
    for (const CVector& c : points) {
        if (!out.empty() && std::fabs(c.x - out.back().x) < 1e-6 && std::fabs(c.y - out.back().y) < 1e-6)
            continue;
        if (out.size() >= 2) {
            const CVector& a = out[out.size() - 2];
            const CVector& b = out.back();
            const bool vertical = std::fabs(b.x - a.x) < 1e-6 && std::fabs(c.x - b.x) < 1e-6;
            const bool horizontal = std::fabs(b.y - a.y) < 1e-6 && std::fabs(c.y - b.y) < 1e-6;
            if ((vertical && (b.y - a.y) * (c.y - b.y) >= 0) || (horizontal && (b.x - a.x) * (c.x - b.x) >= 0))
                out.pop_back();
        }
        out.push_back(c);
    }
    return out;
}

void AddCandidate(std::vector<Path>& candidates, std::initializer_list<CVector> points) {
    candidates.emplace_back(points);
}

Path Fallback(const CVector& a, const CVector& b, int style) {
    Path path{Flat(a.x, a.y)};
    if (style == 1 && std::fabs(a.x - b.x) > 0.5 && std::fabs(a.y - b.y) > 0.5) {
        const double mx = (a.x + b.x) / 2;
        path.push_back(Flat(mx, a.y));
        path.push_back(Flat(mx, b.y));
    }
    path.push_back(Flat(b.x, b.y));
    return path;
}

Path BuildElbow(const ConnectorEnd& s, const ConnectorEnd& e) {
    const CVector& p0 = s.point;
    const CVector& p1 = e.point;
    const double side = std::max({s.maxX - s.minX, s.maxY - s.minY, e.maxX - e.minX, e.maxY - e.minY});
    const double d = std::max(10.0, std::min(30.0, 0.25 * side));
    const CVector s0 = Flat(p0.x + d * s.direction.x, p0.y + d * s.direction.y);
    const CVector s1 = Flat(p1.x + d * e.direction.x, p1.y + d * e.direction.y);

    auto lo = [](const ConnectorEnd& end, bool x) {
        return end.boxValid ? (x ? end.minX : end.minY) : (x ? end.point.x : end.point.y);
    };
    auto hi = [](const ConnectorEnd& end, bool x) {
        return end.boxValid ? (x ? end.maxX : end.maxY) : (x ? end.point.x : end.point.y);
    };
    const double xLo = std::min(lo(s, true), lo(e, true)) - d;
    const double xHi = std::max(hi(s, true), hi(e, true)) + d;
    const double yLo = std::min(lo(s, false), lo(e, false)) - d;
    const double yHi = std::max(hi(s, false), hi(e, false)) + d;

    const double mxP = (p0.x + p1.x) / 2, myP = (p0.y + p1.y) / 2;
    const double mxS = (s0.x + s1.x) / 2, myS = (s0.y + s1.y) / 2;

    bool hasGx = false, hasGy = false;
    double gx = 0.0, gy = 0.0;
    if (s.boxValid && e.boxValid) {
        if (e.minX > s.maxX) gx = (s.maxX + e.minX) / 2, hasGx = true;
        else if (s.minX > e.maxX) gx = (e.maxX + s.minX) / 2, hasGx = true;
        if (e.minY > s.maxY) gy = (s.maxY + e.minY) / 2, hasGy = true;
        else if (s.minY > e.maxY) gy = (e.maxY + s.minY) / 2, hasGy = true;
    }

    std::vector<Path> candidates;
    candidates.reserve(24);
    AddCandidate(candidates, {p0, Flat(mxP, p0.y), Flat(mxP, p1.y), p1});
    AddCandidate(candidates, {p0, Flat(p0.x, myP), Flat(p1.x, myP), p1});
    AddCandidate(candidates, {p0, s0, Flat(mxS, s0.y), Flat(mxS, s1.y), s1, p1});
    AddCandidate(candidates, {p0, s0, Flat(s0.x, myS), Flat(s1.x, myS), s1, p1});
    AddCandidate(candidates, {p0, s0, Flat(s1.x, s0.y), s1, p1});
    AddCandidate(candidates, {p0, s0, Flat(s0.x, s1.y), s1, p1});
    for (double y : {yLo, yHi})
        AddCandidate(candidates, {p0, s0, Flat(s0.x, y), Flat(s1.x, y), s1, p1});
    for (double x : {xLo, xHi})
        AddCandidate(candidates, {p0, s0, Flat(x, s0.y), Flat(x, s1.y), s1, p1});
    if (hasGx) {
        AddCandidate(candidates, {p0, s0, Flat(gx, s0.y), Flat(gx, s1.y), s1, p1});
        AddCandidate(candidates, {p0, s0, Flat(s0.x, myS), Flat(gx, myS), Flat(gx, s1.y), s1, p1});
        AddCandidate(candidates, {p0, s0, Flat(gx, s0.y), Flat(gx, myS), Flat(s1.x, myS), s1, p1});
    }
    if (hasGy) {
        AddCandidate(candidates, {p0, s0, Flat(s0.x, gy), Flat(s1.x, gy), s1, p1});
        AddCandidate(candidates, {p0, s0, Flat(mxS, s0.y), Flat(mxS, gy), Flat(s1.x, gy), s1, p1});
        AddCandidate(candidates, {p0, s0, Flat(s0.x, gy), Flat(mxS, gy), Flat(mxS, s1.y), s1, p1});
    }
    if (s.boxValid && e.boxValid) {
        for (double y : {yLo, yHi}) {
            for (double x : {xLo, xHi}) {
                AddCandidate(candidates, {p0, s0, Flat(s0.x, y), Flat(x, y), Flat(x, s1.y), s1, p1});
                AddCandidate(candidates, {p0, s0, Flat(x, s0.y), Flat(x, y), Flat(s1.x, y), s1, p1});
            }
        }
    }

    const bool startChecked = s.figure != nullptr && s.boxValid;
    const bool endChecked = e.figure != nullptr && e.boxValid;
    double bestScore = 1e300;
    Path best;
    for (const Path& candidate : candidates) {
        Path path = Simplify(candidate);
        if (path.size() < 2) continue;
        double cost = 0.0;
        bool rejected = false;
        for (std::size_t i = 1; i < path.size() && !rejected; ++i) {
            const double dx = path[i].x - path[i - 1].x;
            const double dy = path[i].y - path[i - 1].y;
            if (std::fabs(dx) > 1e-6 && std::fabs(dy) > 1e-6) rejected = true;
            else if (s.SegmentCrossesBox(path[i - 1], path[i]) || e.SegmentCrossesBox(path[i - 1], path[i]))
                rejected = true;
            else if (i >= 2 &&
                     dx * (path[i - 1].x - path[i - 2].x) + dy * (path[i - 1].y - path[i - 2].y) < 0)
                rejected = true;
            cost += std::fabs(dx) + std::fabs(dy);
        }
        if (rejected) continue;
        const std::size_t n = path.size();
        if (startChecked &&
            (path[1].x - path[0].x) * s.direction.x + (path[1].y - path[0].y) * s.direction.y <= 0)
            continue;
        if (endChecked &&
            (path[n - 1].x - path[n - 2].x) * e.direction.x + (path[n - 1].y - path[n - 2].y) * e.direction.y >= 0)
            continue;
        const double score = cost + 0.5 * d * static_cast<double>(n);
        if (score < bestScore - 1e-9) {
            bestScore = score;
            best = std::move(path);
        }
    }
    if (best.empty()) return Fallback(p0, p1, 1);
    return best;
}

Path Build(CFigure* startFigure, float startParameter, CVector startPoint, CFigure* endFigure,
           float endParameter, CVector endPoint, int style) {
    ConnectorEnd ends[2];
    ends[0].figure = startFigure;
    ends[0].parameter = startParameter;
    ends[0].point = startPoint;
    ends[1].figure = endFigure;
    ends[1].parameter = endParameter;
    ends[1].point = endPoint;
    const bool elbow = style == 1;

    for (ConnectorEnd& end : ends) {
        if (end.figure == nullptr) continue;
        end.MeasureBox(end.figure);
        if (end.parameter > -2.5f) {
            end.point = end.figure->GetPortPoint(end.parameter);
            end.point.z = 0.0;
        }
    }
    for (int i = 0; i < 2; ++i) {
        ConnectorEnd& end = ends[i];
        const ConnectorEnd& other = ends[1 - i];
        if (end.figure == nullptr || !IsFloating(end.parameter) || !end.boxValid) continue;
        const bool otherFloats = other.figure != nullptr && other.parameter < -2.5f && other.boxValid;
        const CVector target = otherFloats ? other.BoxCentre() : other.point;
        const CVector c = end.BoxCentre();
        if (elbow) {
            const CVector a = end.AxisToward(target);
            end.point = OutlineExitPoint(end.figure, c, Flat(c.x + 100000 * a.x, c.y + 100000 * a.y));
        } else {
            end.point = OutlineExitPoint(end.figure, c, target);
        }
    }
    if (!elbow) return {ends[0].point, ends[1].point};

    for (int i = 0; i < 2; ++i) {
        ConnectorEnd& end = ends[i];
        const ConnectorEnd& other = ends[1 - i];
        if (end.figure != nullptr && end.boxValid) {
            const bool otherBox = other.figure != nullptr && other.boxValid;
            const CVector target = otherBox ? other.BoxCentre() : other.point;
            if (end.parameter < -2.5f || IsCentre(end.parameter)) {
                end.direction = end.AxisToward(target);
                if (IsCentre(end.parameter)) end.boxValid = false; // the path may cross that shape
            } else {
                end.direction = end.NearestSideNormal(end.point);
            }
        } else {
            const double dx = std::fabs(other.point.x - end.point.x);
            const double dy = std::fabs(other.point.y - end.point.y);
            if (dx >= dy) end.direction = Flat(other.point.x >= end.point.x ? 1 : -1, 0);
            else end.direction = Flat(0, other.point.y >= end.point.y ? 1 : -1);
            end.boxValid = false;
        }
    }
    return BuildElbow(ends[0], ends[1]);
}

} // namespace ConnectorRoute
