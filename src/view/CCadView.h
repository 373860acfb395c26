#pragma once
// The drawing view: a scrolling window that shows the drawing's back buffer
// and maps client pixels to the logical units of its device contexts
// (MM_LOMETRIC, 0.1 mm, y up) and on to drawing coordinates.

#include "drawing/CMouse.h"
#include "geometry/CSubject.h"
#include "platform/gdi/CDC.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

struct CVector;
class CDraw;
class QImage;
class QMouseEvent;

// The view's observers are told "mouse" with a pointer to the drawing point
// under the cursor as it moves.
class CCadView : public QAbstractScrollArea, public DrawSurface, public CSubject {
    Q_OBJECT
public:
    explicit CCadView(QWidget* parent = nullptr);
    ~CCadView() override;

    // DrawSurface: the back buffer the device contexts on this view draw on.
    QImage* SurfaceImage() override;
    void RequestRepaint(const CRect& deviceRect) override;

    // Prepares any device context of the view: mapping mode, origins, and on a
    // screen device context the pick tolerances from its resolution.
    void OnPrepareDC(CDC* dc);
    // A device context on the view, prepared.
    std::unique_ptr<CDC> GetPreparedDC();

    CVector ClientToLogical(CPoint p);
    CVector ClientToWorld(CPoint p);
    CPoint WorldToClient(const CVector& v);
    // Three times the size; a side below 2 counts as 1.
    static CSize ScrollSizeOf(CSize size);

    // The initial update's set-up of the view (the page frame, scroll sizes,
    // the first render); afterwards IsInitialised is true.
    void OnInitialUpdate();
    bool IsInitialised() const { return m_initialised; }
    // Asks for a whole re-render of the back buffer and a repaint.
    void InvalidateAll();

    // What renders the drawing on the prepared back-buffer device context.
    using Renderer = std::function<void(CDC*)>;
    void SetRenderer(Renderer renderer);

    // The screen's resolution the device contexts report; 0 takes the
    // window's own (tests set others).
    void SetScreenDpi(int dpi) { m_dpi = dpi; }
    int ScreenDpi() const;

    int MapMode() const { return m_mapMode; }
    CSize PageSize() const { return m_pageSize; }
    double Zoom() const { return m_zoom; }
    // The picture last presented on the screen.
    const QImage& PresentedFrame() const;

    // The drawing the view shows and edits (not owned); the source is asked
    // each time, so a document may replace its drawing.
    void SetDrawingSource(std::function<CDraw*()> source) { m_drawingSource = std::move(source); }
    void SetDrawing(CDraw* drawing);
    CDraw* GetDrawing() const { return m_drawingSource ? m_drawingSource() : nullptr; }

    // ---- Mouse input (CCadViewMouse.cpp) ----
    // The handlers take client pixels and the MK_ flags; Qt's mouse events
    // reach them through the widget, and tests may call them directly.
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnMButtonDown(unsigned flags, CPoint point);
    void OnMButtonUp(unsigned flags, CPoint point);
    // The end of a selection gesture: plain select again, mouse flags clear;
    // with enterSelect the Select command runs and several selected figures
    // share one frame; then a full redraw, painted at once.
    void ShareSelectionFrame(bool enterSelect);
    // Finishes the deferred geometry of the figures within 24 pixels of the point.
    void EnsureGeometryNear(CPoint point);
    // The Select command: tool 5, plain select, pending input finished.
    void OnSelectTool();
    // The pan tool: left drags pan the view.
    void OnPanTool();

    int m_tool = 5;     // the tool id (5 select, 78 pan, 80 a typed command)
    int m_subMode = 12; // the phase of the select and modify tools (12 plain select)
    bool m_frameShared = false;
    bool m_spacePan = false; // the space bar is held: left drags pan
    bool m_midPan = false;   // a pan drag runs
    CPoint m_midPanPoint;
    int m_band = 0; // the tool drew its band at the last move of this press
    // A release within this many pixels of its press in x and in y is a click.
    static constexpr int kClickSlop = 4;
    // Whether the last release was a click.
    bool LastReleaseWasClick() const { return m_lastClick; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One step of a pan drag by the pointer's movement in pixels.
    void PanDragStep(CSize offset);
    // The tool name the controller gets for the current tool; empty for
    // tools the view handles itself.
    const char* ToolName() const;
    CPoint ClientToLogicalPoint(CPoint point);

    void EnsureBackBuffer();
    void RenderBackBuffer();
    void SetScrollSizes(CSize total);

    std::unique_ptr<QImage> m_back;
    std::unique_ptr<QImage> m_presented;
    Renderer m_renderer;
    bool m_redraw = true;
    bool m_initialised = false;
    int m_mapMode = MM_LOMETRIC;
    bool m_metric = true;
    CSize m_pageSize{850, -1100};
    double m_zoom = 1.0;
    int m_dpi = 0;
    std::function<CDraw*()> m_drawingSource;
    CMouse m_mouse;
    CPoint m_pressClient; // the client pixel of the left press
    bool m_lastClick = false;
};

// The one view of the program, set by the initial update (null before).
CCadView* CurrentView();
void SetCurrentView(CCadView* view);
