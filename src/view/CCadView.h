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

#include "drawing/tools/CMouse.h"
#include "geometry/CObserver.h"
#include "geometry/CSubject.h"
#include "geometry/CVector.h"
#include "geometry/strokes/CalligraphyPen.h"
#include "geometry/strokes/OutlineToolkit.h"
#include "mesh/MeshHandOff.h"
#include "platform/commands/command_ids.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"
#include "platform/render_types.h"
#include "platform/rich_text.h"
#include "view/CopyAnswers.h"
#include "view/SnapCommands.h"
#include "view/ViewTool.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDraw;
class CFigure;
class CParser;
class CDynLabel;
class ViewTextEditorHost;
class QImage;
class QMouseEvent;
class QTimer;

// Scroll bars and their codes (WM_HSCROLL, WM_VSCROLL).
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_ENDSCROLL = 8;

// Virtual key codes the view reacts to.
constexpr unsigned VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                   VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28;
// The mouse flags (MK_) are in platform/screen_types.h.

// The view's timers by id.
enum ViewTimer : int {
    kAutosaveTimer = 10,
    kWheelBurstTimer = 23041,
    kTextFillTimer = 23042,
    kDeferredGeometryTimer = 23043,
};

// A library item dragged onto the view: this mime type, holding the library
// and item names (Windows-1252) joined by a newline.
inline constexpr char kBlockMimeType[] = "application/x-orvocad-block";
std::string EncodeBlockDrag(const std::string& library, const std::string& item);
// False for data that is not two names.
bool DecodeBlockDrag(const std::string& data, std::string& library, std::string& item);

// The view's observers are told "mouse" with a pointer to the drawing point
// under the cursor as it moves. As an observer the view hears "Parser".
class CCadView : public QAbstractScrollArea, public DrawSurface, public CSubject, public CObserver {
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
    // The drawing point under a client pixel; the pixel of the mouse event
    // being handled maps from the mouse's exact position (between pixels).
    CVector ClientToWorld(CPoint p);
    // The drawing point under an exact client position, and the exact client
    // position of a drawing point (where a mouse there gives that point).
    CVector ClientToWorldF(CPointF p);
    CPointF WorldToClientF(const CVector& v);
    CPoint WorldToClient(const CVector& v);
    // Three times the size; a side below 2 counts as 1.
    static CSize ScrollSizeOf(CSize size);

    // The initial update's set-up of the view (the page frame, scroll sizes,
    // the autosave timer, the first render); afterwards IsInitialised is true.
    void OnInitialUpdate();
    bool IsInitialised() const { return m_initialised; }
    // What the initial update runs last, after "ViewInit" went out: the
    // application's start of a built-in self-test run (the view knows no
    // more of it).
    void SetStartHook(std::function<void()> hook) { m_startHook = std::move(hook); }
    // The in-place text editor the view gives the text figures (null before
    // the initial update).
    ViewTextEditorHost* TextEditorHostOf() const { return m_textEditorHost.get(); }

    // ---- The drawing ----------------------------------------------------------

    // Where the view finds the drawing it shows (the document's, which may be
    // replaced by New and Open); null shows none.
    using DrawingSource = std::function<CDraw*()>;
    void SetDrawingSource(DrawingSource source);
    CDraw* GetDrawing() const;
    // The file bridge of the exports written from the drawing itself: kind 4
    // writes the drawing as DXF at path (whole or not at all) with a prepared
    // device context. False, with the sentence in error, on failure, for any
    // other kind and without a drawing. Nothing is repainted.
    bool ExportByKind(int kind, const std::string& path, std::string& error);
    // The import bridge: kind 1 merges the native drawing at path into the
    // drawing (CDraw::PlaceImportedFigures, all or nothing); kind 2 reads the
    // DXF file into it and kind 4 the SVG file (one undo step each; a file
    // with an error keeps what came before it; SVG's message also counts the
    // images and references it did not import); any other kind has no reader
    // here. False, with the sentence
    // in error, on failure. A full repaint follows.
    bool ImportFile(int kind, const std::string& path, std::string& error);
    bool MergeNative(int kind, const std::string& path, std::string& error);
    // A library item dropped on the view at a client point: the Select tool,
    // the point as the mouse's down point, the item inserted there (selected,
    // one "create" entry per figure), a full repaint. Nothing without a drawing.
    void DropBlock(const std::string& library, const std::string& item, CPoint client);
    // Gives the selected figures the stroke and fill colours (a prepared
    // device context; the drawing's SetSelectionStrokeAndFill) as one undo
    // step, and redraws the whole view.
    void ApplyColourToSelection(COLORREF stroke, COLORREF fill);
    // Textures (CCadViewTextures.cpp). The texture (a picture file's full
    // path) goes to the selected figures, tiled, as one undo step; the
    // document is marked modified for a non-empty name.
    void ApplyTexture(std::string name);
    // Imports the picture into the user texture folder, has the texture
    // lists read again and applies the new texture; its path, or empty after
    // the error was shown (not when quiet).
    std::string AddTextureFromFile(const std::string& path, bool quiet);
    // Every textured fill in mode Normal, Replace or Multiply loads again.
    void RefreshFilledFigures();
    // What runs after an import added a texture (the strip reads its lists).
    void SetTexturesChangedHook(std::function<void()> hook) { m_texturesChanged = std::move(hook); }
    // What renders the back buffer when there is no drawing (tests).
    using Renderer = std::function<void(CDC*)>;
    void SetRenderer(Renderer renderer);
    // Called when a view command changes the document (the Page switch).
    void SetModifiedHook(std::function<void()> hook) { m_markModified = std::move(hook); }
    // The document is marked modified (through the hook).
    void MarkModified() {
        if (m_markModified) m_markModified();
    }
    // Where the view reports what the user should read (a failed autosave);
    // without one it goes to standard error.
    void SetStatusTextSink(std::function<void(const std::string&)> sink) { m_statusText = std::move(sink); }
    // Where the view names the next step of the tool waiting for a point
    // ("Line: click the next point (Enter ends)"); an empty text when none waits.
    void SetStepPromptSink(std::function<void(const std::string&)> sink) { m_stepPrompt = std::move(sink); }
    std::string StepPrompt() const;
    // Hands the step's prompt to the sink when it changed.
    void ShowStepPrompt();
    // What the surface commands ask before they build: the thickness, the
    // caps and, with showExtrusion, the extrusion length. False when the
    // user cancelled; without an asker every command counts as cancelled.
    struct ThicknessAnswer {
        float thickness = 0.0f;
        bool top = false;
        bool bottom = false;
        float length = 0.0f;
    };
    using ThicknessAsker = std::function<bool(bool showExtrusion, ThicknessAnswer& answer)>;
    void SetThicknessAsker(ThicknessAsker asker) { m_askThickness = std::move(asker); }
    // What "Surface cap" asks: which ends, and the grid method (else the
    // polygon method). False when the user cancelled.
    struct CapAnswer {
        bool top = false;
        bool bottom = false;
        bool grid = true;
    };
    using CapAsker = std::function<bool(CapAnswer& answer)>;
    void SetCapAsker(CapAsker asker) { m_askCaps = std::move(asker); }
    // What "Surface Smoothing" asks: the three sample counts (-1 keeps one).
    // The check answers why counts cannot be taken (empty when they can);
    // the dialog stays open until they can or the user cancels.
    struct SmoothAnswer {
        int u = -1;
        int v = -1;
        int w = -1;
    };
    using SmoothCheck = std::function<std::string(int u, int v, int w)>;
    using SmoothAsker = std::function<bool(const SmoothCheck& check, SmoothAnswer& answer)>;
    void SetSmoothAsker(SmoothAsker asker) { m_askSmooth = std::move(asker); }
    // What the array, angle and parallel copy commands ask (CopyAnswers.h).
    void SetCopyDialogs(CopyDialogAskers askers) { m_copyDialogs = std::move(askers); }
    // "Chamfer/Fillet Length": a whole number; false when cancelled.
    using CornerLengthAsker = std::function<bool(int& length)>;
    void SetCornerLengthAsker(CornerLengthAsker asker) { m_askCornerLength = std::move(asker); }
    // The colour a fill tool press fills with (the colour strip's current
    // fill colour); without a source, or when it gives false, the figure's
    // own fill colour.
    using FillColourSource = std::function<bool(COLORREF& colour)>;
    void SetFillColourSource(FillColourSource source) { m_fillColourSource = std::move(source); }
    // What the distance tool asks when its two nodes are picked ("Distance
    // Constraint", starting at their present distance); false when the user
    // cancelled. Without one every question counts as cancelled.
    using DistanceAsker = std::function<bool(double& distance)>;
    void SetDistanceAsker(DistanceAsker asker) { m_askDistance = std::move(asker); }
    int SegmentConstraint() const { return m_segmentConstraint; }
    int PointConstraint() const { return m_pointConstraint; }
    // With the camera pick tool each left press's drawing point goes to the
    // camera dialog's pick.
    void SetCameraPickSink(std::function<void(const CVector&)> sink) { m_cameraPick = std::move(sink); }
    // The document's command-language parser, which Enter's "end command"
    // runs through (null when there is none).
    void SetCommandParserSource(std::function<CParser*()> source) { m_parserSource = std::move(source); }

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

    // Moves the picture by the offset (device pixels, +x to the right): the
    // drawing's origin lands on the pixel d from its own.
    void PanBy(CSize d);
    // Moves the picture by an offset between pixels, exactly.
    void PanByExactly(CPointF d);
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
    // The unit system and scale of the paper settings: metric (MM_LOMETRIC)
    // or imperial (MM_LOENGLISH), paper value = world value units.
    bool IsMetric() const { return m_metric; }
    float PaperValue() const { return m_paperWidth; }
    float WorldValue() const { return m_paperHeight; }
    // Takes the paper settings' answer: the mapping mode, the scale pair
    // (with fit to screen, the drawing's fit ratio as (10 x ratio, 10)),
    // the scroll sizes from the page and the client area, a full redraw.
    void ApplyPaperUnits(bool metric, float paperValue, float worldValue, bool fitToScreen);
    CSize PageSize() const { return m_pageSize; }
    double Zoom() const { return m_zoom; }
    ViewTool GetTool() const { return m_tool; }
    void SetTool(ViewTool tool) { m_tool = tool; }
    int ViewPreset() const { return m_viewPreset; }
    void SetViewPreset(int preset) { m_viewPreset = preset; }
    // The last snap plane chosen: 0 front, 1 top, 2 left.
    int SnapPlane() const { return m_snapPlane; }
    bool IsRedrawPending() const { return m_redraw; }
    bool IsWheelBurst() const { return m_wheelBurst; }
    bool AreStripsPending() const { return m_stripsPending; }
    const std::vector<CRect>& Strips() const { return m_strips; }
    bool IsPanReferenceValid() const { return m_panRefValid; }
    // The picture last presented on the screen.
    const QImage& PresentedFrame() const;

    // ---- Mouse input (CCadViewMouse.cpp) ---------------------------------------------

    // A drawing the view shows and edits (not owned), for tests and tools.
    void SetDrawing(CDraw* drawing);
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
    // The Select command: the Select tool, plain select, pending input finished.
    void OnSelectTool();
    // "Parser" with a pair of texts (std::string* each): a word of the second
    // picks the line, rectangle, spline or circle tool; "command:" in the
    // first ends the work in progress as Select does. Other events do nothing.
    void Update(const std::string& name, void* data) override;
    // The pan tool: left drags pan the view.
    void OnPanTool();
    // The Select tool's arrow and page keys move the selection one step.
    void NudgeSelection(unsigned key);
    // Select and the pan tool in the command registry, marked while in use.
    void RegisterToolCommands();
    // ---- Right-click menus, style, properties and help (CCadViewProps.cpp) ------------

    // What shows a right-click menu: the first popup of the menu (that of
    // the Select tool, of Rotate or of the other tools) at a screen
    // point, with "Add selection to library..." after a separator when
    // addLibrary is set; it returns once the menu has closed. Without one
    // nothing shows.
    using ContextMenuShower = std::function<void(unsigned menuId, bool addLibrary, const QPoint& screen)>;
    void SetContextMenuShower(ContextMenuShower shower) { m_showContextMenu = std::move(shower); }
    static unsigned ContextMenuOf(ViewTool tool);
    // A right press at a client point (screen the same point on the screen):
    // the deferred geometry finished, then the tool's menu. Nothing during a
    // drag or a pan.
    void OnRButtonDown(unsigned flags, CPoint point, const QPoint& screen);
    // Finishes every figure whose geometry was deferred.
    void EnsureGeometry();
    // What Properties... (with the constraints of the figure) and Geometry...
    // (without) ask: the figure's texts and cost to edit in place; false
    // when cancelled. The drawing and figure are null for Geometry.
    struct PropertiesQuestion {
        CDraw* drawing = nullptr;
        CFigure* figure = nullptr;
        std::string author, description, name;
        double cost = 0.0;
    };
    using PropertiesAsker = std::function<bool(PropertiesQuestion& question)>;
    void SetPropertiesAsker(PropertiesAsker asker) { m_askProperties = std::move(asker); }
    // Properties (withConstraints) and Geometry (without): only while the
    // drawing is modified and something is selected; OK writes the first
    // selected figure's name record.
    void OnObjectProperties(bool withConstraints);
    // Where the help page goes (the desktop's opener unless replaced); false
    // when nothing could open it.
    using UrlOpener = std::function<bool(const std::string& url)>;
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    static constexpr const char* kHelpPageUrl = "https://www.orvocad.com/help/";
    // The small operations other parts call.
    std::vector<CFigure*> GetSelection() const;
    bool IsSelectTool() const { return m_tool == ViewTool::Select; }
    bool IsConstraintMode() const { return m_subMode == 10 || m_subMode == 11; }
    // The window's rectangle in screen coordinates.
    CRect WindowRect() const;

    // ---- Edit, arrange and transform commands (CCadViewEdit.cpp) -------------------

    // Select All: the select tool, then every figure on an active, shown,
    // unlocked layer that is itself neither hidden nor locked.
    void OnSelectAll(CDraw& drawing);
    // Whether Paste is enabled (Copy, Cut or Delete ran in this view) and
    // whether Ungroup is (Group ran).
    bool CanPaste() const { return m_canPaste != 0; }
    bool CanUngroup() const { return m_canUngroup != 0; }
    // The tools of Rotate and Free Scale.
    static bool IsTransformTool(ViewTool tool);
    // ---- Views and camera tools (CCadView3D.cpp) ----------------------------------

    // The standard view of a preset (0 front ... 9 SE) and the perspective
    // switch: the drawing's camera, then a full redraw.
    void OnStandardView(int preset);
    void OnPerspective();
    // The plane clicks snap to (0 front, 1 top, 2 left); no redraw.
    void OnSnapPlane(int plane);
    // Rotation: the camera rotation tool, aimed at the first highlighted figure.
    void OnRotationTool();
    // A camera tool's key (arrows, Page Up, Page Down): the camera moves;
    // false for any other key or tool.
    bool CameraKey(unsigned key);
    // A camera tool's drag from the press to the point (client pixels).
    void CameraDragStep(CPoint point);
    static bool IsCameraTool(ViewTool tool) {
        return tool == ViewTool::Walk || tool == ViewTool::Swivel || tool == ViewTool::CameraRotation;
    }
    int GetSubMode() const { return m_subMode; }
    bool IsPanDragging() const { return m_midPan; }
    // Whether the tool drew its band at the last move of this press.
    bool IsBandShown() const { return m_band != 0; }
    // Whether a big selection is being dragged as a picture.
    bool IsFastDragging() const { return m_fastDrag; }
    // Whether the last release came within kClickSlop pixels of its press.
    bool LastReleaseWasClick() const { return m_lastClick; }
    static constexpr int kClickSlop = 4;
    // The click-and-click circle: a "Circle" click left it waiting for its
    // second click, which finishes it (or, within kClickSlop pixels of the
    // first, cancels it).
    bool IsClickPending() const { return m_pendingClick; }
    // Drops a pending click-and-click circle and redraws the view.
    void CancelPendingClick();
    // Ends the spline the pen is drawing and redraws the view; false when
    // none was being drawn.
    bool FinishSpline();
    // A double click: with the spline pen it ends the curve (the release
    // that follows does nothing more); otherwise it counts as a press.
    void OnLButtonDblClk(unsigned flags, CPoint point);
    // The floating label beside the cursor ("R 12.5" while a circle is
    // dragged); null before it was first shown.
    const CDynLabel* GetDynLabel() const { return m_dynLabel.get(); }
    // ---- Dimensions (CCadViewDims.cpp) ------------------------------------------------

    // The dimension tools, the leader and the multiline.
    static bool IsDimensionTool(ViewTool tool);
    // What Edit Value asks: the value the dimension should read (edited in
    // place); false when cancelled. Without one the question counts as cancelled.
    using DimValueAsker = std::function<bool(double& value)>;
    void SetDimValueAsker(DimValueAsker asker) { m_askDimValue = std::move(asker); }
    // The first selected figure when it is a linear, radial or angular dimension.
    CFigure* EditableDimension() const;
    // Edit Value (kIdDimEditValue) on that dimension.
    void OnEditDimensionValue();
    void RegisterDimensionCommands();
    DimValueAsker m_askDimValue;

    // ---- Texts (CCadViewText.cpp) ------------------------------------------------
    // A click with the Text tool makes a frame this many pixels right and down.
    static constexpr int kTextClickWidth = 200, kTextClickHeight = 48;
    // What Change Font asks: it starts from the format given (no mask: no
    // text); OK gives the chosen format (its mask naming what the dialog
    // shows), font and colour; false when cancelled.
    using FontAsker = std::function<bool(CharFormat& format, LOGFONT& font, COLORREF& colour)>;
    void SetFontAsker(FontAsker asker) { m_askFont = std::move(asker); }
    // A character typed on the view with the Text tool: Backspace, Enter and
    // other characters go to the highlighted text, Esc ends the text entry
    // and takes the Select tool; Tab and line feed are ignored.
    void OnChar(unsigned character);
    // Enter (a new line) and Shift's release ("selStop") with the Text tool;
    // true when the key was the tool's.
    bool TextToolKeyDown(unsigned key);
    void TextToolKeyUp(unsigned key);

    // ---- Strokes, fades, the pen, connectors and pins (CCadViewStrokes.cpp) ------------

    // What the Add Pin tool asks (the name, false when cancelled) and what
    // the pen settings command asks (the pen, edited in place); without one
    // every question counts as cancelled.
    using PinNameAsker = std::function<bool(std::string& name)>;
    void SetPinNameAsker(PinNameAsker asker) { m_askPinName = std::move(asker); }
    using PenSettingsAsker = std::function<bool(CalligraphyPen& pen)>;
    void SetPenSettingsAsker(PenSettingsAsker asker) { m_askPenSettings = std::move(asker); }
    // Ends the guide of the fade-path tool: with apply the selection takes a
    // fade along it; the Select tool follows either way.
    void FinishFadePath(bool apply);
    // The live pen stroke on the device context (two points or more).
    void DrawPenStroke(CDC* dc);
    // Reads the pen from the profile once.
    void LoadPen();
    bool IsPenLoaded() const { return m_penLoaded; }
    void SetPenLoaded(bool loaded) { m_penLoaded = loaded; }
    int ElbowConnector() const { return m_elbowConnector; }

    // Overlays of the tools.
    std::vector<CVector> m_fadePath; // points of the fade-path tool, logical units
    CVector m_cursorPoint;           // last cursor point of the fade-path tool
    bool m_measureOn = false;
    CVector m_measureFrom, m_measureTo;
    bool m_penActive = false;
    CalligraphyPen m_pen;
    std::vector<PointD> m_penNib; // empty: the pen's own width and angle
    std::vector<CVector> m_penPoints; // the pen stroke being drawn, drawing points
    // The live stroke as one filled piece per segment of m_penPoints (the nib
    // swept from its start to its end), kept while the stroke grows.
    std::vector<std::vector<PointD>> m_penPieces;
    std::vector<CVector> m_penPieceEnds;
    void UpdatePenPieces();

private:
    bool m_penLoaded = false;
    int m_elbowConnector = 0; // the connector tool's routing: 0 straight, 1 elbow
    PinNameAsker m_askPinName;
    FontAsker m_askFont;
    PenSettingsAsker m_askPenSettings;
    CVector m_fadeStart;         // press of the two-point fade tools
    CPoint m_fadeLine[2];        // their XOR line on the window, client pixels
    bool m_fadeLineShown = false;
    bool m_connectorOverlay = false; // the last move showed the connector overlay
    void RegisterStrokeCommands();
    // The mouse steps and keys of the tools above (and the Select tool's drag
    // of a connector's end); false when they are not theirs.
    bool StrokeToolDown(CDraw& drawing, CPoint point);
    bool StrokeToolMove(CDraw& drawing, unsigned flags, CPoint point);
    bool StrokeToolUp(CDraw& drawing, CPoint point);
    bool StrokeToolKey(unsigned key);
    void DrawFadeLine();
    void InvalidateConnectorOverlay(CDraw& drawing, const CRect& before);
    // A line drawn by clicks: the release of a click, the press after a
    // click turning into a drag, and the end of the chain (false when no
    // line waits for a click).
    void LineClickUp(CDraw& drawing, unsigned flags, CPoint point);
    void LineDragFromPendingClick(CDraw& drawing, unsigned flags);
    bool EndLineClicks();
    // Whether a curve tool given by three clicks waits for its last one.
    bool CurveStepPending(const CDraw& drawing) const;
    bool m_pendingClick = false; // a "Circle" or "Line" click waits for its second
    bool m_splineEnded = false;  // a double click ended a spline: its release only clears this
    CPoint m_pendingPoint;       // client point of its release
    std::unique_ptr<CDynLabel> m_dynLabel;
    std::unique_ptr<ViewTextEditorHost> m_textEditorHost; // the texts' in-place editor
    // Shows the text at the client point + (16, 18); hides the label for an empty text.
    void ShowDynLabel(const std::string& text, CPoint client);

public:

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override {}
    // Library items dragged from the library bar land where they are dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The view's commands join the program's registry (and leave it with
    // the view).
    void RegisterCommands();
    // One step of a pan drag by the pointer's movement in pixels.
    void PanDragStep(CSize offset);
    // The end of a pan drag: the picture rendered where the camera now is.
    void EndPanDrag();
    // The tool name the controller gets for the current tool at the press
    // (down) or at moves and the release; null for tools the view handles
    // itself.
    const char* ToolName(bool down = false) const;
    // The drawing tools' commands and their radio marks, and the step before
    // every command.
    void RegisterDrawingToolCommands();
    // The standard views, perspective, snap planes and camera tools.
    void RegisterViewCommands3D();
    // Paragraph alignment of the selected texts and their characters
    // scaling with the box (CCadViewText.cpp).
    void RegisterTextCommands();
    // The surface commands, the Box, Sphere and Plane tools and the shading
    // switch (CCadViewSurfaces.cpp).
    void RegisterSurfaceCommands();
    void OnSurfaceCommand(unsigned id);
    void OnSurfaceCap();
    void OnSurfaceSmoothing();
    void OnVolumeFromSurface();
    // The text on the main window's status bar, or the status sink.
    void ShowStatusText(const std::string& text);
    // What runs before any command: the line tools' chains end and a drag
    // of a drawing tool is given up.
    void BeforeCommand();
    // The Edit menu, arrangement, flips, Rotate and Free Scale.
    void RegisterEditCommands();
    // The texture mode and tiling commands of the selection (CCadViewProps.cpp).
    void RegisterPropertyCommands();
    // Add Texture from File and the refresh of the fills.
    void RegisterTextureCommands();
    // A full redraw: the drawing repaints everything at the next paint.
    void FullRedraw();
    // The mouse steps of the paste placement and the Rotate and Free Scale
    // tools; false when the tool of the press is none of them. The paste's
    // press places the clipboard at the point and gives the select tool
    // back; a transform tool's press takes the selection's snapshots, its
    // moves with the button held turn or scale the selection, and its
    // release ends the step and keeps the tool.
    bool EditToolDown(CDraw& drawing, CPoint point);
    bool EditToolMove(CDraw& drawing, unsigned flags, CPoint point);
    bool EditToolUp(CDraw& drawing);
    // A command during a Rotate or Scale drag ends the drag first.
    void EndTransformDrag();
    // The constraint commands (CCadViewConstraints.cpp): each enters the node
    // tool, then sub-mode 10 (edge constraints, the kind in
    // m_segmentConstraint) or 11 (point kinds in m_pointConstraint: 0 point,
    // 3 distance); their presses pick, and the pick that makes the
    // constraint, or Esc, leaves picking for the Select tool.
    void RegisterConstraintCommands();
    void EnterConstraintMode(int subMode);
    bool ConstraintToolDown(CDraw& drawing, CPoint point);
    bool ConstraintToolKey(unsigned key);
    void EndConstraintPicking();
    int m_segmentConstraint = 0;
    int m_pointConstraint = 0;
    DistanceAsker m_askDistance;
    // The copy commands, the click tools on an axis line and the node tool
    // (CCadViewCopies.cpp), with their mouse steps; false when the press was
    // not theirs.
    void RegisterCopyCommands();
    void OnCopyDialogCommand(unsigned id);
    void OnNodeEditCommand();
    bool CopyToolDown(CDraw& drawing, unsigned flags, CPoint point);
    bool CopyToolMove(CDraw& drawing, CPoint point);
    bool CopyToolUp(CDraw& drawing, CPoint point);
    CopyDialogAskers m_copyDialogs;
    // The cutting commands and tools (CCadViewCutting.cpp): fillet, chamfer,
    // trim, extend, clip shape, fill and Modify > Shape; a press of theirs
    // is consumed with its release.
    void RegisterCuttingCommands();
    void OnCornerCommand(bool fillet);
    bool CutToolDown(CDraw& drawing, CPoint point);
    bool CutToolUp(CDraw& drawing);
    CornerLengthAsker m_askCornerLength;
    FillColourSource m_fillColourSource;
    bool m_cutPress = false;
    // The press was a copy or node tool's: 1 it did all, 2 a node tool
    // press whose drag and release follow.
    int m_copyPress = 0;
    // Whether the tool is one of the line, rectangle, image, circle, ellipse,
    // arc, box, sphere and plane tools.
    static bool IsDrawingTool(ViewTool tool);
    // Whether the tool is one of the circle, ellipse and arc tools.
    static bool IsCurveTool(ViewTool tool);
    CPoint ClientToLogicalPoint(CPoint point);
    // The logical point under a client pixel, exact for the mouse event's pixel.
    CPointF ClientToLogicalPointF(CPoint point);
    // The mouse event's exact position when the pixel is the event's, else the pixel.
    CPointF ExactClient(CPoint point) const;
    // The fast drag of a big selection (CCadViewDrag.cpp): false, with the
    // reason in the performance log, when it cannot run.
    bool BeginFastDrag(CDraw* drawing);
    void FastDragStep(CPoint point);
    // Composes the background and the dragged figures on the screen image.
    void DrawFastDrag();
    void EndFastDrag(CDraw* drawing);

    void EnsureScreenImage();
    void SetScrollSizes(CSize total);
    // Invalidates a client rectangle (null: all of it) for the next paint.
    void InvalidateClient(const CRect* r);
    // The next paint renders the whole picture again.
    void RequestFullRepaint();
    void RenderDrawing(CDC* dc, CSize logicalSize);
    CPoint WorldToClientOn(CDC* dc, const CVector& v) const;
    // The same between pixels: the drawing point's client position unrounded.
    CPointF ExactClientOn(CDC* dc, const CVector& v) const;
    // PanBy and PanByExactly: whole pixels land the origin on its pixel.
    void PanCamera(CPointF d, bool wholePixels);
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
    std::function<void()> m_startHook;
    DrawingSource m_drawing;
    std::function<void()> m_markModified;
    std::function<void()> m_texturesChanged;
    std::function<void(const std::string&)> m_statusText;
    std::function<void(const std::string&)> m_stepPrompt;
    std::string m_shownPrompt;
    ThicknessAsker m_askThickness;
    CapAsker m_askCaps;
    SmoothAsker m_askSmooth;
    ContextMenuShower m_showContextMenu;
    PropertiesAsker m_askProperties;
    UrlOpener m_openUrl;
    // The style and width commands, Properties, Geometry, help and redraw.
    void RegisterStyleCommands();
    // What the meshes' software renderer paints into: the back buffer.
    struct MeshView : MeshViewHook {
        CCadView* view = nullptr;
        // Every drawing is written as version 2.
        int DrawingFormatVersion() const override { return 2; }
        CBitmap* GetBackBitmap() const override { return &view->m_backBitmap; }
    } m_meshView;
    std::function<CParser*()> m_parserSource;
    std::function<void(const CVector&)> m_cameraPick;

    bool m_redraw = true;
    // The snap commands on the shown drawing, with the view's snapping flag.
    SnapCommands m_snapCommands{[this] { return GetDrawing(); }, [this] { RequestFullRepaint(); }};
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
    ViewTool m_tool = ViewTool::Select;
    int m_viewPreset = 0;
    int m_snapPlane = 0;
    CRect m_clientRect;
    int m_mapMode = MM_LOMETRIC;
    bool m_metric = true;
    float m_paperWidth = 1.0f;  // the paper value of the scale pair
    float m_paperHeight = 1.0f; // its world value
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

    // Mouse input.
    int m_subMode = 12; // the phase of the select and modify tools (12 plain select)
    int m_canPaste = 0;   // set by Copy, Cut and Delete; enables Paste
    int m_canUngroup = 0; // set by Group; enables Ungroup
    bool m_frameShared = false;
    bool m_midPan = false; // a pan drag runs
    // A pan drag moved the picture: the shifted picture and its strips lie
    // up to a pixel off where the camera now draws (the camera moves in whole
    // logical units), so the drag's end renders it whole.
    bool m_panMoved = false;
    CPoint m_midPanPoint;
    int m_band = 0;
    CMouse m_mouse;
    CPoint m_pressClient; // the client pixel of the left press
    CPointF m_pressExact; // its exact client position, between pixels
    // The mouse event being handled: its pixel and its exact position.
    bool m_eventExact = false;
    CPoint m_eventPixel;
    CPointF m_eventPosition;
    CPoint m_cameraDragPoint; // the last client pixel of a walk tool's drag
    CPoint m_scaleStepPoint;  // the logical point a scale drag's last step reached
    std::optional<CVector> m_mirrorAxisStart; // the Mirror tool's first axis point, clicked on no line
    // Polar copy's answer while the tool waits for the centre to be clicked.
    std::optional<AngleAnswer> m_polarCentreAnswer;
    ViewTool m_pressTool = ViewTool::Select; // the tool of that press
    bool m_lastClick = false;
    bool m_fastDrag = false;
    CPoint m_fastDragOffset;
    QRect m_fastDragArea; // the part of the layer the figures cover
};

// Grows r by the 1 x 1 pixel rectangle at p, or sets it to that when r is empty.
void UnionPointRect(CRect& r, CPoint p);

// The one view of the program, set by the initial update (null before).
CCadView* CurrentView();
void SetCurrentView(CCadView* view);
