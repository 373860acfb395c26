#pragma once
// A view with a back buffer and small surfaces for the software rendering tests.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/ViewState.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/LightingRecord.h"
#include "mesh/MeshEdgeSink.h"
#include "mesh/MeshHandOff.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

// What a mesh's drawing hands over: polyline lengths in order (-1 for a
// marked edge) and their points.
struct RecordingEdgeSink : MeshEdgeSink {
    std::vector<int> calls;
    std::vector<CPoint> points;
    void Polyline(const CPoint* p, int count) override {
        calls.push_back(count);
        points.insert(points.end(), p, p + count);
    }
    void MarkedEdge(const CEdge&) override { calls.push_back(-1); }
};

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// The meshes' view: a white back buffer of the given size.
struct BackBufferView : MeshViewHook {
    mutable CBitmap bitmap;
    BackBufferView(int width, int height) {
        bitmap.CreateCompatibleBitmap(nullptr, width, height);
        const PixelBuffer p = BitmapPixels(bitmap);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.bits[y * p.stride + x] = 0xFFFFFFFFu;
        CMesh::SetView(this);
    }
    ~BackBufferView() override {
        if (MeshHandOffState().view == this) CMesh::SetView(nullptr);
    }
    int DrawingFormatVersion() const override { return 2; }
    CBitmap* GetBackBitmap() const override { return &bitmap; }
    // 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        const PixelBuffer p = BitmapPixels(bitmap);
        return p.bits[y * p.stride + x] & 0xFFFFFF;
    }
    // One character per pixel of row y: '.' white, '#' anything else.
    std::string Row(int y) const {
        std::string s;
        for (int x = 0; x < BitmapPixels(bitmap).width; ++x)
            s += At(x, y) == kWhitePixel ? '.' : '#';
        return s;
    }
};

// Identity matrices and extents that put the drawing point (x, y) at the
// screen point (x + size / 2, y + size / 2) in parallel projection, and in
// perspective for points at the near plane's distance.
inline void UsePixelView(int size, bool perspective) {
    UseIdentityView();
    ViewState& vs = GetViewState();
    vs.WindowRight = vs.WindowTop = size / 2.0;
    vs.WindowLeft = vs.WindowBottom = -size / 2.0;
    vs.ViewportCornerX = vs.ViewportCornerY = size + 1.0;
    vs.Perspective = perspective;
}

// Lit so that the drawn colour is the fill colour: ambient white, nothing else.
inline LightingRecord FlatLighting(double red, double green, double blue, float opacity = 1) {
    LightingRecord light;
    light.firstValue = opacity;
    light.lightPosition = CVector(0, 0, -100000);
    light.eyePosition = CVector(0, 0, -100000);
    light.colour4 = CCVector(red, green, blue);
    light.colour5 = CCVector(1, 1, 1);
    return light;
}

inline CVertex* AddCorner(CMesh& mesh, double x, double y, double z, float u = 0, float v = 0) {
    return mesh.AddVertex(new CVertex(CVector(x, y, z), u, v, -1));
}

// Two triangles over the square from (x0, y0) to (x1, y1) at depth z; the
// parameters run from (0, 0) at (x0, y0) to (1, 1) at (x1, y1).
inline void AddSquare(CMesh& mesh, double x0, double y0, double x1, double y1, double z) {
    CVertex* a = AddCorner(mesh, x0, y0, z, 0, 0);
    CVertex* b = AddCorner(mesh, x1, y0, z, 1, 0);
    CVertex* c = AddCorner(mesh, x1, y1, z, 1, 1);
    CVertex* d = AddCorner(mesh, x0, y1, z, 0, 1);
    CTriangle::FromVertices(a, b, c);
    CTriangle::FromVertices(a, c, d);
}
