#pragma once
// The drawing view: a scrolling window that shows the drawing's back buffer
// and maps client pixels to the logical units of its device contexts
// (MM_LOMETRIC, 0.1 mm, y up) and on to drawing coordinates.

#include "platform/gdi/CDC.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

struct CVector;
class CDraw;
class QImage;

class CCadView : public QAbstractScrollArea, public DrawSurface {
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
    // The document's drawing, which the initial update fits to the window
    // (the viewport, the page frame) and the scroll sizes follow.
    using DrawingSource = std::function<CDraw*()>;
    void SetDrawingSource(DrawingSource source) { m_drawingSource = std::move(source); }

    // The screen's resolution the device contexts report; 0 takes the
    // window's own (tests set others).
    void SetScreenDpi(int dpi) { m_dpi = dpi; }
    int ScreenDpi() const;

    int MapMode() const { return m_mapMode; }
    CSize PageSize() const { return m_pageSize; }
    double Zoom() const { return m_zoom; }
    // The picture last presented on the screen.
    const QImage& PresentedFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EnsureBackBuffer();
    void RenderBackBuffer();
    void SetScrollSizes(CSize total);

    std::unique_ptr<QImage> m_back;
    std::unique_ptr<QImage> m_presented;
    Renderer m_renderer;
    DrawingSource m_drawingSource;
    bool m_redraw = true;
    bool m_initialised = false;
    int m_mapMode = MM_LOMETRIC;
    bool m_metric = true;
    CSize m_pageSize{850, -1100};
    double m_zoom = 1.0;
    int m_dpi = 0;
};

// The one view of the program, set by the initial update (null before).
CCadView* CurrentView();
void SetCurrentView(CCadView* view);
