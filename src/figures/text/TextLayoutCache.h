#pragma once
// A text's layout state (what its last layout made, which drawing reuses)
// and the small view-scale and mapping helpers that the layout, the drawing
// and the editor share.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"

class TextEditorWindow;

// One laid-out character.
struct LaidGlyph {
    char ch = 0;             // line breaks are characters too
    std::int32_t line = 0;   // line index in the editor
    CPoint editorPoint;      // baseline point in the editor's client area
    CVector offset;          // baseline from the frame's origin along its edges
    CVector anchor;          // drawing point of the baseline origin (moved by transforms)
    CPoint outputPoint;      // the anchor under editorMapMode
    LOGFONT font;            // sizes at 96 dpi
    double height = 0;       // the character's size in pixels at 96 dpi, unrounded (0: the font's)
    std::uint32_t colour = 0;
};

// Three device points of the logical points (0, 0), (1000, 0), (0, 1000).
using Probe = std::array<CPoint, 3>;

struct TextLayoutCache {
    bool valid = false;          // anchors and output points match the frame
    double frameWidth = 0;       // frame edge 0-1 at the anchor mapping
    double frameHeight = 0;      // frame edge 0-3
    double side = 1.0;
    bool drawnMirrored = false;  // the last drawing showed the letters mirrored (as outlines)
    bool moved = false;          // anchors moved by a transform since the output points
    Probe viewProbe{};
    Probe editorProbe{};
    CPoint originScreen;
    double mappedScale = 0;
    std::int32_t generation = 0;
    CVector origin;              // frame vertex 0 at the anchor mapping
    std::string laidContent;
    double laidWidth = 0;
    double laidHeight = 0;
    double referenceScale = 0; // TextReferenceScale, or ScreenLengthPer100 when re-zoomed in an edit
    std::int32_t editorMapMode = 1;
    bool current = false;        // a layout exists for laidContent, laidWidth, laidHeight
    std::vector<LaidGlyph> glyphs;
    double pixelsPer100 = 0;
    double fontAngle = 1e300;
    double fontScale = 0;
    std::vector<std::shared_ptr<const CFont>> fonts;
};

// The screen length of the drawing vector (100, 0, 0) under the current view.
double ScreenLengthPer100();
// The one scale every text is laid out at, in view units per 100 drawing
// units, whatever the zoom of the view or the device that lays it out: a
// character-format height of 4.4 twips for each drawing unit (a text of
// height h is made with 4.4 h) gives characters one drawing unit high for
// each of those units, in every view and export.
double TextReferenceScale();
// The pixels of a view unit a layout counts with: those of a 96-dpi screen,
// whatever device context lays the text out.
double TextLayoutPixelsPerUnit();
// LOGPIXELSY of the screen, fetched once; 96 when not positive.
int ScreenDpiY();
// Makes the editor draw as at 96 dpi times the factor (below 1 counts as 1);
// sends nothing when the zoom is already that. Nothing without an editor.
void SetEditorDpiZoom(TextEditorWindow* editor, double factor);
// |a - b| <= 0.01 max(a, b) + 0.02.
bool NearlyEqualSize(double a, double b);
// The probe's affine map and its inverse (the difference from the first
// point when the map is singular).
void ProbeToDevice(const Probe& probe, double x, double y, double& outX, double& outY);
void DeviceToProbe(const Probe& probe, double x, double y, double& outX, double& outY);
