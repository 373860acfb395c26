// The fast drag of a big selection: the back buffer is rendered once without
// the dragged figures, the figures once alone into a layer, and each move only
// composes the two at the pointer's offset. The release moves every figure
// once and records the whole drag as one move entry.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "drawing/LineHeads.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "geometry/perf_log.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {
// From this many selected figures a drag goes through the fast path.
constexpr std::size_t kFastDragCount = 200;

// The first figure that a displacement cannot move as it is dragged: one
// with its transform handles in play or a handle in hand, or one picked (it
// moves only along its drag vector); -1 when every figure is plain.
int FirstNotPlain(const std::vector<CFigure*>& figures) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const CFigure* f = figures[i];
        if (f == nullptr || f->HandlesActive() || f->GetSelectState() == 2 || f->GetHighlightState() == 4 ||
            f->IsPicked())
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

bool CCadView::BeginFastDrag(CDraw* drawing) {
    std::vector<CFigure*>& selection = drawing->m_selection;
    if (selection.size() < kFastDragCount) return false;
    const int refused = FirstNotPlain(selection);
    const int w = viewport()->width(), h = viewport()->height();
    bool copied = false;
    if (refused < 0 && w > 0 && h > 0) {
        // The background without the dragged figures.
        drawing->m_dragCache.active = true;
        drawing->m_dragCache.figures = selection;
        InvalidateAll();
        viewport()->repaint();
        CDC screen(this, ScreenDpi());
        CDC target;
        target.CreateCompatibleDC(&screen);
        CBitmap background;
        if (background.CreateCompatibleBitmap(&screen, w, h)) {
            target.SelectObject(background);
            CRect pending;
            copied = CopyBackBuffer(&target, CRect{0, 0, w, h}, pending);
        }
        if (copied) {
            drawing->m_dragCache.background = background;
            // The dragged figures alone, on white.
            CBitmap layer;
            copied = layer.CreateCompatibleBitmap(&screen, w, h);
            if (copied) {
                CDC dc;
                dc.CreateCompatibleDC(&screen);
                dc.SelectObject(layer);
                dc.PatBlt(0, 0, w, h, WHITENESS);
                OnPrepareDC(&dc);
                CAABB box;
                for (CFigure* figure : selection)
                    if (figure != nullptr) {
                        figure->Draw(&dc);
                        box.Merge(figure->GetBoundingBox());
                    }
                for (CFigure* figure : selection)
                    if (figure != nullptr) DrawLineHeadsGdi(&dc, figure);
                drawing->m_dragCache.selection = layer;
                // Where the layer has anything: the figures' screen box with
                // room for pens and frame handles.
                const CPoint a = WorldToClient(box.min), b = WorldToClient(box.max);
                constexpr int kRoom = 16;
                m_fastDragArea = QRect(QPoint(std::min(a.x, b.x) - kRoom, std::min(a.y, b.y) - kRoom),
                                       QPoint(std::max(a.x, b.x) + kRoom, std::max(a.y, b.y) + kRoom))
                                     .intersected(QRect(0, 0, w, h));
            }
        }
    }
    if (!copied) {
        const CFigure* f = refused >= 0 ? selection[static_cast<std::size_t>(refused)] : nullptr;
        PerfLogLine("dragFrame: not a plain move: figure %d of %d, select %d, rot %d, multi %d, recselect %d, plain %d",
                    refused, static_cast<int>(selection.size()), f ? f->GetSelectState() : 0,
                    f ? f->GetHighlightState() : 0, f ? int(f->IsGroupSelected()) : 0, f ? int(f->IsPicked()) : 0,
                    refused < 0 ? 1 : 0);
        drawing->m_dragCache = DragCache();
        InvalidateAll();
        return false;
    }
    // The press snapshots put off for a big selection are not needed: the
    // release records the drag as one move.
    drawing->m_snapshotTaken = false;
    m_fastDrag = true;
    m_fastDragOffset = CPoint{};
    return true;
}

void CCadView::FastDragStep(CPoint point) {
    m_fastDragOffset = CPoint{point.x - m_pressClient.x, point.y - m_pressClient.y};
    InvalidateClient(nullptr);
}

void CCadView::DrawFastDrag() {
    CDraw* drawing = GetDrawing();
    QImage* screen = SurfaceImage();
    if (!m_fastDrag || drawing == nullptr || screen == nullptr) return;
    const QImage* layer = drawing->m_dragCache.selection.Image();
    if (layer == nullptr) return;
    FastDrag() = 1;
    // The paint has just copied the back buffer, which is the background
    // while the drag runs; the layer goes over it. White leaves a pixel as
    // it is, the figures' colours darken it.
    QPainter painter(screen);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(m_fastDragArea.topLeft() + QPoint(m_fastDragOffset.x, m_fastDragOffset.y), *layer,
                      m_fastDragArea);
    painter.end();
    FastDrag() = 0;
}

void CCadView::EndFastDrag(CDraw* drawing) {
    if (!m_fastDrag) return;
    m_fastDrag = false;
    std::vector<CFigure*> figures = std::move(drawing->m_dragCache.figures);
    drawing->m_dragCache = DragCache();
    const CVector from = CVector::FromScreenPointF(m_mouse.GetDownPointF());
    const CVector to = CVector::FromScreenPointF(m_mouse.GetLastPointF());
    const CVector d(to.x - from.x, to.y - from.y, to.z - from.z, 0);
    if (!figures.empty() && (d.x != 0 || d.y != 0 || d.z != 0)) {
        PartnerRecording recording(figures, true);
        for (CFigure* figure : figures) {
            figure->Move(d);
            figure->NotifyMoved();
        }
        drawing->EndFrameMove(figures, d, recording.Take());
        drawing->m_dragged = true;
    }
    drawing->m_dirty = true;
    InvalidateAll();
}
