#pragma once
// The sheet of paper behind the drawing: grey surround, shadowed white page,
// printable area and the label naming paper, orientation and scale.

#include <string>

#include "platform/gdi/gdi_types.h"

class CDC;
struct PrintSettings;

// Draws in device pixels over the view's logical mapping: MM_TEXT with both
// origins at (0, 0) until the scope ends, then the window origin, the viewport
// origin and the mapping mode come back.
class PixelModeScope {
public:
    explicit PixelModeScope(CDC* dc);
    ~PixelModeScope();
    PixelModeScope(const PixelModeScope&) = delete;
    PixelModeScope& operator=(const PixelModeScope&) = delete;

private:
    CDC* m_dc;
    int m_mapMode = 0;
    CPoint m_viewportOrg;
    CPoint m_windowOrg;
};

// The label of the page: "<paper> <portrait|landscape>   <paper part>:<drawing part>".
// The paper is the first preset whose short and long sides are within 0.6 mm
// of the page's, else "<short> x <long> mm".
std::string PageFrameLabel(const PrintSettings& settings);

// Fills the area (logical units of the device context) with the surround,
// then draws the page with its shadow, border, printable area (dotted, only
// when the margins leave one) and label. Nothing for a null device context or
// area.
void DrawPageFrame(CDC* dc, const PrintSettings& settings, CRect* area);
