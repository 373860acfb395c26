// The icons of the Format menu's texture commands: a swatch of the texture
// (diagonal stripes in a square) drawn as each mode shows it.

#include "ui/CommandIcons.h"

#include "platform/commands/command_ids.h"

#include <QPointF>

namespace {
using P = QPointF;

// The texture's stripes inside the square (3, 3)-(21, 21).
void Stripes(IconPainter& p) {
    p.Line(3, 13, 13, 3), p.Line(3, 21, 21, 3), p.Line(11, 21, 21, 11);
}
} // namespace

bool PaintTextureIcon(IconPainter& p, unsigned id) {
    switch (id) {
    case kIdTextureTile: // Tile (Repeat): four copies of a small swatch
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const double x = 3 + 10 * i, y = 3 + 10 * j;
                p.Rect(x, y, 8, 8);
                p.Accent();
                p.Line(x, y + 8, x + 8, y);
                p.Base();
            }
        return true;
    case kIdTextureNormal: // Normal: the texture over the background
        p.Rect(3, 3, 18, 18);
        p.Accent();
        Stripes(p);
        return true;
    case kIdTextureReplace: // Replace: the texture opaque
        p.FillRect(3, 3, 18, 18);
        p.Accent();
        Stripes(p);
        return true;
    case kIdTextureDecal: // Decal: tinted toward the fill colour
        p.Rect(3, 3, 18, 18);
        p.TintRect(3, 3, 18, 18);
        p.Accent();
        Stripes(p);
        return true;
    case kIdTextureMultiply: // Multiply with the fill colour
        p.Rect(3, 3, 18, 18);
        Stripes(p);
        p.Accent();
        p.Line(13, 13, 20, 20), p.Line(20, 13, 13, 20);
        return true;
    case kIdTextureFillColourOnly: // Fill colour only
        p.Rect(3, 3, 18, 18);
        p.Accent();
        p.TintPolygon({P(3, 3), P(21, 3), P(21, 21), P(3, 21)});
        p.Dot(12, 12, 4);
        return true;
    case kIdTextureAddFromFile: // Add Texture from File: a swatch and a plus
        p.Rect(3, 3, 13, 13);
        p.Line(3, 11, 11, 3), p.Line(8, 16, 16, 8);
        p.Accent();
        p.Line(18, 13, 18, 23), p.Line(13, 18, 23, 18);
        return true;
    default:
        return false;
    }
}
