#pragma once
// The drawing view: a scrolling window that shows the drawing's back buffer
// and maps client pixels to the logical units of its device contexts
// (MM_LOMETRIC, 0.1 mm, y up) and on to drawing coordinates.
//
// Two images of the client size: the back buffer the drawing is rendered
// into, and the screen image the window shows. A paint runs OnDraw on a
// device context on the screen image (clipped to what was invalidated since
// the last paint) and copies the screen image to the window; drawing on the
// window between paints (XOR rubber bands) goes to the screen image too.

#include "geometry/CVector.h"
#include "geometry/CalligraphyPen.h"
#include "geometry/OutlineToolkit.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"
#include "platform/render_types.h"

#include <QAbstractScrollArea>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDraw;
class CFigure;
class QImage;
class QTimer;

// Scroll bars and their codes (WM_HSCROLL, WM_VSCROLL).
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_ENDSCROLL = 8;

// Virtual key codes the view reacts to.
constexpr unsigned VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                   VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28;
// Mouse-wheel flags.
constexpr unsigned MK_SHIFT = 0x0004, MK_CONTROL = 0x0008;

// The view's commands by id.
enum ViewCommand : int {
    kIdViewZoomNormal = 5017,
    kIdViewZoomToFit = 5018,
    kIdViewZoomOut = 5086,
    kIdViewZoomIn = 5087,
    kIdViewPanLeft = 40229,
    kIdViewPanRight = 40230,
    kIdViewPanUp = 40231,
    kIdViewPanDown = 40232,
    kIdViewPage = 40378,
};

// The view's timers by id.
enum ViewTimer : int {
    kAutosaveTimer = 10,
    kWheelBurstTimer = 23041,
    kTextFillTimer = 23042,
    kDeferredGeometryTimer = 23043,
};

class CCadView : public QAbstractScrollArea, public DrawSurface {
    Q_OBJECT
public:
    explicit CCadView(QWidget* parent = nullptr);
    ~CCadView() override;

    // DrawSurface: the screen image the device contexts on this view draw on.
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
    // the autosave timer, the first render); afterwards IsInitialised is true.
    void OnInitialUpdate();
    bool IsInitialised() const { return m_initialised; }

    // ---- The drawing ----------------------------------------------------------

    // Where the view finds the drawing it shows (the document's, which may be
    // replaced by New and Open); null shows none.
    using DrawingSource = std::function<CDraw*()>;
    void SetDrawingSource(DrawingSource source);
    CDraw* GetDrawing() const;
    // What renders the back buffer when there is no drawing (tests).
    using Renderer = std::function<void(CDC*)>;
    void SetRenderer(Renderer renderer);
    // Called when a view command changes the document (the Page switch).
    void SetModifiedHook(std::function<void()> hook) { m_markModified = std::move(hook); }
    // Where the view reports what the user should read (a failed autosave);
    // without one it goes to standard error.
    void SetStatusTextSink(std::function<void(const std::string&)> sink) { m_statusText = std::move(sink); }
    // Called with the view's notifications ("CancelCommand").
    void SetNotifySink(std::function<void(const char*)> sink) { m_notify = std::move(sink); }

    // ---- Painting --------------------------------------------------------------

    // The screen path of a paint on a device context on the window.
    void OnDraw(CDC* pDC);
    // A new back buffer of the client size; the next paint renders it.
    void OnSize();
    // A whole re-render of the back buffer and a repaint of the client area.
    void InvalidateAll();
    // Queues an area (client pixels) for a clipped re-render; callers
    // invalidate.
    void AddDirtyRect(const CRect& r);
    // Re-renders the screen area of the figures (their boxes grown by 24 px),
    // or everything for many figures, a large area or an empty box.
    void InvalidateFigures(const std::vector<CFigure*>& figures);
    // Invalidates the previous and the current selection and hover.
    void InvalidateSelectionChange();
    // Copies the back buffer to the target for a fast drag; false when it is
    // stale (wheel burst, pending strips), missing or mostly due for a
    // repaint. updateRect gives the pending repaint area (empty for none).
    bool CopyBackBuffer(CDC* target, const CRect& area, CRect& updateRect);
    const CBitmap& GetBackBitmap() const { return m_backBitmap; }
    // The outline of the live pen stroke.
    OutlineSet BuildPenOutline(const std::vector<CVector>& points, bool noTaper) const;
    // The live measurement of the dimension tools on the device context.
    void DrawMeasureReadout(CDC* dc);
    // The readout's text of a length ("12 mm", "7.5 mm").
    static std::string MeasureText(double length);

    // ---- Navigation --------------------------------------------------------------

    // Moves the picture by the offset (device pixels, +x to the right).
    void PanBy(CSize d);
    // The same by shifting the back buffer and rendering the exposed strips;
    // false when the caller must pan with PanBy.
    bool PanByScroll(CSize d);
    // Scales the camera by the factor, keeping the client point in place.
    void ZoomAtPoint(double factor, CPoint c);
    // Stretches the back buffer to the new scale measured at the client
    // positions a0 and b0 of the drawing points (0, 0) and (1000, 700)
    // before the zoom; false when it cannot.
    bool WheelZoomPreview(CPoint a0, CPoint b0);
    // delta in wheel units (120 a notch); point in client pixels.
    bool OnMouseWheel(unsigned flags, int delta, CPoint point);
    void OnKeyDown(unsigned key, unsigned repeat = 1, unsigned flags = 0);
    void OnKeyUp(unsigned key, unsigned repeat = 1, unsigned flags = 0);
    void OnZoomNormal();
    void OnZoomToFit();
    // Centres and fits the projected content, at most four rounds.
    void FitToContent();
    // The scroll bars as endless pan controls.
    void ScrollByBar(int bar, int code, int trackPosition = 0);
    void OnZoomIn();
    void OnZoomOut();
    void OnPanCommand(int id);
    void OnPageSwitch();
    // Runs one of the view's commands; false for an id it does not have.
    bool OnCommand(int id);
    // Enabled and checked state of one of the view's commands; false for an
    // id it does not have.
    bool OnUpdateCommand(int id, bool* enabled, bool* checked) const;

    // ---- Timers --------------------------------------------------------------------

    // Tests hold the timers: they are armed and read as usual but fire only
    // through OnTimer.
    void HoldTimers(bool held) { m_timersHeld = held; }
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool IsTimerArmed(int id) const;
    int TimerPeriod(int id) const; // 0 when not armed
    void OnTimer(int id);
    // Arms the geometry timer after a drawing with deferred figures was read.
    void OnDrawingRead();
    // The autosave file: "temp000.ovd" in "OrvoCAD" of the user's data folder
    // (empty when there is no such folder).
    std::string AutosavePath() const;
    // Tests put the autosave elsewhere and break its writes.
    void SetAutosaveFolder(std::string folder) { m_autosaveFolder = std::move(folder); }
    void SetAutosaveWriteCalls(const AtomicWriteCalls* calls) { m_autosaveCalls = calls; }
    // Writes the autosave file now; false (reported once) on failure.
    bool Autosave();

    // ---- State ------------------------------------------------------------------------

    // The screen's resolution the device contexts report; 0 takes the
    // window's own (tests set others).
    void SetScreenDpi(int dpi) { m_dpi = dpi; }
    int ScreenDpi() const;

    int MapMode() const { return m_mapMode; }
    CSize PageSize() const { return m_pageSize; }
    double Zoom() const { return m_zoom; }
    int GetTool() const { return m_tool; }
    void SetTool(int tool) { m_tool = tool; }
    int ViewPreset() const { return m_viewPreset; }
    void SetViewPreset(int preset) { m_viewPreset = preset; }
    bool IsRedrawPending() const { return m_redraw; }
    bool IsWheelBurst() const { return m_wheelBurst; }
    bool AreStripsPending() const { return m_stripsPending; }
    const std::vector<CRect>& Strips() const { return m_strips; }
    bool IsPanReferenceValid() const { return m_panRefValid; }
    // The picture last presented on the screen.
    const QImage& PresentedFrame() const;

    // Overlays of the tools.
    std::vector<CVector> m_fadePath; // points of the fade-path tool, logical units
    CVector m_cursorPoint;           // last cursor point of the fade-path tool
    bool m_measureOn = false;
    CVector m_measureFrom, m_measureTo;
    bool m_penActive = false;
    CalligraphyPen m_pen;
    std::vector<PointD> m_penNib; // empty: the pen's own width and angle

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    // The view's commands join the program's registry (and leave it with
    // the view).
    void RegisterCommands();
    void EnsureScreenImage();
    void SetScrollSizes(CSize total);
    // Invalidates a client rectangle (null: all of it) for the next paint.
    void InvalidateClient(const CRect* r);
    void RenderDrawing(CDC* dc, CSize logicalSize);
    CPoint WorldToClientOn(CDC* dc, const CVector& v) const;
    void PanStep(CSize s);
    void OnScrollAction(int bar, int action);
    void ScrollSizesFromPage(bool thumbsToMiddle);
    void EndWheelBurst();
    void FillTexts();
    void FinishDeferredGeometry();
    void ReportAutosave(const std::string& error);

    std::unique_ptr<QImage> m_screen;
    CBitmap m_backBitmap;
    std::unique_ptr<CDC> m_backDC;
    Renderer m_renderer;
    DrawingSource m_drawing;
    std::function<void()> m_markModified;
    std::function<void(const std::string&)> m_statusText;
    std::function<void(const char*)> m_notify;

    bool m_redraw = true;
    CRect m_dirtyRect;
    bool m_dirtyValid = false;
    std::vector<CRect> m_strips;
    bool m_stripsPending = false;
    CPoint m_panRefPoints[2];
    CVector m_panRefWorld[2];
    bool m_panRefValid = false;
    bool m_wheelBurst = false;
    bool m_textLayoutDone = false;
    std::vector<CFigure*> m_lastSelection;
    CFigure* m_lastHover = nullptr;
    // What was invalidated since the last paint (client pixels).
    CRect m_invalid;
    bool m_invalidValid = false;
    bool m_painting = false;

    bool m_spacePan = false;
    bool m_initialised = false;
    int m_tool = 5;
    int m_viewPreset = 0;
    CRect m_clientRect;
    int m_mapMode = MM_LOMETRIC;
    bool m_metric = true;
    CSize m_pageSize{850, -1100};
    double m_zoom = 1.0;
    int m_dpi = 0;
    // Thumb tracking of the two scroll bars (horizontal, vertical).
    bool m_thumbTracking[2] = {false, false};
    int m_thumbLast[2] = {0, 0};

    struct TimerSlot {
        std::unique_ptr<QTimer> timer;
        int period = 0;
        bool armed = false;
    };
    std::map<int, TimerSlot> m_timers;
    bool m_timersHeld = false;
    std::string m_autosaveFolder;
    const AtomicWriteCalls* m_autosaveCalls = nullptr;
    bool m_autosaveFailing = false;
};

// Grows r by the 1 x 1 pixel rectangle at p, or sets it to that when r is empty.
void UnionPointRect(CRect& r, CPoint p);

// The one view of the program, set by the initial update (null before).
CCadView* CurrentView();
void SetCurrentView(CCadView* view);
