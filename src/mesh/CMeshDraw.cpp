// Drawing a mesh on a device context and the hand-off of its triangles to the
// software rasteriser: the edge batching of CMesh::Draw, the edge line and
// vertex marker it relies on, the depth buffer of a paint pass and the
// rasterising of one mesh into the view's back buffer.

#include <limits>
#include <vector>

#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/DeviceContextMapping.h"
#include "mesh/MeshEdgeSink.h"
#include "mesh/MeshHandOff.h"
#include "mesh/TriangleRaster.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/bitmap_pixels.h"

namespace {
// A full polyline ends at this many points and the next one starts by repeating the last pixel. A
// chain of 100 joined edges goes out as 64 points (63 edges) and then 38 points (37 edges).
constexpr int kMaxPolylinePoints = 64;
// Marked edges and selected vertex markers: red 19, green 219, blue 49.
constexpr COLORREF kMarkColour = RGB(19, 219, 49);
// The marked edge's pen colour is given palette-relative.
constexpr COLORREF kPaletteRelative = 0x02000000u;
// Half the side of the square box that bounds the marker, in screen units.
constexpr int kMarkerRadius = 15;

// Lets the batching code draw without knowing the device context. It keeps only a reference, so
// the context must outlive the sink; the callers here build one on the stack for a single draw.
class DeviceContextSink : public MeshEdgeSink {
public:
    explicit DeviceContextSink(CDC& dc) : m_dc(dc) {}
    void Polyline(const CPoint* points, int count) override { m_dc.Polyline(points, count); }
    void MarkedEdge(const CEdge& edge) override { edge.Draw(&m_dc); }

private:
    CDC& m_dc;
};

// The polylines collected so far: their points back to back and their lengths.
struct PolylineBatch {
    std::vector<CPoint> points;
    std::vector<int> lengths;

    // Lengths of 3 and 2 are sent from offsets 0 and 3. The field last keeps its old value
    // afterwards, which is harmless because Add looks at it only when lengths is not empty.
    void Flush(MeshEdgeSink& sink) {
        std::size_t offset = 0;
        for (int n : lengths) {
            sink.Polyline(points.data() + offset, n);
            offset += static_cast<std::size_t>(n);
        }
        points.clear();
        lengths.clear();
    }
    // An edge between two screen points: consecutive edges join only when
    // the next starts on the pixel where the last ended.
    void Add(CPoint a, CPoint b) {
        // The empty test has to come first: it guards both the stale last and the call to back().
        if (lengths.empty() || !(a == last) || lengths.back() >= kMaxPolylinePoints) {
            points.push_back(a);
            points.push_back(b);
            lengths.push_back(2);
        } else {
            points.push_back(b);
            ++lengths.back();
        }
        last = b;
    }
    CPoint last{0, 0};
};
} // namespace

void CMesh::DrawEdges(MeshEdgeSink& sink) const {
    std::size_t count = 0;
    // While the mesh still has waiting points, they are drawn directly as one open chain, and the
    // return comes before Settle.
    if (const CVector4* points = WaitingPoints(count)) {
        DrawChainEdges(points, count, sink);
        return;
    }
    Settle();
    PolylineBatch batch;
    for (const auto& [id, edge] : m_edges) {
        if (!edge || !edge->GetStart() || !edge->GetEnd()) continue;
        if (edge->IsMarked()) {
            // Sending the collected lines first keeps the drawing order equal to the map order, so
            // a marked edge lies over the edges before it and under those after it.
            batch.Flush(sink);
            sink.MarkedEdge(*edge);
            continue;
        }
        // Joining is decided on screen points, so ends that differ in the drawing but fall on the
        // same pixel still share a polyline.
        batch.Add(edge->GetStart()->m_position.ToScreenPoint(), edge->GetEnd()->m_position.ToScreenPoint());
    }
    batch.Flush(sink);
}

void CMesh::DrawChainEdges(const CVector4* points, std::size_t count, MeshEdgeSink& sink) {
    if (points == nullptr) return;
    PolylineBatch batch;
    // Written as i + 1 < count because count - 1 would wrap around for an empty chain. One point
    // draws nothing; four points give three edges.
    for (std::size_t i = 0; i + 1 < count; ++i)
        batch.Add(points[i].ToScreenPoint(), points[i + 1].ToScreenPoint());
    batch.Flush(sink);
}

void CMesh::DrawChain(const CVector4* points, std::size_t count, CDC* dc) {
    if (!dc) return;
    DeviceContextSink sink(*dc);
    DrawChainEdges(points, count, sink);
}

void CMesh::Draw(CDC* dc) const {
    if (!dc) return;
    DeviceContextSink sink(*dc);
    DrawEdges(sink);
}

void CMesh::DrawVertexMarks(CDC* dc) const {
    // Runs before the null test, so the mesh is settled even when there is nothing to draw on.
    Settle();
    if (!dc) return;
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) vertex->DrawMarker(dc);
}

void CEdge::Draw(CDC* dc) const {
    if (!dc || !m_start || !m_end) return;
    CPen previous;
    if (m_marked) {
        CPen dashed;
        // A cosmetic pen must have width 1. An unmarked edge skips this block and uses whatever
        // pen the caller has selected.
        dashed.CreatePen(PS_COSMETIC | PS_DASH, 1, LOGBRUSH{BS_SOLID, kMarkColour | kPaletteRelative, 0});
        previous = dc->SelectObject(dashed);
    }
    dc->MoveTo(m_start->m_position.ToScreenPoint());
    dc->LineTo(m_end->m_position.ToScreenPoint());
    // Puts the caller's pen back, so the dashes do not carry over to later lines.
    if (m_marked) dc->SelectObject(previous);
}

bool CVertex::InViewVolume() const {
    return m_position.InViewVolume();
}

void CVertex::DrawMarker(CDC* dc) const {
    if (!dc) return;
    CBrush previous;
    if (m_selected) {
        CBrush brush;
        brush.CreateSolidBrush(kMarkColour);
        previous = dc->SelectObject(brush);
    }
    const CPoint q = m_position.ToScreenPoint();
    // A vertex at pixel (100, 50) gets the box from (85, 35) to (115, 65).
    dc->Ellipse(q.x - kMarkerRadius, q.y - kMarkerRadius, q.x + kMarkerRadius, q.y + kMarkerRadius);
    dc->TextOut(q.x, q.y, Format("%d", m_id));
    if (m_selected) dc->SelectObject(previous);
}

// With a device context, one mapping is built and shared by the whole loop instead of being set up
// per vertex; without one, vertices are shaded with a null mapping.
void ShadeVertices(CMesh& mesh, const CDC* dc) {
    if (dc) {
        const DeviceContextMapping mapping(*dc);
        for (const auto& [id, vertex] : mesh.VertexMap())
            if (vertex) vertex->Shade(&mapping);
    } else {
        for (const auto& [id, vertex] : mesh.VertexMap())
            if (vertex) vertex->Shade(nullptr);
    }
}

// Fills target only on success. The depth pointer leads into the shared state's vector, so a
// target must not be kept beyond RasteriseScene or the next AllocateDepthBuffer.
bool BackBufferTarget(RasterTarget& target) {
    MeshHandOff& state = MeshHandOffState();
    if (!state.hasDepth || !state.view) return false;
    const CBitmap* bitmap = state.view->GetBackBitmap();
    if (!bitmap) return false;
    const PixelBuffer pixels = BitmapPixels(*bitmap);
    // The depth buffer was sized from the bitmap at the start of the pass. If the bitmap has
    // changed size since, the two no longer match pixel for pixel and nothing is drawn.
    if (pixels.Empty() || pixels.width != state.depthWidth || pixels.height != state.depthHeight)
        return false;
    target.pixels = pixels.bits;
    target.stride = pixels.stride;
    target.width = pixels.width;
    target.height = pixels.height;
    target.depth = state.depth.data();
    target.perspective = IsPerspective();
    return true;
}

// Starts a paint pass; RasteriseScene ends it. The renderer hook is told of the new pass even when
// there is no back bitmap to size a buffer from.
void CMesh::AllocateDepthBuffer() {
    MeshHandOff& state = MeshHandOffState();
    if (state.renderer) state.renderer->BeginPass();
    const CBitmap* bitmap = state.view ? state.view->GetBackBitmap() : nullptr;
    if (!bitmap) return;
    const CSize size = bitmap->GetSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    // Both factors are widened before multiplying, since a product of two ints could overflow. No
    // finite depth lies below the starting value.
    state.depth.assign(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy),
                       std::numeric_limits<float>::lowest());
    state.depthWidth = size.cx;
    state.depthHeight = size.cy;
    state.hasDepth = true;
}

void CMesh::ClipScene(const CDC* dc) {
    if (MeshRendererHook* renderer = MeshHandOffState().renderer) renderer->ClipScene(dc);
}

void CMesh::RasteriseScene(const CDC* dc) {
    MeshHandOff& state = MeshHandOffState();
    // The hook must run before the release below, because BackBufferTarget fails once hasDepth is
    // false.
    if (state.renderer) state.renderer->Rasterise(dc);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(state.depth);
    state.depthWidth = 0;
    state.depthHeight = 0;
    state.hasDepth = false;
}

void CMesh::RenderSoftware(const CDC* dc) {
    Settle();
    RasterTarget target;
    // Checked here only to avoid shading vertices when nothing can be drawn;
    // RenderTrianglesSoftware obtains its own target.
    if (!BackBufferTarget(target)) return;
    ShadeVertices(*this, dc);
    RenderTrianglesSoftware(dc);
}

// Does no shading itself, so a caller that bypasses RenderSoftware has to run ShadeVertices first
// if the vertices have changed.
void CMesh::RenderTrianglesSoftware(const CDC* /*dc*/) {
    Settle();
    RasterTarget target;
    if (!BackBufferTarget(target)) return;
    const RasterSurface surface = RasterSurface::Of(*this);
    for (const CTriangle* triangle : m_triangles)
        if (triangle) triangle->Rasterise(target, surface);
}
