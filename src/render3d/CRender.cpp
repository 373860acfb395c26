#include "render3d/CRender.h"

#include <algorithm>
#include <cmath>

#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/DeviceContextMapping.h"
#include "mesh/TriangleRaster.h"
#include "platform/gdi/gdi_types.h"

namespace {
// Outcodes of a screen point against the four sides.
constexpr unsigned kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;

unsigned Outcode(const CVertex& v, int width, int height) {
    unsigned code = 0;
    if (v.m_screenX < 0) code |= kLeft;
    if (v.m_screenX > width) code |= kRight;
    if (v.m_screenY < 0) code |= kTop;
    if (v.m_screenY > height) code |= kBottom;
    return code;
}

// One side: the points whose coordinate (x or y) is at least (or at most) the bound are inside.
struct Side {
    bool alongY;
    bool keepAbove;
    int bound;

    int Coordinate(const CVertex& v) const { return alongY ? v.m_screenY : v.m_screenX; }
    bool Inside(const CVertex& v) const {
        return keepAbove ? Coordinate(v) >= bound : Coordinate(v) <= bound;
    }
};

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

float LerpF(float a, float b, double t) {
    return static_cast<float>(Lerp(a, b, t));
}

CVector LerpVector(const CVector& a, const CVector& b, double t) {
    return CVector(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t));
}

VertexColour LerpColour(const VertexColour& a, const VertexColour& b, double t) {
    return VertexColour{LerpF(a.red, b.red, t), LerpF(a.green, b.green, t), LerpF(a.blue, b.blue, t),
                        LerpF(a.fourth, b.fourth, t)};
}

// The new corner where the edge from p to q crosses the side. The edge is
// always taken from its lesser screen point, so two triangles that share the
// edge get the very same corner.
CVertex* Crossing(CMesh& mesh, const CVertex* p, const CVertex* q, const Side& side) {
    if (q->m_screenX < p->m_screenX || (q->m_screenX == p->m_screenX && q->m_screenY < p->m_screenY))
        std::swap(p, q);
    const double from = side.Coordinate(*p), to = side.Coordinate(*q);
    const double t = (side.bound - from) / (to - from);
    const auto& clipped = mesh.ClippedVertices();
    const int id = clipped.empty() ? 0 : clipped.rbegin()->first + 1;
    auto* v =
        new CVertex(LerpVector(p->m_position, q->m_position, t), LerpF(p->CurveParam(), q->CurveParam(), t),
                    LerpF(p->m_secondParam, q->m_secondParam, t), id);
    v->m_normal = LerpVector(p->m_normal, q->m_normal, t);
    v->m_texU = LerpF(p->m_texU, q->m_texU, t);
    v->m_texV = LerpF(p->m_texV, q->m_texV, t);
    v->m_colour =
        CCVector(Lerp(p->m_colour.red, q->m_colour.red, t), Lerp(p->m_colour.green, q->m_colour.green, t),
                 Lerp(p->m_colour.blue, q->m_colour.blue, t));
    v->m_shade = LerpColour(p->m_shade, q->m_shade, t);
    v->m_highlight = LerpColour(p->m_highlight, q->m_highlight, t);
    v->m_depth = LerpF(p->m_depth, q->m_depth, t);
    const int across = static_cast<int>(std::floor(
        Lerp(side.alongY ? p->m_screenX : p->m_screenY, side.alongY ? q->m_screenX : q->m_screenY, t) + 0.5));
    v->m_screenX = side.alongY ? across : side.bound;
    v->m_screenY = side.alongY ? side.bound : across;
    v->m_visible = true;
    mesh.AddClipVertex(v);
    return v;
}

bool Drawable(const CVertex* v) {
    return v && v->m_visible && std::isfinite(v->m_depth);
}

// The size of the pass's buffers in pixels: the depth buffer's, or the back buffer's before one is made.
bool SceneSize(int& width, int& height) {
    const MeshHandOff& state = MeshHandOffState();
    if (state.hasDepth) {
        width = state.depthWidth;
        height = state.depthHeight;
        return width > 0 && height > 0;
    }
    const CBitmap* bitmap = state.view ? state.view->GetBackBitmap() : nullptr;
    if (!bitmap) return false;
    width = bitmap->GetSize().cx;
    height = bitmap->GetSize().cy;
    return width > 0 && height > 0;
}
} // namespace

CRender::CRender() {
    CMesh::SetRenderer(this);
}

CRender::~CRender() {
    if (MeshHandOffState().renderer == this) CMesh::SetRenderer(nullptr);
}

void CRender::AddMesh(CMesh* mesh) {
    if (!mesh) return;
    if (std::find(m_meshes.begin(), m_meshes.end(), mesh) == m_meshes.end()) m_meshes.push_back(mesh);
    m_pass.insert(mesh);
}

void CRender::RemoveMesh(CMesh* mesh) {
    std::erase(m_meshes, mesh);
    m_pass.erase(mesh);
}

void CRender::BeginPass() {
    m_pass.clear();
}

std::vector<CMesh*> CRender::PassMeshes() const {
    std::vector<CMesh*> meshes;
    for (CMesh* mesh : m_meshes)
        if (m_pass.count(mesh)) meshes.push_back(mesh);
    return meshes;
}

void CRender::ClipScene(const CDC* dc) {
    int width = 0, height = 0;
    const bool sized = SceneSize(width, height);
    for (CMesh* mesh : PassMeshes()) {
        mesh->ClearClipped();
        if (!sized) continue;
        ShadeVertices(*mesh, dc);
        ClipMesh(*mesh, width, height);
    }
}

void CRender::ClipMesh(CMesh& mesh, int width, int height) {
    // Pieces are added to the clipped list only, never to the triangle vector walked here.
    for (CTriangle* triangle : mesh.Triangles())
        if (triangle) ClipTriangle(mesh, triangle, width, height);
}

void CRender::ClipTriangle(CMesh& mesh, CTriangle* triangle, int width, int height) {
    CVertex* corners[3];
    for (int i = 0; i < 3; ++i) {
        corners[i] = triangle->GetVertex(i);
        if (!Drawable(corners[i])) return; // behind the eye, or no usable depth
    }
    const unsigned codes[3] = {Outcode(*corners[0], width, height), Outcode(*corners[1], width, height),
                               Outcode(*corners[2], width, height)};
    if ((codes[0] | codes[1] | codes[2]) == 0) {
        triangle->SetBorrowed(true);
        mesh.AddClipTriangle(triangle);
        return;
    }
    if (codes[0] & codes[1] & codes[2]) return;

    // Pixel x covers x to x + 1, so the sides lie at 0 and W (and 0 and H):
    // a surface over the whole view reaches the centres of the last column and row.
    const Side sides[4] = {{false, true, 0}, {false, false, width}, {true, true, 0}, {true, false, height}};
    std::vector<CVertex*> polygon(corners, corners + 3);
    std::vector<CVertex*> next;
    for (const Side& side : sides) {
        next.clear();
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            CVertex* p = polygon[i];
            CVertex* q = polygon[(i + 1) % n];
            const bool pIn = side.Inside(*p);
            if (pIn) next.push_back(p);
            if (pIn != side.Inside(*q)) next.push_back(Crossing(mesh, p, q, side));
        }
        polygon.swap(next);
        if (polygon.size() < 3) return;
    }
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        auto* piece = new CTriangle(&mesh);
        piece->SetVertex(0, polygon[0]);
        piece->SetVertex(1, polygon[i]);
        piece->SetVertex(2, polygon[i + 1]);
        mesh.AddClipTriangle(piece);
    }
}

void CRender::Rasterise(const CDC* dc) {
    RasterTarget target;
    if (BackBufferTarget(target)) {
        ClipScene(dc);
        for (CMesh* mesh : PassMeshes()) {
            const RasterSurface surface = RasterSurface::Of(*mesh);
            for (const CTriangle* triangle : mesh->ClippedTriangles())
                if (triangle) triangle->Rasterise(target, surface);
        }
    }
    for (CMesh* mesh : PassMeshes())
        mesh->ClearClipped();
    m_pass.clear();
}

void CRender::Reset() {
    m_meshes.clear();
    m_pass.clear();
    CMesh::SetRenderer(this);
}

CRender& GetRenderer() {
    static CRender renderer;
    return renderer;
}

void ResetRenderer() {
    GetRenderer().Reset();
}
