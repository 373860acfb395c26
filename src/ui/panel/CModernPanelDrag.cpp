// The library grid's previews and the drag of an item onto the drawing.
//
// The drag draws no ghost of its own: once the cursor is over the view the
// item is really in the drawing (selected, with its "create" entry) and
// follows the cursor; leaving the view rolls the drawing back to the mark
// taken before it went in, and entering again inserts it anew. The panel
// moves the inserted figures itself rather than through the view's
// selection drag: that drag would take the figures selected before along
// (and a roll back does not move them home) and would leave a move step
// behind, so that one Undo would no longer take the dropped item away.

#include "ui/panel/CModernPanel.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/gdi/CDC.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/PanelGlyphs.h"
#include "view/CCadView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kPreviewSize = 128;
constexpr double kPreviewArea = 116.0;

// The view's client point under a point of another widget, and whether the
// view's client area holds it.
bool ViewPointOf(const QWidget* from, CPoint point, CCadView* view, CPoint& client) {
    const QWidget* area = view->viewport();
    const QPoint at = area->mapFromGlobal(from->mapToGlobal(QPoint(point.x, point.y)));
    client = CPoint{at.x(), at.y()};
    return area->rect().contains(at);
}

} // namespace

// ---- Previews ------------------------------------------------------------------------------

const QImage* CModernPanel::GetBlockPreview(const std::string& library, const std::string& item) {
    const std::string key = library + "|" + item + (IsDarkTheme() ? "|d" : "|l");
    if (const auto found = m_previews.find(key); found != m_previews.end())
        return found->second.isNull() ? nullptr : &found->second;
    // Without a drawing nothing is remembered: the item is tried once there is one.
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view)
        return nullptr;
    // A null entry first: a failure below is not tried again.
    QImage& preview = m_previews[key];
    OutlinePolylines outlines;
    {
        auto dc = view->GetPreparedDC();
        const std::unique_ptr<CFigure> figure = drawing->MakeBlockFigure(dc.get(), library, item, m_previewFile);
        if (!figure)
            return nullptr;
        CollectPreviewOutlines(figure.get(), outlines, 0);
    }
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const OutlinePoints& line : outlines)
        for (const CVector& p : line) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    if (maxX < minX || maxY < minY)
        return nullptr;
    const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
    const double s = kPreviewArea / std::max(w, h);
    const double ox = (kPreviewSize - w * s) / 2, oy = (kPreviewSize - h * s) / 2;

    QImage image(kPreviewSize, kPreviewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QColor colour = ToGdiColor(GetUiTheme().text);
        colour.setAlpha(255);
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        for (const OutlinePoints& line : outlines) {
            if (line.size() < 2)
                continue;
            QPainterPath path;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Drawing y points up, the picture's down.
                const QPointF at(ox + (line[i].x - minX) * s, kPreviewSize - (oy + (line[i].y - minY) * s));
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            painter.drawPath(path);
        }
    }
    preview = std::move(image);
    return &preview;
}

const QImage* CModernPanel::GetShownPreview(const std::string& library, const std::string& item, int width,
                                            int height) {
    if (width < 1 || height < 1)
        return nullptr;
    const QImage* preview = GetBlockPreview(library, item);
    if (!preview)
        return nullptr;
    const std::string key = library + "|" + item + (IsDarkTheme() ? "|d|" : "|l|") + std::to_string(width) + "x" +
                            std::to_string(height);
    QImage& shown = m_previews[key];
    if (shown.isNull())
        shown = preview->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return &shown;
}

// ---- Dragging -------------------------------------------------------------------------------

bool CModernPanel::DragMarkHolds() {
    if (!m_dragMark)
        return false;
    CDraw* drawing = ActiveDocument();
    const int at = m_dragMark->figureCount;
    const CFigure* first = drawing && at >= 0 && at < drawing->GetFigureCount() ? drawing->GetFigure(at) : nullptr;
    if (first && first == m_dragFirst && first->GetSerial() == m_dragFirstSerial)
        return true;
    // The drawing changed under the drag (a new or opened drawing): the
    // mark no longer describes it and is let go without a roll back.
    m_dragMark.reset();
    return false;
}

void CModernPanel::MoveDraggedBlock(CPoint client) {
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view || !DragMarkHolds())
        return;
    const CVector at = view->ClientToWorld(client);
    for (int i = std::max(m_dragMark->figureCount, 0); i < drawing->GetFigureCount(); ++i)
        if (CFigure* figure = drawing->GetFigure(i)) {
            figure->CenterAt(at);
            figure->Refresh();
        }
    drawing->m_dirty = true;
    view->InvalidateAll();
}

void CModernPanel::DragLibraryItemTo(CPoint point) {
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view || m_dragItem.empty())
        return;
    DragMarkHolds();
    CPoint client;
    if (!ViewPointOf(this, point, view, client)) {
        if (m_dragMark)
            CancelLibraryDrag();
        return;
    }
    if (m_dragMark) {
        MoveDraggedBlock(client);
        return;
    }
    auto mark = std::make_unique<DrawingMark>(drawing->TakeMark());
    const bool wasModified = drawing->m_modified;
    const int before = drawing->GetFigureCount();
    view->DropBlock(m_dragLibrary, m_dragItem, client);
    if (drawing->GetFigureCount() == before)
        return; // nothing went in: the next step inside the view tries again
    m_dragMark = std::move(mark);
    m_dragFirst = drawing->GetFigure(before);
    m_dragFirstSerial = m_dragFirst ? m_dragFirst->GetSerial() : 0;
    m_dragWasModified = wasModified;
    view->viewport()->repaint();
}

void CModernPanel::EndLibraryDrag(CPoint point) {
    m_libraryDragging = false;
    m_pressedLibraryItem = -1;
    CCadView* view = ActiveView();
    DragMarkHolds();
    CPoint client;
    const bool inside = view && ViewPointOf(this, point, view, client);
    if (m_dragMark && inside) {
        MoveDraggedBlock(client);
        m_dragMark.reset(); // the block stays
        if (CDraw* drawing = ActiveDocument())
            drawing->m_modified = true;
        m_repaintKey.clear();
    } else if (m_dragMark) {
        CancelLibraryDrag();
    } else if (inside && !m_dragItem.empty()) {
        // The cursor reached the view only with the release.
        DropLibraryItem(m_dragLibrary, m_dragItem, client);
    }
    unsetCursor();
    update();
}

void CModernPanel::CancelLibraryDrag() {
    DragMarkHolds();
    const std::unique_ptr<DrawingMark> mark = std::move(m_dragMark);
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!mark || !drawing || !view)
        return;
    // The figures that went in since the mark go (their undo entries first).
    drawing->FiguresSinceMark(*mark);
    drawing->m_modified = m_dragWasModified;
    drawing->m_dirty = true;
    view->InvalidateAll();
}

bool CModernPanel::DropLibraryItem(const std::string& library, const std::string& item, CPoint client) {
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view)
        return false;
    const int before = drawing->GetFigureCount();
    view->DropBlock(library, item, client);
    // The end of the view's gesture at the point.
    view->OnMouseMove(MK_LBUTTON, client);
    view->OnLButtonUp(0, client);
    m_repaintKey.clear();
    return drawing->GetFigureCount() > before;
}

void CModernPanel::DragLibraryItemAlong(const std::string& library, const std::string& item,
                                        const std::vector<CPoint>& points, bool release,
                                        void (*step)(void* user, int index), void* user) {
    CCadView* view = ActiveView();
    if (!view || points.empty())
        return;
    m_dragLibrary = library;
    m_dragItem = item;
    m_libraryDragging = true;
    const auto toPanel = [&](CPoint client) {
        const QPoint at = mapFromGlobal(view->viewport()->mapToGlobal(QPoint(client.x, client.y)));
        return CPoint{at.x(), at.y()};
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        DragLibraryItemTo(toPanel(points[i]));
        if (step)
            step(user, int(i));
    }
    const CPoint outside = toPanel(CPoint{-40, -40});
    if (!release)
        DragLibraryItemTo(outside);
    EndLibraryDrag(release ? toPanel(points.back()) : outside);
}

// ---- The grid's presses ------------------------------------------------------------------------

bool CModernPanel::PressLibraryCell(CPoint point) {
    if (!RectContains(m_libraryGridRect, point.x, point.y))
        return false;
    for (std::size_t k = 0; k < m_libraryCells.size(); ++k)
        if (RectContains(m_libraryCells[k], point.x, point.y)) {
            m_pressedLibraryItem = int(k);
            m_dragLibrary = m_library;
            m_dragItem = k < m_libraryItems.size() ? m_libraryItems[k] : std::string();
            m_libraryDragging = true;
            setCursor(Qt::SizeAllCursor);
            update();
            return true;
        }
    return false;
}

bool CModernPanel::DoubleClickLibraryCell(CPoint point) {
    if (!RectContains(m_libraryGridRect, point.x, point.y))
        return false;
    for (std::size_t k = 0; k < m_libraryCells.size(); ++k)
        if (RectContains(m_libraryCells[k], point.x, point.y)) {
            if (CCadView* view = ActiveView(); view && k < m_libraryItems.size()) {
                const QRect area = view->viewport()->rect();
                DropLibraryItem(m_library, m_libraryItems[k], CPoint{area.width() / 2, area.height() / 2});
            }
            return true;
        }
    return false;
}
