// The circle record (the centre as a 176-byte block, the arc first sample,
// then the curve record) and the circle's DXF output: CIRCLE or ARC when the
// outline is one, the curve's entities otherwise.

#include <algorithm>
#include <cmath>

#include "figures/circles/CCercle.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "platform/bytes.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double AngleDegrees(const CVector& p, const CVector& centre) {
    return std::atan2(p.y - centre.y, p.x - centre.x) * kDegreesPerRadian;
}

} // namespace

void CCercle::Save(ByteWriter& file) {
    ProfileScopeGuard scope(perf_names::kCircleSave);
    centre.WriteWide(file);
    file.WriteI32(arcFirstSample);
    CBezier::Save(file);
}

bool CCercle::Open(ByteReader& file) {
    ProfileScopeGuard scope(perf_names::kCircleOpen);
    if (!centre.ReadWide(file)) return false;
    arcFirstSample = file.ReadI32();
    if (file.Failed()) return false;
    const bool ok = CBezier::Open(file);
    m_className = "CCercle";
    // A record of no samples is sampled as the build samples it, so that its
    // save says what the circle holds.
    if (ok && !isSurface && !isVolume && uSampleCount < 1) uSampleCount = kDefaultSamples;
    // The curve record decided under the curve's class name; a circle from a
    // drawing file is built later too.
    if (ok) DeferBuildWhenOutlineOmitted();
    return ok && file.Ok();
}

bool CCercle::OpenLegacy(ByteReader& file) {
    if (!centre.ReadWide(file)) return false;
    arcFirstSample = file.ReadI32();
    if (file.Failed()) return false;
    const bool ok = CBezier::OpenLegacy(file);
    m_className = "CCercle";
    return ok && file.Ok();
}

std::unique_ptr<CCercle> CCercle::FromStream(ByteReader& file) {
    // Open replaces the nine-point layout's knots, degree and counts.
    std::unique_ptr<CCercle> circle(new CCercle(ForReading{}));
    circle->storedKind = 0;
    if (!circle->Open(file) || file.Failed()) {
        if (file.Ok()) file.Fail("damaged circle record");
        return nullptr;
    }
    return circle;
}

double AngleSpanDegrees(double a, double b) {
    double span = std::fmod(b - a, 360.0);
    if (span < 0.0) span += 360.0;
    return span;
}

bool UseConstructedCircle(const CCercle& circle, double& cx, double& cy, double& r) {
    if (circle.controlPoints.empty()) return false;
    const CVector c = circle.GetCentre(), p = circle.controlPoints[0];
    const double radius = std::hypot(p.x - c.x, p.y - c.y);
    const double tolerance = 0.005 * r + 1e-6;
    if (!std::isfinite(radius) || !std::isfinite(c.x) || !std::isfinite(c.y) ||
        !(std::fabs(radius - r) <= tolerance) || !(std::hypot(c.x - cx, c.y - cy) <= tolerance))
        return false;
    cx = c.x;
    cy = c.y;
    r = radius;
    return true;
}

namespace {
// Whether the outline closes, and the angles of its ends about the centre,
// counter-clockwise from the start.
void SetOutlineEnds(CircleOutlineFit& fit, const OutlinePoints& line, const CVector& centre) {
    const CVector& first = line.front();
    const CVector& last = line.back();
    fit.closed = line.size() >= 4 && std::fabs(first.x - last.x) < 1e-6 && std::fabs(first.y - last.y) < 1e-6;
    double a1 = AngleDegrees(first, centre);
    double a2 = AngleDegrees(last, centre);
    const double am = AngleDegrees(line[line.size() / 2], centre);
    // A clockwise outline is written from its other end.
    if (AngleSpanDegrees(a1, am) > AngleSpanDegrees(a1, a2)) std::swap(a1, a2);
    fit.startDegrees = AngleSpanDegrees(0.0, a1);
    fit.endDegrees = AngleSpanDegrees(0.0, a2);
}

} // namespace

CircleOutlineFit FitCircleOutline(const CCercle& circle) {
    CircleOutlineFit fit;
    // A circle waiting for its build is fitted on the samples it would take.
    const OutlinePolylines outline = circle.OutlineForExport();
    CVector centre = circle.GetCentre();
    if (outline.size() == 1 && outline.front().size() >= 3) {
        const OutlinePoints& line = outline.front();
        const std::size_t m = line.size();
        const CVector& A = line[0];
        const CVector& B = line[m / 3];
        const CVector& C = line[2 * m / 3];
        const double D = 2.0 * (A.x * (B.y - C.y) + B.x * (C.y - A.y) + C.x * (A.y - B.y));
        if (std::fabs(D) > 1e-9) {
            const double a2 = A.x * A.x + A.y * A.y, b2 = B.x * B.x + B.y * B.y, c2 = C.x * C.x + C.y * C.y;
            centre = CVector((a2 * (B.y - C.y) + b2 * (C.y - A.y) + c2 * (A.y - B.y)) / D,
                             (a2 * (C.x - B.x) + b2 * (A.x - C.x) + c2 * (B.x - A.x)) / D, A.z);
        }
    }
    double sum = 0.0, smallest = 1e300, largest = 0.0;
    std::size_t count = 0;
    for (const OutlinePoints& line : outline)
        for (const CVector& p : line) {
            const double d = std::sqrt((p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y));
            sum += d;
            ++count;
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
    // Written as !(within) so that a distance that is not a number fails the test.
    if (count == 0 || outline.size() != 1 || !(largest - smallest <= 0.005 * largest + 1e-6)) return fit;
    const OutlinePoints& line = outline.front();
    fit.isCircle = true;
    double cx = centre.x, cy = centre.y, radius = sum / static_cast<double>(count);
    UseConstructedCircle(circle, cx, cy, radius);
    fit.centre = CVector(cx, cy, centre.z);
    fit.radius = radius;
    centre = fit.centre;
    SetOutlineEnds(fit, line, centre);
    return fit;
}

namespace {

// The circle or arc as it was made: its kept centre, the radius its on-curve
// control points (every third) all have, and the angles of its ends, when
// every sample of its outline lies within 1 % of that circle (an arc's cubic
// pieces stray up to about 0.7 % from it between their ends). The export then
// writes the numbers the figure was made with, which a file read back makes
// again; a fit of the samples would move them a little each round.
bool ConstructedCircleOf(const CCercle& circle, CircleOutlineFit& fit) {
    const std::vector<CVector>& points = circle.controlPoints;
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return false;
    const CVector c = circle.GetCentre();
    const double r = std::hypot(points[0].x - c.x, points[0].y - c.y);
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(r) || !(r > 0.0))
        return false;
    for (std::size_t i = 0; i < points.size(); i += 3)
        if (!(std::fabs(std::hypot(points[i].x - c.x, points[i].y - c.y) - r) <= 1e-9 * r)) return false;
    const OutlinePolylines outline = circle.OutlineForExport();
    if (outline.size() != 1 || outline.front().size() < 3) return false;
    const OutlinePoints& line = outline.front();
    for (const CVector& p : line)
        if (!(std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) <= 0.01 * r)) return false;
    fit.isCircle = true;
    fit.centre = c;
    fit.radius = r;
    SetOutlineEnds(fit, line, c);
    return true;
}

} // namespace

void CCercle::ExportDxf(DxfWriter& dxf) {
    // A circle holding a surface is written as its mesh.
    if (isSurface || isVolume) {
        CBezier::ExportDxf(dxf);
        return;
    }
    CircleOutlineFit fit;
    if (!ConstructedCircleOf(*this, fit)) fit = FitCircleOutline(*this);
    // A value that is not a number would make the entity unreadable: such a
    // fit goes out as the curve, which leaves out what is not finite.
    if (!fit.isCircle || !std::isfinite(fit.centre.x) || !std::isfinite(fit.centre.y) ||
        !std::isfinite(fit.centre.z) || !std::isfinite(fit.radius) || !std::isfinite(fit.startDegrees) ||
        !std::isfinite(fit.endDegrees)) {
        CBezier::ExportDxf(dxf);
        return;
    }
    // An open outline is an arc whatever the kind tag: no record keeps the
    // tag, so an arc read back from a file has none.
    if (fit.closed) {
        DxfWriteEntityHeader(dxf, "CIRCLE", m_layer, "AcDbCircle");
        DxfWritePoint(dxf, 10, fit.centre.x, fit.centre.y, fit.centre.z);
        // The radius the circle read back has: its first point is the
        // centre as written moved by the radius as written, which far from
        // the origin keeps fewer digits of it than are written. Written so,
        // the circle read back writes the same radius again.
        const CVector centre(DxfWrittenReal(fit.centre.x), DxfWrittenReal(fit.centre.y),
                             DxfWrittenReal(fit.centre.z), 1.0);
        const CVector first = CVector::Add(centre, CVector::FromPolar(DxfWrittenReal(fit.radius), 0.0, false));
        const double radius = CVector::Length(CVector::Sub(centre, first), false);
        DxfWriteReal(dxf, 40, std::isfinite(radius) && radius > 0.0 ? radius : fit.radius);
        return;
    }
    DxfWriteEntityHeader(dxf, "ARC", m_layer, "AcDbCircle");
    DxfWritePoint(dxf, 10, fit.centre.x, fit.centre.y, fit.centre.z);
    DxfWriteReal(dxf, 40, fit.radius);
    DxfWriteString(dxf, 100, "AcDbArc");
    DxfWriteReal(dxf, 50, fit.startDegrees);
    DxfWriteReal(dxf, 51, fit.endDegrees);
}
