// The objects outline of the side panel's second tab: every layer in the
// drawing's layer order, under each the figures on it from the topmost down,
// under an expanded group its parts; clicks select figures or make a layer
// current, a drop restacks a figure among those of its layer.

#include "ui/panel/CModernPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "figures/base/CFigure.h"
#include "platform/commands/control_ids.h"
#include "platform/gdi/CDC.h"
#include "ui/CLibdialog.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/PanelGlyphs.h"
#include "ui/panel/PanelTexts.h"
#include "view/CCadView.h"

namespace {

// A figure entry: its name and kind, selection, lock and visibility as built.
OutlineEntry FigureEntry(const CDraw& drawing, CFigure* figure, const FigureNumbering& numbering,
                         const std::unordered_set<const CFigure*>& selected) {
    // An entry is a snapshot: these flags are read once here and go stale when the figure changes,
    // until the outline is built again.
    OutlineEntry entry;
    entry.depth = 1;
    entry.figure = figure;
    entry.selected = selected.count(figure) != 0;
    entry.hidden = figure->IsHidden();
    entry.locked = figure->IsLocked();
    // This call fills both texts, but the name is replaced on the next line by the numbered label,
    // so only the detail survives. The order matters: swapped, the plain name would overwrite the
    // label.
    FigureOutlineTexts(figure, entry.name, entry.detail);
    entry.name = FigureLabel(&drawing, figure, &numbering);
    return entry;
}

} // namespace

// Fills m_outline as a flat list in display order, with the tree shape held only in each entry's
// depth: 0 for a layer, 1 for a figure, 2 for a part. It reads m_layerRows, so those must be up to
// date first. No rectangles are set here; LayoutOutline places the entries. Without a document the
// list stays empty.
void CModernPanel::BuildOutline() {
    m_outline.clear();
    CDraw* drawing = ActiveDocument();
    if (drawing == nullptr) return;
    const FigureNumbering numbering = NumberFiguresByKind(drawing);
    // The selection once as a set, so that a large selection stays linear.
    const std::unordered_set<const CFigure*> selected = SelectedFigureSet(drawing);

    // Each layer's figures, the topmost (last drawn) first.
    std::unordered_map<std::string, std::vector<CFigure*>> onLayer;
    // A key for each listed layer up front, so that a failed lookup below means the figure's layer
    // is not listed.
    for (const LayerRow& row : m_layerRows) onLayer.try_emplace(row.name);
    std::vector<CFigure*> unlisted;
    // Counts down because a higher index is drawn later and so lies further up; each layer's list
    // thus comes out topmost first without sorting.
    for (int i = drawing->GetFigureCount() - 1; i >= 0; --i) {
        CFigure* figure = drawing->GetFigure(i);
        if (figure == nullptr) continue;
        const auto found = onLayer.find(figure->GetLayerRecord().name);
        (found != onLayer.end() ? found->second : unlisted).push_back(figure);
    }

    const std::string current = drawing->GetCurrentLayer();
    for (std::size_t i = 0; i < m_layerRows.size(); ++i) {
        const LayerRow& row = m_layerRows[i];
        const std::vector<CFigure*>& figures = onLayer[row.name];
        OutlineEntry layer;
        layer.depth = 0;
        layer.layerIndex = int(i);
        layer.name = row.name;
        layer.detail = row.name == current ? "current" : "";
        // The two sets hold opposite things: layers are open unless named in m_collapsedLayers,
        // while groups are closed unless found in m_expandedFigures.
        layer.expanded = m_collapsedLayers.count(row.name) == 0;
        layer.hasChildren = !figures.empty();
        layer.hidden = !row.visible;
        layer.locked = row.locked;
        m_outline.push_back(layer);
        // A collapsed layer still gets its own row, with hasChildren set so that the chevron is
        // drawn, but none of its figures become entries.
        if (!layer.expanded) continue;
        for (CFigure* figure : figures) {
            OutlineEntry entry = FigureEntry(*drawing, figure, numbering, selected);
            const int children = figure->IsComposite() ? figure->ChildCount() : 0;
            entry.hasChildren = children > 0;
            // A figure left in the expanded set without any parts counts as closed, so the loop
            // over parts is not entered for it.
            entry.expanded = entry.hasChildren && m_expandedFigures.count(figure) != 0;
            m_outline.push_back(entry);
            if (!entry.expanded) continue;
            for (int c = children - 1; c >= 0; --c) {
                OutlineEntry part;
                part.depth = 2;
                // A part's entry points to the group, not to the part itself, so clicking it
                // selects the whole group. The fixed flag marks it as a row without eye or lock,
                // which cannot be dragged or dropped on.
                part.figure = figure;
                part.fixed = true;
                part.selected = entry.selected;
                part.hidden = entry.hidden;
                part.locked = entry.locked;
                FigureOutlineTexts(figure->ChildAt(c), part.name, part.detail);
                m_outline.push_back(part);
            }
        }
    }
    // Figures on a layer the list does not hold, at the end.
    for (CFigure* figure : unlisted) m_outline.push_back(FigureEntry(*drawing, figure, numbering, selected));
}

// Gives each entry its rectangles in panel coordinates, already shifted by the scroll position, so
// it has to run again after a rebuild, a resize or a scroll. Painting relies on the rows being one
// constant height apart.
void CModernPanel::LayoutOutline() {
    // The lengths once: each Scale asks the screen for its DPI.
    const int m = Scale(10), s3 = Scale(3), s4 = Scale(4), s5 = Scale(5), s6 = Scale(6), s16 = Scale(16);
    const int s21 = Scale(21), s23 = Scale(23), s26 = Scale(26), s30 = Scale(30), s50 = Scale(50);
    const int w = std::max(0, width() - Scale(20));
    m_outlineRect = CRect{m, Scale(48), m + w, std::max(Scale(48), height() - Scale(8))};
    const int h = s26;
    // Multiplied in 64 bits so that a very long outline cannot overflow an int before the clamp
    // below.
    const long long listHeight = (long long)h * (long long)m_outline.size();
    const long long visible = m_outlineRect.bottom - m_outlineRect.top;
    // At 26 per row, 20 entries need 520; with 400 visible the scroll may reach 120. A list
    // shorter than the area gives a negative difference, which becomes 0.
    const int maxScroll = int(std::clamp(listHeight - visible, 0LL, (long long)INT32_MAX));
    // Pulls the position back when the list has become shorter or the panel taller, so that no
    // empty space is left below the last row.
    m_outlineScroll = std::clamp(m_outlineScroll, 0, maxScroll);
    int y = m_outlineRect.top - m_outlineScroll;
    const int right = m + w;
    for (OutlineEntry& entry : m_outline) {
        entry.rowRect = CRect{m, y, right, y + h};
        const int x = m + s4 + s16 * entry.depth;
        entry.expanderRect = entry.hasChildren ? CRect{x, y + s5, x + s16, y + s21} : CRect{};
        // Layers and whole figures get an eye and a lock; parts get empty rectangles, which also
        // lets their text run on to the right edge when painted.
        if (entry.layerIndex >= 0 || (entry.figure != nullptr && !entry.fixed)) {
            entry.eyeRect = CRect{right - s50, y + s3, right - s30, y + s23};
            entry.lockRect = CRect{right - s26, y + s3, right - s6, y + s23};
        } else {
            entry.eyeRect = entry.lockRect = CRect{};
        }
        y += h;
    }
}

void CModernPanel::PaintOutline(QPainter& dc) {
    const UiTheme& theme = GetUiTheme();
    const float scale = GetDpiScale();
    // Paired with the restore at the end, so that the clip and the antialiasing do not leak into
    // what the caller paints next.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    const CRect& area = m_outlineRect;
    dc.setClipRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
    if (m_outline.empty()) {
        dc.setFont(GetUiFont(scale, 9, false));
        dc.setPen(ToGdiColor(theme.textMuted));
        DrawPanelText(dc, CRect{area.left, area.top + Scale(8), area.right, area.bottom}, "Nothing drawn yet",
                      PanelTextFlags::CentredTop);
    }
    // The entries are placed top down one row apart: start at the first one
    // that reaches the list area.
    const int rowHeight = Scale(26);
    std::size_t first = 0;
    // With the area at 48 and a scroll of 60, the first row starts at -12, and 60 / 26 gives entry
    // 2, which spans 40 to 66 and is the first to reach the area. The row height must match the
    // one in LayoutOutline, or visible rows would be skipped.
    if (!m_outline.empty() && rowHeight > 0 && area.top > m_outline.front().rowRect.top)
        first = std::size_t((area.top - m_outline.front().rowRect.top) / rowHeight);
    for (std::size_t i = first; i < m_outline.size(); ++i) {
        const OutlineEntry& entry = m_outline[i];
        const CRect& row = entry.rowRect;
        if (row.top >= area.bottom) break;
        if (row.bottom <= area.top) continue;
        const bool hot = m_hotEntry == int(i);
        const bool figureEntry = entry.figure != nullptr && !entry.fixed;
        // The selection wins over the hover colour. A part carries its group's selected flag but
        // is not filled for it, so only the group's own row stands out.
        if (entry.selected && !entry.fixed) {
            const QColor back = ToGdiColor(theme.accentBack);
            RoundedBoxPath(dc, &back, nullptr, row, 5 * scale);
        } else if (hot) {
            const QColor back = ToGdiColor(theme.hoverBack);
            RoundedBoxPath(dc, &back, nullptr, row, 5 * scale);
        }
        if (entry.hasChildren) {
            const double cx = (entry.expanderRect.left + entry.expanderRect.right) / 2.0;
            const double cy = (entry.expanderRect.top + entry.expanderRect.bottom) / 2.0;
            const double c = 3.5 * scale;
            QPainterPath chevron;
            if (entry.expanded) {
                chevron.moveTo(cx - c, cy - c / 2);
                chevron.lineTo(cx, cy + c / 2);
                chevron.lineTo(cx + c, cy - c / 2);
            } else {
                chevron.moveTo(cx - c / 2, cy - c);
                chevron.lineTo(cx + c / 2, cy);
                chevron.lineTo(cx - c / 2, cy + c);
            }
            dc.strokePath(chevron, QPen(ToGdiColor(theme.textMuted), 1.4 * scale));
        }
        CRect text{row.left + Scale(4) + Scale(16) * entry.depth + Scale(18), row.top,
                   (RectEmpty(entry.eyeRect) ? row.right : entry.eyeRect.left) - Scale(4), row.bottom};
        bool bold = false;
        COLORREF colour = theme.text;
        if (entry.layerIndex >= 0) {
            // The index dates from the last build, so it is checked against the present rows; past
            // their end the dot falls back to colour 0.
            const COLORREF layerColour =
                std::size_t(entry.layerIndex) < m_layerRows.size() ? m_layerRows[entry.layerIndex].colour : 0;
            QPainterPath dot;
            const double d = 8 * scale;
            dot.addEllipse(QRectF(text.left, (row.top + row.bottom) / 2.0 - 4 * scale, d, d));
            dc.fillPath(dot, ToGdiColor(layerColour));
            text.left += Scale(14);
            bold = true;
            colour = entry.hidden ? theme.textMuted : theme.text;
            PaintEyeGlyph(dc, entry.eyeRect, entry.hidden ? theme.border : theme.textMuted, !entry.hidden, scale);
            PaintLockGlyph(dc, entry.lockRect, entry.locked ? theme.accent : theme.border, entry.locked, scale);
        } else {
            bold = entry.selected && !entry.fixed;
            colour = entry.fixed || entry.hidden ? theme.textMuted : theme.text;
            if (figureEntry) {
                // A figure's eye is drawn on each row, faint while idle; the lock appears only
                // when the figure is hidden, locked or under the pointer.
                const bool busy = entry.hidden || entry.locked || hot;
                PaintEyeGlyph(dc, entry.eyeRect, busy ? theme.textMuted : theme.border, !entry.hidden, scale);
                if (busy)
                    PaintLockGlyph(dc, entry.lockRect, entry.locked ? theme.accent : theme.border, entry.locked,
                                   scale);
            }
        }
        if (m_outlineDragging && m_dropEntry == int(i)) {
            // The mark is two units thick and lies along the edge where the figure would land: at
            // scale 1, a row from 100 to 126 gets it at 99 for a drop before and at 124 for a drop
            // after.
            const int top = (m_dropAfter ? row.bottom - 1 : row.top) - Scale(1);
            dc.fillRect(QRect(row.left + Scale(16), top, row.right - row.left - Scale(16), Scale(2)),
                        ToGdiColor(theme.accent));
        }
        // While an entry is being renamed its background and glyphs are still painted, but its
        // name and detail are left out.
        if (m_renamingEntry == int(i)) continue;
        const QFont& nameFont = GetUiFont(scale, 9, bold);
        dc.setFont(nameFont);
        dc.setPen(ToGdiColor(colour));
        DrawPanelText(dc, text, entry.name, PanelTextFlags::Line);
        if (!entry.detail.empty() && entry.detail != entry.name) {
            CRect detail = text;
            // The detail follows the measured name with a small gap. A name that fills the row
            // pushes the start to the right edge, leaving the detail no width.
            detail.left = std::min(text.right, text.left + PanelTextWidth(nameFont, entry.name) + Scale(8));
            dc.setFont(GetUiFont(scale, 8, false));
            dc.setPen(ToGdiColor(theme.textMuted));
            DrawPanelText(dc, detail, entry.detail, PanelTextFlags::Line);
        }
    }
    dc.restore();
}

bool CModernPanel::ClickOutlineEntry(int index, bool additive) {
    if (index < 0 || index >= int(m_outline.size())) return false;
    // A copy, so that it does not depend on m_outline staying unchanged through the calls below.
    const OutlineEntry entry = m_outline[std::size_t(index)];
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (drawing == nullptr || view == nullptr) return false;
    if (entry.layerIndex < 0) {
        // The entry's figure may have gone since the rebuild (an Undo, a tool call).
        if (entry.figure == nullptr || !FigureInDrawing(entry.figure)) return false;
        // Asked of the drawing and not taken from entry.selected, which may be out of date since
        // the last build.
        const bool wasSelected = IsFigureSelected(drawing, entry.figure);
        std::vector<CFigure*> selection;
        if (additive) {
            const std::unordered_set<const CFigure*> selected = SelectedFigureSet(drawing);
            for (int i = 0, n = drawing->GetFigureCount(); i < n; ++i) {
                CFigure* figure = drawing->GetFigure(i);
                if (figure != entry.figure && selected.count(figure) != 0) selection.push_back(figure);
            }
        }
        // With A and B selected, an additive click on B leaves A, and one on C gives A, B and C. A
        // plain click on A leaves just A, even if it was selected already.
        if (!(additive && wasSelected)) selection.push_back(entry.figure);
        {
            // The inner block releases the device context before the view is redrawn.
            std::unique_ptr<CDC> dc = view->GetPreparedDC();
            drawing->SelectFigures(selection, dc.get());
        }
        RedrawView();
        m_repaintKey.clear();
        return true;
    }
    if (std::size_t(entry.layerIndex) >= m_layerRows.size()) return false;
    // The current layer is changed through the frame's layer bar command, not in the drawing
    // directly. The result true means that a layer row was hit.
    if (auto* frame = dynamic_cast<UiFrame*>(window()))
        frame->SendLayerBarCommand(kLayerBarCurrent, m_layerRows[std::size_t(entry.layerIndex)].name);
    m_repaintKey.clear();
    return true;
}

// Takes two outline positions and restacks the first figure next to the second. Layers and parts
// are refused at either end, and nothing is changed unless every check passes.
bool CModernPanel::MoveOutlineEntry(int from, int to, bool after) {
    const int count = int(m_outline.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return false;
    const OutlineEntry& dragged = m_outline[std::size_t(from)];
    const OutlineEntry& target = m_outline[std::size_t(to)];
    if (dragged.figure == nullptr || target.figure == nullptr || dragged.fixed || target.fixed) return false;
    CDraw* drawing = ActiveDocument();
    if (drawing == nullptr || ActiveView() == nullptr) return false;
    CFigure* moving = dragged.figure;
    CFigure* other = target.figure;
    // Both figures as they stand now: still in the drawing, on one layer,
    // neither locked.
    int a = -1, b = -1;
    // Only addresses are compared here, so a pointer to a figure that has gone is not followed;
    // layer and lock are read once both have been found.
    for (int i = 0, n = drawing->GetFigureCount(); i < n && (a < 0 || b < 0); ++i) {
        const CFigure* figure = drawing->GetFigure(i);
        if (figure == moving) a = i;
        if (figure == other) b = i;
    }
    if (a < 0 || b < 0) return false;
    if (moving->GetLayerRecord().name != other->GetLayerRecord().name) return false;
    if (moving->IsLocked() || other->IsLocked()) return false;
    // The outline lists the topmost first: after puts the figure right behind
    // the target, before right in front of it.
    const int index = after ? (a < b ? b - 1 : b) : (a >= b ? b + 1 : b);
    if (!drawing->MoveFigureToIndex(moving, index)) return false;
    drawing->m_modified = true; // the document's modified flag
    RedrawView();
    m_repaintKey.clear();
    // Rebuilding comes before the layout, as new entries need their rectangles before they are
    // painted. The references dragged and target must not be used from here on.
    Rebuild();
    Layout();
    update();
    return true;
}

int CModernPanel::TreeRowCount() const { return int(m_outline.size()); }

// The row counts through the outline as it is shown, layers and opened parts included; a row out
// of range gives an empty text.
std::string CModernPanel::TreeRowText(int row) const {
    if (row < 0 || row >= int(m_outline.size())) return {};
    return m_outline[std::size_t(row)].name;
}

const LibraryTreeControl* CModernPanel::LibraryTree() const {
    // The library bar docks in the panel's frame.
    const QWidget* frame = window();
    // A panel that is its own top-level window has no frame around it to search.
    if (frame == nullptr || frame == this) return nullptr;
    const auto* bar = frame->findChild<CLibdialog*>(QString(), Qt::FindDirectChildrenOnly);
    return bar != nullptr ? bar->Tree() : nullptr;
}

// The leading :: picks the free function; without it the member of the same name would hide it.
// The tree may be null here and is passed on as it is.
std::vector<std::string> CModernPanel::GetLibraryNames() const { return ::GetLibraryNames(LibraryTree()); }

std::vector<std::string> CModernPanel::GetLibraryItems(const std::string& library) const {
    return ::GetLibraryItems(LibraryTree(), library);
}
