// The curve's side of the free-form deformer: attaching a lattice, the local
// coordinates of its points, the deformation of a built curve and of a
// surface's mesh, and the pixel fill of the curve or surface (RenderSurface,
// RasterFill).
//
// A curve's deformed points are its sample array: the built curve points
// (uSampleCount + 1 of them, the last built point repeated), moved by the
// lattice at every build and joined into its mesh, so that what is drawn,
// picked and framed is the bent curve. A surface's are its mesh vertices,
// which keep the bent shape between tessellations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/finite.h"
#include "figures/curves/MeshStroke.h"
#include "figures/deformer/CFFD.h"
#include "figures/outlines/GdiFill.h"
#include "figures/outlines/ScanEdges.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/text.h"



namespace {

bool InUnit(double c) {
    return c >= 0.0 && c <= 1.0;
}

// The sample array of a built curve: its built points, the last one
// repeated (uSampleCount + 1 in all). A curve whose lattice holds local
// coordinates keeps their count, whatever a flattening at another scale
// made: its built points are spread over them. Empty when the curve has no
// built points.
void TakeBuiltSamples(const CBezier& curve, std::vector<CVector>& out) {
    const std::vector<CVector4>& built = curve.samplePoints;
    std::size_t su = static_cast<std::size_t>(std::clamp(curve.uSampleCount, 0, CBezier::kMaxSampleCount));
    if (curve.deformer && !curve.deformer->localCoords.empty()) su = curve.deformer->localCoords.size() - 1;
    if (built.empty()) {
        out.clear();
        return;
    }
    out.resize(su + 1);
    const std::size_t n = built.size();
    for (std::size_t i = 0; i <= su; ++i) {
        // Index for index while the counts agree; spread over the built
        // points otherwise.
        const std::size_t k = n >= su ? std::min(i, n - 1) : (su == 0 ? 0 : i * (n - 1) / su);
        out[i] = built[k];
    }
}

} // namespace

void CBezier::AttachDeformer(const std::string& kind) {
    GetMesh(); // a curve read from a file is built first
    deformer.reset();
    hasDeformer = false;
    if (isSurface) {
        if (MeshAsItStands().GetVertexCount() <= 0 && MeshAsItStands().VertexMap().empty()) return;
    } else {
        TakeBuiltSamples(*this, evalPoints);
        if (evalPoints.empty()) return;
    }
    deformer.reset();
    deformer = std::make_unique<CFFD>(this, kind);
    deformerHoldsShape = true;
    OutlineList().clear();
    m_outline2.clear();
    for (const auto& [id, vertex] : GetMesh().VertexMap())
        if (vertex) OutlineList().push_back(vertex->GetPosition());
    m_outline2 = OutlineList();
    if (!OutlineList().empty()) m_outline2.push_back(OutlineList().front());
    hasDeformer = true;
    ApplyDeformer();
    rasterDirty = true;
}

void CBezier::ApplyDeformer() {
    if (!deformer) return;
    CFFD& d = *deformer;
    if (!isSurface) {
        GetMesh(); // a pending curve is built (and its sample array made) first
        if (evalPoints.empty()) TakeBuiltSamples(*this, evalPoints);
    }
    d.BuildLattice();
    const CAABB& box = d.LatticeBox();
    d.localCoords.clear();
    if (isSurface) {
        d.localCoords.reserve(MeshAsItStands().VertexMap().size());
        for (const auto& [id, vertex] : MeshAsItStands().VertexMap())
            if (vertex) d.localCoords.push_back(CFFD::LocalCoordinate(box, vertex->GetPosition()));
        return;
    }
    d.localCoords.reserve(evalPoints.size());
    for (const CVector& p : evalPoints)
        d.localCoords.push_back(CFFD::LocalCoordinate(box, p));
}

void CBezier::ReapplyDeformer() {
    if (hasDeformer) ApplyDeformer();
    m_selectState = 0;
}

void CBezier::DeformByLattice(std::vector<CVector>& points) {
    if (!deformer) return;
    CFFD& d = *deformer;
    const int n = d.PointCount();
    if (n == 0 || d.latticePoints.size() != static_cast<std::size_t>(n)) return;
    // The target's box: what is about to move.
    CAABB box;
    if (isSurface) {
        for (const auto& [id, vertex] : MeshAsItStands().VertexMap())
            if (vertex) box.Update(vertex->GetPosition());
    } else {
        for (const CVector& p : points)
            box.Update(p);
    }
    if (box.IsEmpty() || !box.Intersect(d.LatticeBox())) return;
    const std::vector<CVector> lattice = d.UpdateLatticePoints();
    if (!d.LatticeIsFinite()) return;
    const std::vector<double> kx = d.GetKnotsX(), ky = d.GetKnotsY(), kz = d.GetKnotsZ();
    const int dx = static_cast<int>(d.degreeX), dy = static_cast<int>(d.degreeY), dz = static_cast<int>(d.degreeZ);
    const std::vector<CVector>& local = d.localCoords;

    if (!isSurface) {
        const std::size_t count = std::min(points.size(), local.size());
        for (std::size_t i = 0; i < count; ++i) {
            const CVector& c = local[i];
            if (!InUnit(c.x) || !InUnit(c.y)) continue;
            const CVector p = EvaluateNurbsSurfacePoint(dx, dy, lattice, d.lastX, d.lastY, c.x, c.y, kx, ky);
            if (IsFinitePoint(p)) points[i] = p;
        }
        return;
    }
    std::size_t m = 0;
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (vertex == nullptr) continue;
        if (m >= local.size()) break;
        const CVector& c = local[m];
        if (InUnit(c.x) && InUnit(c.y) && InUnit(c.z)) {
            const CVector p = EvaluateNurbsVolumePoint(dx, dy, dz, lattice, d.lastX, d.lastY, d.lastZ, c.x, c.y, c.z,
                                                       kx, ky, kz);
            if (IsFinitePoint(p)) {
                vertex->SetPosition(p);
                if (m < OutlineList().size()) OutlineList()[m] = p;
            }
        }
        ++m;
    }
}

void CBezier::DeformBuiltCurve() {
    if (!deformer || isSurface) return;
    TakeBuiltSamples(*this, evalPoints);
    DeformByLattice(evalPoints);
    // The mesh was just made over the built points, vertex k at point k;
    // clipped meshes keep no such order and stay as they are.
    if (!GetClipFigures().empty() || evalPoints.empty()) return;
    CMesh& mesh = GetMesh();
    const std::size_t count = evalPoints.size() - 1; // the last point repeats the one before
    if (mesh.VertexMap().size() == count) {
        for (const auto& [id, vertex] : mesh.VertexMap())
            if (vertex && id >= 0 && static_cast<std::size_t>(id) < count)
                vertex->SetPosition(evalPoints[static_cast<std::size_t>(id)]);
        return;
    }
    // Built at another count (a flattening at another scale): a chain
    // through the bent sample array.
    mesh.Clear();
    CVertex* previous = nullptr;
    for (std::size_t k = 0; k < std::max<std::size_t>(count, 1); ++k) {
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        CVertex* vertex = mesh.AppendVertex(new CVertex(evalPoints[k], t, 0.0f, -1));
        if (previous) mesh.AppendEdge(previous, vertex);
        previous = vertex;
    }
}

void CBezier::FollowLattice() {
    if (!hasDeformer || !deformer) return;
    if (isSurface) {
        DeformByLattice(evalPoints);
        return;
    }
    DeformBuiltCurve();
    if (!m_groupSelected) Refresh();
}

// ---- The pixel fill ---------------------------------------------------------------

void CBezier::RenderSurface(CDC* dc) {
    SettleMesh(); // the samples change below: the mesh of these first
    SetOutline(OutlineList(), m_outline2);
    const int S = std::clamp(uSampleCount, 0, kMaxEditSamples);
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    FillUniform(uMin, uMax, S, uParams);
    auto toSample = [S](const std::vector<double>& knots, std::int64_t index) {
        if (index < 0 || index >= static_cast<std::int64_t>(knots.size())) return 0;
        const double t = knots[static_cast<std::size_t>(index)] * S;
        return std::isfinite(t) && std::fabs(t) < 2e9 ? static_cast<int>(t) : 0;
    };
    sampleBegin = toSample(uKnots, uDegree);
    sampleEnd = toSample(uKnots, std::int64_t{uControlCount} + uDegree + 1);
    if (rasterDirty) {
        // A curve's points are its built ones; a surface's its mesh.
        if (!isSurface) TakeBuiltSamples(*this, evalPoints);
        ApplyDeformer();
        rasterDirty = false;
    }
    if (hasDeformer) {
        if (isSurface)
            DeformByLattice(evalPoints);
        else
            DeformBuiltCurve();
    }
    if (dc == nullptr) return;
    if (m_filled) {
        const std::string& file = RareOrDefault().fillImageFile;
        DecodedPicture picture;
        bool read = false;
        if (!file.empty()) {
            read = DecodePictureFile(Cp1252ToUtf16(file), picture);
            if (!read && !pictureFailureReported) {
                pictureFailureReported = true;
                std::fprintf(stderr, "OrvoCAD: the fill picture %s could not be read\n", file.c_str());
            }
        }
        RasterFill(dc, m_fillRgb, read ? &picture : nullptr);
    }
    DrawMeshStroked(*this, dc);
}

void CBezier::RasterFill(CDC* dc, COLORREF fillColour, const DecodedPicture* picture) {
    if (dc == nullptr) return;
    const auto positions = GetMesh().GetVertexPositions();
    OutlineList().assign(positions.begin(), positions.end());
    if (!OutlineList().empty()) {
        double minX = OutlineList().front().x, maxX = minX, minY = OutlineList().front().y, maxY = minY;
        for (const CVector& p : OutlineList()) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const double width = std::fabs(std::trunc(maxX - minX));
        SetRare(&RareMembers::fadeValue, std::isfinite(width) ? width : 0.0);
    }
    std::vector<TextureMapping> table;
    for (const auto& [id, edge] : GetMesh().EdgeMap()) {
        if (edge == nullptr || edge->GetStart() == nullptr || edge->GetEnd() == nullptr) continue;
        const CVertex& a = *edge->GetStart();
        const CVertex& b = *edge->GetEnd();
        CPoint pa = a.GetPosition().ToScreenPoint();
        CPoint pb = b.GetPosition().ToScreenPoint();
        dc->LPtoDP(&pa);
        dc->LPtoDP(&pb);
        TextureMapping record;
        if (scan_edges::MakeScanEdge(pa, a.CurveParam(), a.m_secondParam, pb, b.CurveParam(), b.m_secondParam,
                                     record))
            table.push_back(record);
    }
    if (table.empty()) return;

    gdi_fill::DeviceUnitsScope device(*dc);
    if (!device.Ok()) return;
    const CRect visible = gdi_fill::VisibleDeviceArea(*dc);
    const double a = std::isfinite(m_opacity) ? std::clamp(m_opacity, 0.0, 1.0) : 1.0;
    const double F[3] = {static_cast<double>(fillColour & 0xFF), static_cast<double>((fillColour >> 8) & 0xFF),
                         static_cast<double>((fillColour >> 16) & 0xFF)};
    const bool texels = picture != nullptr && picture->width > 0 && picture->height > 0 &&
                        picture->pixels.size() >= static_cast<std::size_t>(picture->width) * picture->height;
    // Kinds 1 to 4 need a picture; without one they fill as kind 0.
    const int kind = texels && m_fillKind >= 1 && m_fillKind <= 4 ? m_fillKind : 0;
    const int W = texels ? picture->width : 0, H = texels ? picture->height : 0;
    auto component = [](double value) { return static_cast<std::uint32_t>(static_cast<int>(value)) & 0xFF; };

    scan_edges::ScanEdgeTable(table, visible, false, 0, [&](int y, scan_edges::ScanSpan span) {
        for (int x = span.from; x <= span.to; ++x) {
            double T[3] = {0, 0, 0};
            if (kind != 0) {
                // Row trunc((H - 1) v), column trunc((W - 1) u), kept on the picture.
                const double r = std::isfinite(span.v) ? std::trunc((H - 1) * span.v) : 0.0;
                const double c = std::isfinite(span.u) ? std::trunc((W - 1) * span.u) : 0.0;
                const std::size_t row = static_cast<std::size_t>(std::clamp(r, 0.0, double(H - 1)));
                const std::size_t col = static_cast<std::size_t>(std::clamp(c, 0.0, double(W - 1)));
                const std::uint32_t t = picture->pixels[row * static_cast<std::size_t>(W) + col];
                T[0] = (t >> 16) & 0xFF, T[1] = (t >> 8) & 0xFF, T[2] = t & 0xFF;
            }
            double P[3] = {0, 0, 0};
            if (kind <= 1) {
                const COLORREF under = dc->GetPixel(x, y);
                if (under != CLR_INVALID)
                    P[0] = under & 0xFF, P[1] = (under >> 8) & 0xFF, P[2] = (under >> 16) & 0xFF;
            }
            std::uint32_t out[3];
            for (int k = 0; k < 3; ++k) {
                switch (kind) {
                case 0: out[k] = component((1 - a) * P[k] + a * F[k]); break;
                case 1: out[k] = component((1 - a) * P[k] + a * T[k]); break;
                case 2: out[k] = component(T[k]); break;
                case 3: out[k] = component((1 - a) * T[k] + a * F[k]); break;
                default: {
                    const float t = static_cast<float>(T[k]) / 255.0f, f = static_cast<float>(F[k]);
                    out[k] = component(t * f / 255.0f * 255.0f);
                    break;
                }
                }
            }
            dc->SetPixelV(x, y, out[0] | out[1] << 8 | out[2] << 16);
            span.u += span.du;
            span.v += span.dv;
        }
    });
}
