/*
 * Draws one page in a fixed order: compute the placement, perhaps zoom the view for finer units,
 * set a world transform from view units to target pixels, draw the figures, then the texts as
 * outlines, and undo it all. Figures are changed in place for the pass (layer record, hidden flag,
 * colours), and local lists hold what must be put back. The view zoom is shared state, so extents
 * and units per millimetre have to be read again after each change to it. Page marks come last,
 * once the clip and world transform of the figures are gone.
 */
#include "drawing/print/PrintDrawing.h"

#include "drawing/CDraw.h"
#include "drawing/page/PagePresets.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "geometry/CVector.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
CRect Normalised(CRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// A figure's colours as they were before a colour mode changed them.
struct SavedColours {
    CFigure* figure;
    CFigure::ColourSet colours;
};

// Saves a figure's colours before replacing them, then does the same for its children, so saved
// lists the whole tree. The caller restores from that list after drawing.
void ConvertColours(CFigure* figure, int mode, std::vector<SavedColours>& saved) {
    if (figure == nullptr) return;
    const CFigure::ColourSet was = figure->GetColourSet();
    saved.push_back({figure, was});
    figure->SetColourSet({PrintColour(was.stroke, true, mode), PrintColour(was.strokeCopy, true, mode),
                          PrintColour(was.fill, false, mode)});
    const int children = figure->ChildCount();
    for (int i = 0; i < children; ++i)
        ConvertColours(figure->ChildAt(i), mode, saved);
}
// The marks and label of a tiled page, in device pixels of the printable
// area mapped to logical units through p0 and the units per pixel.
struct PageMarks {
    CDC* dc;
    CPoint p0;
    // The sign carries the direction of the axis, so positions use lx and ly as they are while the
    // pen width and font height take the absolute value.
    double lx, ly;
    int X(double v) const { return int(std::floor(p0.x + lx * v + 0.5)); }
    int Y(double v) const { return int(std::floor(p0.y + ly * v + 0.5)); }
    void Line(double x0, double y0, double x1, double y1) const {
        dc->MoveTo(X(x0), Y(y0));
        dc->LineTo(X(x1), Y(y1));
    }
};

// Expects an identity world transform and a lifted page clip: positions are device pixels
// converted only by p0, lx and ly, and the marks lie outside the page region.
void DrawPageMarks(CDC* dc, CDC* measure, const PrintPlacement& p, CPoint p0, double lx, double ly,
                   const DeviceMetrics* metrics) {
    const PageMarks m{dc, p0, lx, ly};
    const double mx = p.dpiX / 25.4, my = p.dpiY / 25.4;
    const double left = p.printable.left, top = p.printable.top, right = p.printable.right,
                 bottom = p.printable.bottom;
    CPen pen;
    // 0.2 mm in logical units, at least 1. At 600 dpi with lx = 1 this is 4.7, rounded to 5.
    pen.CreatePen(PS_SOLID, std::max(1, int(std::floor(0.2 * mx * std::abs(lx) + 0.5))), RGB(0, 0, 0));
    const CPen oldPen = dc->SelectObject(pen);
    // Crop marks: the region's edges continued outward, from 1 mm to 5 mm.
    m.Line(left - 5 * mx, top, left - mx, top);
    m.Line(left, top - 5 * my, left, top - my);
    m.Line(right + mx, top, right + 5 * mx, top);
    m.Line(right, top - 5 * my, right, top - my);
    m.Line(left - 5 * mx, bottom, left - mx, bottom);
    m.Line(left, bottom + my, left, bottom + 5 * my);
    m.Line(right + mx, bottom, right + 5 * mx, bottom);
    m.Line(right, bottom + my, right, bottom + 5 * my);
    // Overlap marks: where the neighbouring page's strip begins.
    auto columnMark = [&](double x) {
        m.Line(x, top - 5 * my, x, top - my);
        m.Line(x, bottom + my, x, bottom + 5 * my);
    };
    auto rowMark = [&](double y) {
        m.Line(left - 5 * mx, y, left - mx, y);
        m.Line(right + mx, y, right + 5 * mx, y);
    };
    // Only sides with a neighbour get a mark: of three columns, the first is marked at its right,
    // the middle one on both sides and the last at its left.
    if (p.column > 0) columnMark(left + p.overlapX);
    if (p.column < p.columns - 1) columnMark(right - p.overlapX);
    if (p.row > 0) rowMark(top + p.overlapY);
    if (p.row < p.rows - 1) rowMark(bottom - p.overlapY);
    dc->SelectObject(oldPen);

    // The label, below the region, or above it without room below.
    const int page = p.column + p.row * p.columns + 1;
    // Pages, rows and columns are numbered from 1 for the reader: column 1 of row 1 in a grid of 3
    // columns is page 1 + 3 + 1 = 5, shown as row 2, column 2.
    const std::string label =
        Format("Page %d of %d (row %d, column %d)", page, p.PageCount(), p.row + 1, p.column + 1);
    LOGFONT lf;
    // A negative height asks GDI for the character height rather than the cell height, here 2.5
    // mm.
    lf.lfHeight = -std::max(1, int(std::floor(2.5 * my * std::abs(ly) + 0.5)));
    lf.lfWeight = FW_NORMAL;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(lf);
    const int printableHeight = metrics ? metrics->printable.cy : MeasureDevice(measure).printable.cy;
    double labelTop = bottom + 1.5 * my;
    // The label needs 3 mm below its top. Above the region it starts 4.5 mm up, which leaves the
    // same 1.5 mm gap.
    if (labelTop + 3 * my > printableHeight) labelTop = top - 4.5 * my;
    // On a page with a left neighbour the label starts beyond the strip that both pages print.
    const double labelLeft = left + 3 * mx + (p.column > 0 ? p.overlapX : 0);
    // GDI keeps text upright in compatible mode even when the mapping has y up. It refuses to
    // leave advanced mode unless the world transform is the identity. A return of 0 means the
    // switch failed, so there is no mode to put back at the end.
    const int oldMode = dc->SetGraphicsMode(GM_COMPATIBLE);
    const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    const CFont oldFont = dc->SelectObject(font);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(m.X(labelLeft), m.Y(labelTop), label);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    dc->SetTextAlign(oldAlign);
    if (oldMode != 0) dc->SetGraphicsMode(oldMode);
}
} // namespace

void ViewAffine::ToView(double x, double y, double& outX, double& outY) const {
    outX = originX + x * xAxisX + y * yAxisX;
    outY = originY + x * xAxisY + y * yAxisY;
}

void ViewAffine::ToDrawing(double a, double b, double& outX, double& outY) const {
    // Inverts the 2 x 2 part by its determinant. With origin (100, 50), x axis (2, 0) and y axis
    // (0, -2), det is -4; the view point (120, 40) gives -40 / -4 = 10 and -20 / -4 = 5, which
    // ToView maps back to (120, 40).
    const double det = xAxisX * yAxisY - yAxisX * xAxisY;
    if (det == 0) {
        outX = outY = 0;
        return;
    }
    outX = (yAxisY * (a - originX) - yAxisX * (b - originY)) / det;
    outY = (-xAxisY * (a - originX) + xAxisX * (b - originY)) / det;
}

// Each corner goes from the other map's view units to millimetres and on to this map's units. All
// four are needed because under a rotated view any of them can be the extreme one. Rounding
// outward keeps the box from losing a part of the area.
CRect ViewAffine::MapRect(const ViewAffine& other, const CRect& rect) const {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double xs[2] = {double(rect.left), double(rect.right)}, ys[2] = {double(rect.top), double(rect.bottom)};
    for (double x : xs)
        for (double y : ys) {
            double dx, dy, vx, vy;
            other.ToDrawing(x, y, dx, dy);
            ToView(dx, dy, vx, vy);
            minX = std::min(minX, vx);
            minY = std::min(minY, vy);
            maxX = std::max(maxX, vx);
            maxY = std::max(maxY, vy);
        }
    return CRect{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
}

// Reads the map from three probed points, the origin and one on each axis. Probing 1000 mm out and
// dividing leaves only a thousandth of a position error in the axis. The result is a snapshot, so
// it has to be taken again after the view changes.
ViewAffine GetViewAffine() {
    double x0, y0, x1, y1, x2, y2;
    CVector(0, 0, 0).ToScreenXY(x0, y0);
    CVector(1000, 0, 0).ToScreenXY(x1, y1);
    CVector(0, 1000, 0).ToScreenXY(x2, y2);
    ViewAffine a;
    a.originX = x0;
    a.originY = y0;
    a.xAxisX = (x1 - x0) / 1000;
    a.xAxisY = (y1 - y0) / 1000;
    a.yAxisX = (x2 - x0) / 1000;
    a.yAxisY = (y2 - y0) / 1000;
    return a;
}

void PrintZoomScope::Push(double factor) {
    // Leaves at most one level on the view's stacks, so a second Push replaces the first zoom
    // instead of multiplying it.
    Pop();
    m_view.PushTransform();
    m_view.PushCamera();
    m_active = true;
    m_view.Scale(factor, factor, 1);
    m_view.ApplyCompose();
}

void PrintZoomScope::Pop() {
    // Makes a repeated call harmless, which the destructor relies on after an explicit Pop.
    if (!m_active) return;
    m_view.PopTransform();
    m_view.PopCamera();
    m_active = false;
}

bool PrintDrawing(CDC* dc, CDraw* drawing, const PrintJobSettings& settings, PrintPlacement* placementOut,
                  const DeviceMetrics* metrics) {
    // Every return of false comes before the first change to the view, the device context or a
    // figure, so those paths have nothing to undo.
    if (dc == nullptr || drawing == nullptr || drawing->GetFigureCount() == 0) return false;
    CDC* measure = dc->GetAttribDC();

    // 1. The area and its placement at the view's own scale.
    CRect area = Normalised(settings.useArea ? settings.area : drawing->GetExtent());
    const double u = ViewUnitsPerMm();
    if (!(u > 0)) return false;
    PrintPlacement placement;
    if (!ComputePageTiling(measure, area, u, settings, placement, metrics)) return false;

    // 2. On a fine device the figures draw in finer view units, so that one
    // view unit comes close to one device pixel.
    PrintZoomScope zoom;
    // Must be read before the zoom, because a chosen area is given in these units and has to be
    // carried over to the finer ones.
    const ViewAffine before = GetViewAffine();
    // Device pixels per view unit: an area 1000 units wide on a target of 4800 pixels gives 4.8.
    // Up to 1.25 the view stays as it is, and 16 is the largest zoom.
    double f = (double(placement.target.right) - placement.target.left) /
               std::max(1.0, double(area.right) - area.left);
    if (f > 1.25) {
        f = std::min(f, 16.0);
        zoom.Push(f);
        double u2 = ViewUnitsPerMm();
        // If the scaling made the units coarser instead, the zoom is tried once more with the
        // inverse factor.
        if (u2 < u) {
            zoom.Pop();
            zoom.Push(1 / f);
            u2 = ViewUnitsPerMm();
        }
        // The drawing's own extent is simply asked for again, as it follows the zoomed view; a
        // chosen area is fixed in the old units and must be mapped.
        const CRect finer = Normalised(settings.useArea ? GetViewAffine().MapRect(before, area)
                                                        : drawing->GetExtent());
        PrintPlacement boosted;
        // The zoom is kept only if the units really grew by f within 2 percent; for f = 4 the
        // ratio must lie between 3.92 and 4.08. Otherwise it is undone and the first placement,
        // computed for the unzoomed view, still holds. Zoom and placement must always belong
        // together.
        if (std::abs(u2 / u - f) < 0.02 * f && ComputePageTiling(measure, finer, u2, settings, boosted, metrics)) {
            placement = boosted;
        } else {
            zoom.Pop();
        }
    }
    const CRect& printed = placement.area;
    const CRect& target = placement.target;

    // 3. and 4. The page transform: the printed area (y up) onto the target.
    // (A print preview's attribute device context takes the states and
    // transforms set here too.)
    const int saved = dc->SaveDC();
    // GDI accepts a world transform only in advanced mode.
    dc->SetGraphicsMode(GM_ADVANCED);
    dc->ModifyWorldTransform(nullptr, MWT_IDENTITY);
    CPoint probe[3] = {{0, 0}, {100000, 0}, {0, 100000}};
    // With the world transform at identity this yields the page mapping alone: the logical
    // position of pixel (0, 0) and the units per pixel. The long probe distance spreads the
    // integer rounding of the converted points over 100000 pixels.
    measure->DPtoLP(probe, 3);
    const double lx = (probe[1].x - probe[0].x) / 100000.0, ly = (probe[2].y - probe[0].y) / 100000.0;
    const double X0 = probe[0].x + lx * target.left, Y0 = probe[0].y + ly * target.top;
    const double X1 = probe[0].x + lx * target.right, Y1 = probe[0].y + ly * target.bottom;
    const double areaW = std::max(1.0, double(printed.right) - printed.left);
    const double areaH = std::max(1.0, double(printed.bottom) - printed.top);
    XFORM xf;
    xf.eM11 = float((X1 - X0) / areaW);
    // The divisor is negative on purpose: the area has y up, so its largest y (printed.bottom)
    // lands on the target's top edge and printed.top on its bottom edge.
    xf.eM22 = float((Y1 - Y0) / (double(printed.top) - printed.bottom));
    xf.eM12 = xf.eM21 = 0;
    // The offset is computed from the factor already rounded to float, so that rounding does not
    // move the left edge away from X0.
    xf.eDx = float(X0 - double(xf.eM11) * printed.left);
    xf.eDy = float(Y0 - double(xf.eM22) * printed.bottom);
    dc->SetWorldTransform(xf);
    dc->SetBkMode(TRANSPARENT);

    // 5. Clipping: the chosen area; on a tiled job this page's region.
    if (settings.useArea) dc->IntersectClipRect(printed);
    // A save level of its own lets the page clip be lifted before the marks while the outer state
    // stays saved.
    int tiledSave = 0;
    if (placement.PageCount() >= 2) {
        tiledSave = dc->SaveDC();
        const double tw = std::max(1.0, double(target.right) - target.left);
        const double th = std::max(1.0, double(target.bottom) - target.top);
        // View units per target pixel, used to carry the page region back into the units the clip
        // takes under the world transform. With sx = 0.5, a region starting at 100 and a target
        // starting at -900, the clip begins 500 units right of printed.left. The y lines subtract
        // because y runs up.
        const double sx = areaW / tw, sy = areaH / th;
        const CRect& page = placement.printable;
        const double left = printed.left + (page.left - target.left) * sx;
        const double right = printed.left + (page.right - target.left) * sx;
        const double upper = printed.bottom - (page.top - target.top) * sy;
        const double lower = printed.bottom - (page.bottom - target.top) * sy;
        dc->IntersectClipRect(int(std::floor(left)), int(std::floor(lower)), int(std::ceil(right)),
                              int(std::ceil(upper)));
    }

    // 6. Figures on a hidden layer of the list are hidden for the pass
    // through a copy of their layer record.
    struct SavedLayer {
        CFigure* figure;
        LayerRecord layer;
    };
    std::vector<SavedLayer> layers;
    std::vector<SavedLayer> texts; // with their own layer records
    const std::vector<LayerRecord> listed = drawing->m_layers;
    auto onHiddenLayer = [&listed](const std::string& name) {
        return std::any_of(listed.begin(), listed.end(),
                           [&name](const LayerRecord& l) { return l.hidden && l.name == name; });
    };
    // The texts inside blocks and dimensions (their labels) print as
    // outlines too, on their block's layer; they are hidden for the pass.
    std::vector<CFigure*> hiddenChildren;
    std::vector<CFigure*> blocks;
    const int count = drawing->GetFigureCount();
    for (int i = 0; i < count; ++i) {
        CFigure* figure = drawing->GetFigure(i);
        if (figure == nullptr) continue;
        LayerRecord own = figure->GetLayerRecord();
        // Already hidden by its own record, so there is nothing to hide or restore.
        if (own.hidden) continue;
        const bool hiddenLayer = onHiddenLayer(own.name);
        // Texts print as their outlines (below), not in the ordinary pass.
        auto* text = dynamic_cast<CTextCad*>(figure);
        if (text != nullptr && !hiddenLayer) texts.push_back({text, own});
        if (!hiddenLayer && text == nullptr && !figure->IsHidden()) {
            blocks.assign(1, figure);
            // Walks nested blocks with an explicit stack, so a text is found at any depth.
            while (!blocks.empty()) {
                CFigure* block = blocks.back();
                blocks.pop_back();
                const int children = block->ChildCount();
                for (int c = 0; c < children; ++c) {
                    CFigure* child = block->ChildAt(c);
                    if (child == nullptr || child->IsHidden()) continue;
                    if (dynamic_cast<CTextCad*>(child) != nullptr) {
                        // Paired with the record of the top-level figure, not the child's, so the
                        // outline takes the block's layer. own is still unhidden at this point.
                        texts.push_back({child, own});
                        hiddenChildren.push_back(child);
                        // Hidden children were skipped above, so setting every listed child back
                        // to visible restores exactly the earlier state.
                        child->SetHidden(true);
                    } else {
                        blocks.push_back(child);
                    }
                }
            }
        }
        if (!hiddenLayer && text == nullptr) continue;
        // The record must be saved before its hidden flag is set on the next line; the same list
        // later restores it.
        layers.push_back({figure, own});
        own.hidden = true;
        figure->SetLayer(own);
    }

    // 7. The colour mode, on every figure and its children.
    std::vector<SavedColours> colours;
    if (settings.colourMode != 0)
        for (int i = 0; i < count; ++i)
            ConvertColours(drawing->GetFigure(i), settings.colourMode, colours);

    // 8. The figures.
    drawing->PrintFigures(dc);

    // 9. The texts as filled outlines, measured on the view's own device
    // context (none without a view: no text is printed).
    if (!texts.empty())
        if (TextEditorHost* host = CTextCad::ParentWindow())
            if (const std::unique_ptr<CDC> viewDC = host->PreparedDC())
                for (const SavedLayer& text : texts)
                    for (const std::unique_ptr<CLine>& outline :
                         static_cast<CTextCad*>(text.figure)->GetOutlines(viewDC.get())) {
                        // The text's own layer: its record is hidden for the pass.
                        outline->SetLayer(text.layer);
                        // The glyphs are their fills, as on the screen: a pen
                        // around them would make them bolder and larger.
                        outline->SetOutlineOn(false);
                        // The outlines are temporary objects owned by this loop, so their colours
                        // need no restoring.
                        if (settings.colourMode != 0) {
                            const CFigure::ColourSet was = outline->GetColourSet();
                            const int mode = settings.colourMode;
                            outline->SetColourSet({PrintColour(was.stroke, true, mode),
                                                   PrintColour(was.strokeCopy, true, mode),
                                                   PrintColour(was.fill, true, mode)});
                        }
                        outline->Draw(dc);
                    }

    // 10. Everything back as it was.
    for (const SavedColours& s : colours)
        s.figure->SetColourSet(s.colours);
    for (const SavedLayer& s : layers)
        s.figure->SetLayer(s.layer);
    for (CFigure* child : hiddenChildren)
        child->SetHidden(false);

    // 11. to 13.
    zoom.Pop();
    // Lifts the page clip, which would cut away marks drawn outside the region.
    if (tiledSave != 0) dc->RestoreDC(tiledSave);
    // The probe values were taken under the identity transform, so the marks need it again.
    dc->ModifyWorldTransform(nullptr, MWT_IDENTITY);
    if (placement.PageCount() >= 2) DrawPageMarks(dc, measure, placement, probe[0], lx, ly, metrics);
    if (saved != 0) dc->RestoreDC(saved);
    // After an accepted zoom the area reported here is in the finer units, although the view has
    // already been put back.
    if (placementOut != nullptr) *placementOut = placement;
    return true;
}
