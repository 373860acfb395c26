/*
 * Paints the sheet from back to front in device pixels. The boxes are converted while the view's
 * mapping still stands; only then does the pixel scope replace that mapping, and its destructor
 * brings it back after the last drawing call.
 */
#include "drawing/display/PageFrame.h"

#include <algorithm>
#include <cmath>

#include "drawing/page/PagePresets.h"
#include "drawing/page/PrintSettings.h"
#include "geometry/CVector.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr COLORREF kSurround = RGB(232, 234, 238);
constexpr COLORREF kShadow = RGB(196, 200, 207);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kBorder = RGB(180, 185, 193);
constexpr COLORREF kPrintable = RGB(150, 175, 210);
constexpr COLORREF kLabel = RGB(110, 116, 126);

// The device rectangle of a box given as left, bottom, right, top in drawing
// coordinates: each corner through the view's projection and the mapping.
CRect DeviceRectOf(const CDC& dc, const double box[4]) {
    CPoint corners[2] = {CVector(box[0], box[1], 0, 1).ToScreenPoint(),
                         CVector(box[2], box[3], 0, 1).ToScreenPoint()};
    dc.LPtoDP(corners, 2);
    // The mapping may flip an axis, so the corners are sorted: (10, 300) and (200, 40) give left
    // 10, top 40, right 200, bottom 300.
    return CRect{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

} // namespace

PixelModeScope::PixelModeScope(CDC* dc) : m_dc(dc) {
    if (!m_dc) return;
    m_mapMode = m_dc->SetMapMode(MM_TEXT);
    m_viewportOrg = m_dc->SetViewportOrg(0, 0);
    m_windowOrg = m_dc->SetWindowOrg(0, 0);
}

PixelModeScope::~PixelModeScope() {
    if (!m_dc) return;
    m_dc->SetWindowOrg(m_windowOrg);
    m_dc->SetViewportOrg(m_viewportOrg);
    // SetMapMode returns 0 on failure, so 0 means there is no earlier mode to restore.
    if (m_mapMode != 0) m_dc->SetMapMode(m_mapMode);
}

std::string PageFrameLabel(const PrintSettings& settings) {
    const std::string name = FormatPaperSize(settings.paperWidth, settings.paperHeight);
    // %g drops trailing zeros: parts 1 and 2.5 print as "1:2.5".
    return Format("%s %s   %g:%g", name.c_str(),
                  settings.orientation == PrintSettings::kLandscape ? "landscape" : "portrait",
                  settings.scalePaper, settings.scaleDrawing);
}

void DrawPageFrame(CDC* dc, const PrintSettings& settings, CRect* area) {
    if (!dc || !area) return;
    double page[4];
    double printable[4];
    settings.Placement(1.0, page, printable);

    // A copy is converted, so the caller's rectangle stays in logical units.
    CRect corners = *area;
    dc->LPtoDP(&corners);
    const CRect surround{std::min(corners.left, corners.right), std::min(corners.top, corners.bottom),
                         std::max(corners.left, corners.right), std::max(corners.top, corners.bottom)};
    const CRect paper = DeviceRectOf(*dc, page);
    const CRect inner = DeviceRectOf(*dc, printable);

    // The three conversions above must come before this line, since afterwards logical units are
    // pixels.
    PixelModeScope pixels(dc);
    dc->FillSolidRect(surround, kSurround);
    // The paper painted next covers all but a strip four pixels wide at the right and bottom.
    dc->FillSolidRect(CRect{paper.left + 4, paper.top + 4, paper.right + 4, paper.bottom + 4}, kShadow);
    dc->FillSolidRect(paper, kPaper);

    CPen border;
    border.CreatePen(PS_SOLID, 1, kBorder);
    const CPen oldPen = dc->SelectObject(border);
    // Rectangle also fills its inside with the selected brush; the null brush keeps the paper fill
    // visible.
    const CBrush oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
    dc->Rectangle(paper);
    // Lets the paper show through the gaps of the dotted pen.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Compared in pixels, so margins too small to move an edge draw no dots over the border.
    if (inner != paper) {
        CPen dotted;
        dotted.CreatePen(PS_DOT, 1, kPrintable);
        dc->SelectObject(dotted);
        dc->Rectangle(inner);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);

    const std::string label = PageFrameLabel(settings);
    CFont font;
    font.CreatePointFont(85, "Segoe UI", dc);
    const CFont oldFont = dc->SelectObject(font);
    const int oldTextMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(kLabel);
    // Measured after the font is selected, as the height places the text: paper top 100 and height
    // 15 put its top at 82.
    const CSize extent = dc->GetTextExtent(label);
    dc->TextOut(paper.left, paper.top - extent.cy - 3, label);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldTextMode);
    dc->SelectObject(oldFont);
}
