// The curve's DXF entities: one SPLINE when its control data state a B-spline
// (a quadratic raised to degree 3; one of degree 1 is its control polygon) or
// a cubic Bezier chain, else each outline polyline as a line figure writes it. A surface or volume is its mesh, one
// 3DFACE a triangle.

#include <climits>
#include <cmath>
#include <vector>

#include "figures/curves/CBezier.h"
#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfWriter.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

namespace {

bool AllFinite(const std::vector<CVector>& points) {
    for (const CVector& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// A surface's or volume's mesh, one 3DFACE a triangle: every reader draws a
// face. The fourth corner of a triangle repeats its third. A triangle with two
// corners at one point (as written) has no face to draw (the pole of a
// sphere, the cell of a one-point grid): it is left out, as the reader leaves
// such a face out.
void WriteMeshFaces(DxfWriter& dxf, const CMesh& mesh, const LayerRecord& layer) {
    for (const CTriangle* triangle : mesh.Triangles()) {
        if (triangle == nullptr) continue;
        CVector corner[3];
        bool whole = true;
        for (int i = 0; i < 3 && whole; ++i) {
            const CVertex* vertex = triangle->GetVertex(i);
            whole = vertex != nullptr;
            if (whole) corner[i] = vertex->GetPosition();
        }
        for (const CVector& p : corner)
            whole = whole && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        if (!whole) continue;
        // Corners apart only beyond the digits written would be one point to a reader.
        CVector written[3];
        for (int i = 0; i < 3; ++i)
            written[i] = CVector(DxfWrittenReal(corner[i].x), DxfWrittenReal(corner[i].y),
                                 DxfWrittenReal(corner[i].z), 1.0);
        if (SameXYZ(written[0], written[1]) || SameXYZ(written[1], written[2]) || SameXYZ(written[0], written[2]))
            continue;
        DxfWriteEntityHeader(dxf, "3DFACE", layer, "AcDbFace");
        DxfWritePoint(dxf, 10, corner[0].x, corner[0].y, corner[0].z);
        DxfWritePoint(dxf, 11, corner[1].x, corner[1].y, corner[1].z);
        DxfWritePoint(dxf, 12, corner[2].x, corner[2].y, corner[2].z);
        DxfWritePoint(dxf, 13, corner[2].x, corner[2].y, corner[2].z);
    }
}

} // namespace

void CBezier::ExportDxf(DxfWriter& dxf) {
    if (isSurface || isVolume) {
        WriteMeshFaces(dxf, GetMesh(), m_layer);
        return;
    }
    const std::size_t n = controlPoints.size();
    if (n <= 1) return;
    const int p = uDegree;
    std::vector<double> knots;
    int degree = 0;
    if (p > 0 && uKnots.size() == n + static_cast<std::size_t>(p) + 1) {
        degree = p;
        knots = uKnots;
    } else if ((n - 1) % 3 == 0) {
        degree = 3;
        const std::size_t s = (n - 1) / 3;
        knots.assign(4, 0.0);
        for (std::size_t k = 1; k < s; ++k)
            knots.insert(knots.end(), 3, static_cast<double>(k));
        knots.insert(knots.end(), 4, static_cast<double>(s));
    }
    // A curve of degree 1 is its control polygon, as the reader makes it.
    if (degree == 1) {
        DxfWritePolyline(dxf, m_layer, controlPoints);
        return;
    }
    // A quadratic goes out as what the reader makes of one, the same curve
    // of degree 3.
    std::vector<CVector> raised;
    if (degree == 2) {
        raised = controlPoints;
        if (RaiseQuadraticToCubic(raised, knots))
            degree = 3;
        else
            raised.clear();
    }
    // The knots as the reader takes them, from 0 to 1.0001 (the same curve):
    // read back, the spline writes the same again.
    if (degree > 0 && knots.size() >= 2 && knots.back() > knots.front() &&
        !(knots.front() == 0.0 && knots.back() == 1.0001)) {
        const double first = knots.front(), span = knots.back() - knots.front();
        for (double& t : knots)
            t = (t - first) / span * 1.0001;
    }
    const std::vector<CVector>& points = raised.empty() ? controlPoints : raised;
    bool finiteKnots = true;
    for (double k : knots)
        finiteKnots = finiteKnots && std::isfinite(k);
    // A value that is not a number would make the entity unreadable: such a
    // curve goes out as its outline, whose broken polylines are left out.
    // A weighted spline is written rational, with a weight for every point;
    // one without weights keeps the plain entity.
    bool rational = false, finiteWeights = true;
    for (const CVector& c : points) {
        rational = rational || c.w != 1.0;
        finiteWeights = finiteWeights && std::isfinite(c.w) && c.w > 0.0;
    }
    if (degree > 0 && finiteKnots && finiteWeights && AllFinite(points) && points.size() <= INT_MAX &&
        knots.size() <= INT_MAX) {
        DxfWriteEntityHeader(dxf, "SPLINE", m_layer, "AcDbSpline");
        DxfWritePoint(dxf, 210, 0.0, 0.0, 1.0);
        DxfWriteInt(dxf, 70, rational ? 8 | 4 : 8);
        DxfWriteInt(dxf, 71, degree);
        DxfWriteInt(dxf, 72, static_cast<int>(knots.size()));
        DxfWriteInt(dxf, 73, static_cast<int>(points.size()));
        DxfWriteInt(dxf, 74, 0);
        DxfWriteReal(dxf, 42, 1e-10);
        DxfWriteReal(dxf, 43, 1e-10);
        for (double k : knots)
            DxfWriteReal(dxf, 40, k);
        for (const CVector& c : points)
            DxfWritePoint(dxf, 10, c.x, c.y, c.z);
        if (rational)
            for (const CVector& c : points)
                DxfWriteReal(dxf, 41, c.w);
        return;
    }
    // Written as a line figure writes its outline: the reader makes one of
    // it, which writes the same again.
    for (OutlinePoints& points : GetOutlinePolylines())
        if (points.size() <= INT_MAX) DxfWritePolyline(dxf, m_layer, std::move(points));
}
