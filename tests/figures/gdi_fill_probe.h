#pragma once
// A plain figure for the GDI fill tests with its fill state made public, and
// a white (or coloured) device context on which a drawing point lands on a
// chosen device pixel.

#include <QImage>

#include <memory>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/outlines/FillPixelPool.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/CDC.h"

struct GdiFillProbe : CFigure {
    using CFigure::Rare;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillRgb;
    using CFigure::m_fillRule;
    using CFigure::FrameBox;
    using CFigure::m_opacity;
    using CFigure::OutlineList;
    using CFigure::m_outline2;

    // A picture fill of rows x cols texels (row by row) in the mode, with
    // texture coordinates from the frame box.
    void GiveTexture(int rows, int cols, const std::vector<FillTexel>& texels, int kind, bool tiled) {
        ReplaceFillPixels(std::make_unique<FillPixelArray>(texels), rows, cols);
        Rare().fillImageFile = "texture.png";
        m_fillKind = kind;
        m_fillMapping = tiled ? 0 : 1;
        RefreshFrame(true);
    }
};

// A device context on a width x height image of one colour (0x00BBGGRR);
// the drawing point origin lands on device pixel (atX, atY).
struct FillCanvas {
    CDC dc;
    CBitmap bitmap;

    FillCanvas(int width, int height, const CVector& origin, int atX, int atY, COLORREF colour = 0xFFFFFF) {
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, width, height, colour);
        const CPoint corner = origin.ToScreenPoint();
        dc.SetWindowOrg(corner.x - atX, corner.y - atY);
    }
    // 0x00BBGGRR at device pixel (x, y).
    COLORREF At(int x, int y) const {
        const QRgb p = bitmap.Image()->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
};
