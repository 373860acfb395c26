#pragma once
// The drawing: the one object that holds everything a document shows and
// edits. It owns the figure list, the clipboard clones, the undo and redo
// snapshots and the blocks it keeps outside the list (DXF and memory blocks); the selection, grip, hover,
// port, picked and anchor pointers point into the figure list and never own. Before a figure of the list is
// deleted, ForgetFigure drops every one of those pointers to it.
//
// The drawing belongs to the user-interface thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/DxfTextStyle.h"
#include "drawing/FigureList.h"
#include "drawing/display/CullGrid.h"
#include "drawing/page/PrintSettings.h"
#include "drawing/snap/CSnap.h"
#include "drawing/tools/CMouse.h"
#include "drawing/undo/CMemento.h"
#include "drawing/undo/MoveRecord.h"
#include "figures/blocks/CLibS.h"
#include "figures/camera/CCAM.h"
#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/CAABB.h"
#include "geometry/CObserver.h"
#include "geometry/CSubject.h"
#include "geometry/CTVector.h"
#include "geometry/CVector.h"
#include "geometry/attributes/FigureAttributes.h"
#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

class CTextCad;

// The frame CreateText makes for a text: its lines, its longest line (each
// character of a line counting two while it is the longest so far), and the
// width and height in drawing units for a text height.
struct TextFrameSize {
    int lines = 1;
    int longest = 1;
    double width = 0.0;
    double height = 0.0;
};
TextFrameSize MeasureTextFrame(const std::string& text, double height);

class ByteReader;
class ByteSink;
struct LibraryFileCache;
class ByteWriter;
class CConstraint;
class CDC;
class CFigure;
class DxfWriter;
struct DrawContext;
struct StrokeRecipeData;
class LayerListControl;
class LibraryTreeControl;
class RepeatingTimer;

// What CDraw::TakeMark records, so that CDraw::FiguresSinceMark can take back
// what an import added and leave the drawing as it was.
struct DrawingMark {
    std::int32_t figureCount = 0;
    std::int32_t createdCount = 0;
    std::int32_t nameCounter = 0;
    std::size_t figureNames = 0;
    std::size_t undoNames = 0;
    std::size_t undoMementos = 0;
    std::vector<LayerRecord> layers;
    LayerRecord currentLayer;
    std::vector<CFigure*> selection; // not owned
};

// A "cvalue" undo entry: the constraint, its value before the change and the
// snapshot of its figure B taken with it (owned by the record's stack). The
// serial, when known (not 0), finds the constraint again once it was made
// anew (its figure deleted and brought back).
// The partners: snapshots of the figures the edit's wave moved besides
// figure B, as they were before it; undo and redo put them back after their
// own wave.
// A "cname" entry is the same record with rename set: oldName is the name
// before, and the memento keeps figure B without a copy (only to find the
// constraint again by its serial).
struct ConstraintValueRecord {
    CConstraint* constraint = nullptr;
    double oldValue = 0.0;
    CMemento* memento = nullptr;
    int serial = 0;
    PartnerSnapshots partners;
    bool rename = false;
    std::string oldName;
};

// The data of the "selectinfo" event: the first selected figure's measured
// length, angle in degrees and area (-1 with no selection), a text that is
// always empty, and the centre of its box (the clicked point without one).
struct SelectionInfoRecord {
    float* length;
    float* angle;
    float* area;
    std::string* text;
    float* x;
    float* y;
    float* z;
};

// A "cadd" or "cdel" undo entry: the constraint's value copy, its figures A
// and B and the owner whose list holds it (each by pointer and serial), the
// live constraint (null while it does not exist) and a snapshot of figure B.
struct ConstraintEditRecord : KeptConstraint {
    CConstraint* constraint = nullptr; // not owned
    std::unique_ptr<CMemento> memento;
    PartnerSnapshots partners;
};

// What the fast frame drag keeps between its steps and the display pass.
struct DragCache {
    bool active = false;
    bool backgroundValid = false;
    CBitmap background;
    CBitmap selection;
    CBitmap mask;
    CRect oldRect;
    CRect newRect;
    std::vector<CFigure*> figures; // the figures being dragged, not owned
    CVector start;
    CVector last;
    CFigure* anchor = nullptr; // not owned
};

class CDraw : public CTVector, public CSubject, public CObserver {
public:
    // A press takes its snapshots at once below this many selected figures;
    // from this many on they are put off (and a move record may take their place).
    static constexpr int kPressSnapshotLimit = 200;

    // A drawing without figures, with the one layer "Normal" as the current
    // layer; resets the process-wide transform and camera matrices and the
    // drawing's camera.
    CDraw();
    ~CDraw() override;
    CDraw(const CDraw&) = delete;
    CDraw& operator=(const CDraw&) = delete;

    // The drawing's reaction to notifications it receives as an observer.
    void Update(const std::string& name, void* data) override;

    // ---- Figures ------------------------------------------------------------

    // Appends the figure (position -1 only): the running number as its id,
    // the current layer, a "create" undo entry; the redo side is emptied. On
    // success the drawing owns the figure; a null figure or another position
    // changes nothing and leaves the figure with the caller. Like every undo
    // entry it sets the modified flag; the dirty flag stays.
    bool AddFigure(CFigure* figure, int position = -1);
    // AddFigure for a figure held by a unique pointer; returns the figure,
    // null for a null one.
    CFigure* AddOwnedFigure(std::unique_ptr<CFigure> figure);
    // Room for about that many more figures in the lists each added figure
    // joins (the figures, their names, the undo entries), so that a large
    // import does not copy them as they grow; nothing else changes.
    void ReserveFigureRoom(std::size_t count);

    // The figure at the index of the list; null outside the list.
    CFigure* GetFigure(int index) const;
    int GetFigureCount() const { return m_figureCount; }
    // Drops every reference the drawing keeps to the figure (selection,
    // grips, hover, active text, pending figure, port, picked, anchors,
    // connector ends and drag connector, tool lines and previews, text queues,
    // the fast drag's figures). Every deletion of a figure calls it first.
    void ForgetFigure(const CFigure* figure);
    // Removes the figure at the index from the list after ForgetFigure and
    // gives it to the caller; the figure count follows. Null outside the list.
    std::unique_ptr<CFigure> TakeFigure(int index);

    // Empties the drawing back to a new one (figures, selection, undo and
    // redo, constraint and move records, layers, view); the clipboard, the
    // memory blocks, the page settings and the camera's undo steps stay. Every
    // reference to a figure goes through ForgetFigure first, and a move being
    // recorded ends without an entry.
    void Clear();
    // Draws every figure that is not hidden and whose layer record is not
    // hidden, in list order, with its own GDI drawing (the page renderer).
    void PrintFigures(CDC* dc);

    // ---- Creation from numbers (CDrawCreate.cpp) ------------------------------
    // Each builds one new figure by itself (no tool's working figure is
    // touched) and adds it as AddFigure does (running number as id, current
    // layer, a "create" entry), publishing its centre. Input that builds
    // nothing (a point not finite, coincident or collinear points, a zero
    // radius or sweep, no arc, fewer than two points, an unusable knot list)
    // changes nothing at all: no figure, number, entry or last point. The last point, where a row says,
    // becomes the centre, the last point given or the end point. None redraws.

    // A two-point line (z 0); 1 when made, 0 for coincident or non-finite ends.
    int CreateLine(float x1, float y1, float x2, float y2);
    // An open polyline through the points; the last point becomes the last one.
    CFigure* CreatePolyline(const std::vector<CVector>& points);
    // A closed ring (outlined, not filled) for three or more points when
    // closed, else CreatePolyline.
    CFigure* AddPolyline(const std::vector<CVector>& points, bool closed);
    // A rectangle on the two corners; 1 when made, 0 for coincident corners.
    int CreateRectangle(CVector corner1, CVector corner2);
    int CreateRectangleXY(float x1, float y1, float x2, float y2);
    // Full circles: centre and radius (last point the centre), a diameter
    // (last point p2), three points (last point p3).
    CFigure* CreateCircle(CVector centre, double radius);
    CFigure* CreateCircle2P(CVector p1, CVector p2);
    CFigure* CreateCircle3P(CVector p1, CVector p2, CVector p3);
    // The arc about the centre from the start through the sweep (radians;
    // negative turns clockwise); the last point is the centre.
    CFigure* CreateArc(CVector centre, CVector start, double sweep);
    // The same from a radius and two angles in degrees (start along the work
    // plane's first axis turned by the start angle, sweep end - start).
    CFigure* CreateArcByAngles(CVector centre, float radius, float startDegrees, float endDegrees);
    // The counter-clockwise arc between start and end that passes through the
    // third point (in x and y); the last point is the end.
    CFigure* CreateArc3P(CVector start, CVector end, CVector through);
    // The half circle counter-clockwise from p1 to p2; the last point is p2.
    CFigure* CreateArc2P(CVector p1, CVector p2);
    // Degree-3 curves (two points: their segment; three: a quadratic),
    // through the points (flag set) or over them; with knots
    // taken as given (at least points + 4, finite, never decreasing), weights
    // in w (one not above 0 or not finite counts as 1). The last point is the
    // list's last.
    CFigure* CreateSpline(const std::vector<CVector>& points, bool flag, CDC* dc);
    CFigure* CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots, bool flag,
                                   CDC* dc);
    // A surface of the triangles, three corners each, as its mesh (DXF
    // faces); a triangle with two corners at one point is left out. Null
    // when none is left.
    CFigure* CreateFaceSurface(const std::vector<CVector>& corners);
    // The figures from the index on become one block of that name: a "delete"
    // entry per figure and the block's entry tagged "create#k", so one Undo
    // gives them back. No counter goes down. Null for an index outside the list.
    CFigure* GroupFiguresFrom(int first, const std::string& name);

    // ---- Figure properties (CDrawProperties.cpp) -------------------------------

    // A copy of the first selected figure's name record; a fresh one (empty
    // texts, every number -1) with nothing selected.
    FigureNameSet GetSelectionProperties() const;
    // Replaces the first selected figure's name record by a fresh one holding
    // the name, the author and description when not empty and the cost when
    // not 0; nothing with nothing selected. Callers that keep fields pass what
    // GetSelectionProperties gave.
    void SetSelectionProperties(const std::string& author, const std::string& description,
                                const std::string& name, double cost);
    // Clears the filled mark of every highlighted figure on a shown layer.
    void ClearHighlightedFills(CDC* dc);
    // Escape during text entry: the highlighted texts' AfterAssignOutline hook.
    void EndTextEntry();
    // Attaches the drawing as an observer of the subject (a dialog); whoever
    // destroys the drawing first detaches it. Null does nothing.
    void ObserveSubject(CSubject* subject);

    // ---- Selection ----------------------------------------------------------

    CFigure* GetFirstSelected() const;
    // Null for an index outside the selection.
    CFigure* GetSelected(int index) const;
    int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }
    // The selected texts: "left", "center", "right" or "justify" to their
    // paragraphs; true when there was a text.
    bool SetTextAlignment(std::string name);
    // The first selected text's characters-scale-with-box setting into state;
    // with apply, every selected text takes its opposite. True when a text
    // is selected.
    bool ToggleTextScaleWithBox(bool apply, bool* state);

    // ---- Texts (CDrawText.cpp) ------------------------------------------------

    // A text of the lines (separated by line feeds) whose frame is sized
    // from them and the height (2.5 when not above 0, or a defined style's
    // positive height; the style, or the style's font, is the face) and placed
    // by the attachment (1 top left to 9 bottom right, any other 7) at the
    // point, turned by the angle (degrees) about it. Without an editor to lay
    // the content out in (no view), the text keeps its content, size and face
    // as a text read from a drawing file does until it is shown. Null,
    // nothing added, for a point, height or angle that is not finite.
    CFigure* CreateText(CDC* dc, CVector point, const std::string& text, double height, const std::string& style,
                        double angle, int attachment);
    // The format of the first selected text, else of the text being edited;
    // out stays as it is with neither.
    void GetTextCharFormat(CharFormat& out);
    // The Change Font step after its dialog: the first selected text, else
    // the text being edited, takes the format; result (1, 0) when that text
    // is edited in place, (0, 0) otherwise, untouched with neither.
    void ApplyFontToText(CPoint& result, CDC* dc, const LOGFONT& font, COLORREF colour, const CharFormat& format);
    // Replaces the selected texts by their outline lines as one undo step;
    // how many texts were replaced (a text with no outline stays).
    int ConvertTextToCurves(CDC* dc);
    // The Text tool's keys, for the first highlighted text (its figure hooks);
    // SendTextCommand answers (-10, -10) without one, the others leave the
    // result alone.
    void SendTextCommand(CPoint& result, CDC* dc, const std::string& command);
    void TextNewLine(CPoint& result, CDC* dc);
    void TextBackspace(CPoint& result, CDC* dc);
    void TextCharacter(CPoint& result, CDC* dc, int character);
    // The double click at a drawing point: the first figure in drawing order
    // on a shown, unlocked layer that the point hits starts its editing.
    void OnDoubleClick(CVector point);
    // Asks for the repaint of the previous and the new union box of the
    // selected figures, and keeps the new box.
    void RedrawSelection(CDC* dc);
    // Marks the drawing for a full repaint at the next paint.
    void RedrawBox(CDC* dc, CAABB box);

    // ---- Undo snapshots and clipboard -----------------------------------------

    // A snapshot of the figure at the index on the undo stack with the action
    // name; the figure is cloned unless the name begins with "create". The
    // redo side is emptied. An index outside the list records nothing.
    void PushFigureMemento(int index, std::string name);
    // As PushFigureMemento for the figure; nothing when it is not in the list.
    void PushMementoFor(CFigure* figure, std::string name);
    // A snapshot with a clone of a figure outside the list (the camera) on
    // the camera undo stack; nothing for a null figure or a picture.
    void PushMementoOf(CFigure* figure, std::string name);
    // Empties the redo side: its names, snapshots and constraint records.
    void ClearRedo();
    // Replaces the clipboard with clones of the selected figures, in
    // selection order, each refreshed in place.
    void CopySelectionToClipboard();

    // ---- View -----------------------------------------------------------------

    bool HasPendingTextLayout() const { return !m_pendingTextLayout.empty(); }
    // The camera's zoom factor, then the full-repaint flag; a factor that is
    // not positive and finite changes nothing.
    void SetZoom(double factor);

    // ---- Display (CDrawDisplay.cpp) ---------------------------------------------

    // Paints the buffer while the drawing is dirty: white with a dark border,
    // the page frame when shown, the snap grid while it is on, the axis marks,
    // then the display pass; gives the window's screen rectangle, or (0, 0, 0, 0)
    // with nothing painted when the drawing is clean.
    CRect Draw(CDC* screenDC, CDC* bufferDC, CSize bufferSize);
    // One display pass (and the repeats ORVOCAD_PERF_REPEAT asks for): the
    // shown figures in the window, the back layers first and the front layer
    // (index 0) on top, each layer's figures in list order; clears m_dirty.
    void display(CDC* screenDC, CDC* bufferDC);
    // Draws one figure of a pass: through the renderer's open batch when the
    // figure allows it, a composite child by child, else with the device
    // context after flushing the batch. Null is ignored.
    static void DrawFigure(DrawContext& context, CFigure* figure);

    // ---- Deferred geometry and text fill (CDrawDeferred.cpp) ---------------------

    // Counts the figures whose build is pending into m_deferredCount.
    void CountDeferredFigures();
    // Builds pending figures until the budget (ms) is spent, then only counts
    // the rest; true while some are left. Nothing without a device context.
    bool FinishDeferredFigures(CDC* dc, double budgetMs);
    void FinishAllDeferred(CDC* dc);
    // Builds the pending figures whose box meets the box in x and y; gives
    // how many were finished.
    int FinishDeferredNear(CDC* dc, const CAABB& box);
    // The same for the selected figures.
    int FinishDeferredSelected(CDC* dc);
    // Lays out and draws queued texts until the budget (ms) is spent, at least
    // one per call; gives the texts drawn. Entries no longer in the drawing or
    // no longer plain texts are dropped.
    std::vector<CFigure*> ProcessTextFillQueue(CDC* dc, double budgetMs);

    // ---- Zoom and extent (CDrawZoom.cpp) ----------------------------------------
    // The camera snapshots "Extent", "Init" and "Scale" go on the camera undo
    // stack; each of these operations but the last two marks a full repaint.

    // Fits every figure on a shown layer (with a margin of 4% of the larger
    // side), the page frame and the shown page into the viewport; writes the
    // zoom factor used (factor may be null). A fit without a finite positive
    // factor keeps the reset camera and writes 1.
    void ZoomToFit(double* factor);
    // Back to zoom 1 with the eye at the origin.
    void ZoomNormal();
    // Centres on the figure's box, else on the selection's box (none: the eye
    // stays), then sets the zoom factor. A factor that is not positive and
    // finite changes nothing and pushes nothing.
    void ZoomToSelection(double factor, CFigure* figure);
    // The screen rectangle (min x, max y to max x, min y) of the stored boxes
    // of the figures on shown layers; an empty rectangle when there are none.
    CRect GetExtent();
    // The camera's current zoom factor.
    double GetViewScale() const;
    // Sets the camera's zoom factor (clamped by the camera) and m_dirty; a
    // scale that is not positive and finite changes nothing.
    void SetViewScale(double scale);
    // Pans the camera (CCAM::Pan with the mode and the two points) and sets
    // m_dirty; gives 1.
    int OrbitCamera(int mode, const CVector& a, const CVector& b);
    // The same pan (mode 0) by the offset between the points unrounded.
    void PanCameraExactly(const CVector& a, const CVector& b);
    // The view state's viewport from the client size in logical units; gives
    // the previous viewport extents.
    CPoint ResizeViewport(int width, int height);
    // Centres the camera on the first highlighted figure on a shown layer;
    // no snapshot, no repaint mark. The point is not used.
    void CenterOnHighlighted(const CVector& point);

    // ---- Standard views and camera moves (CDrawViews.cpp) ----------------------

    // The named view: "front", "back", "top", "bottom", "left", "right" and
    // the corner views "NE", "NW", "SW", "SE" turned about the centre of the
    // figures on shown layers (the origin when there are none); "perpective"
    // switches the perspective tilt on or off. m_view3D is set for every
    // word but "front" and m_dirty asks for a full repaint. Any other word
    // changes nothing and gives false.
    bool SetStandardView(std::string_view word);
    // The box of the stored boxes of the figures on shown layers, leaving
    // out boxes that are empty or not finite; empty when there are none.
    CAABB VisibleFiguresBox() const;
    // The plane clicks snap to: "front", "left" or "top"; any other word the
    // free plane.
    static void SnapToPlane(std::string_view word);
    // Turns the drawing about the camera's rotation centre, or the camera's
    // own axes (ownAxes), by key mode or drag (CCAM::Rotate); the mouse's
    // press point then becomes its last point. Sets m_dirty.
    void TurnCamera(int mode, const CVector& a, const CVector& b, bool ownAxes);
    // Centres the camera on the first highlighted figure on a shown layer,
    // then turns by the angle (radians) about x (axis 1), y (2) or z (3), the
    // drawing or the camera's own axes; the press point stays. An angle that
    // is not finite changes nothing. Sets m_dirty.
    void CameraCommand(int axis, float angle, bool ownAxes);
    // A DXF VPORT: the front view at the origin, then the zoom that shows the
    // view height in the window. A height of 0 or not finite, a window of no
    // width or an origin not finite is ignored. The device context is not used.
    void ApplyDxfViewport(CDC* dc, const CVector& origin, float height);

    // ---- DXF import (exchange/DxfImport.cpp) ------------------------------------------
    // What the DXF reader builds through (DxfImport.h holds the load itself).
    // Blocks a file defines join the memory blocks; the block records of the
    // file being read (m_dxfBlocks) name some of them.

    // The name of the current layer.
    std::string GetCurrentLayer() const { return m_currentLayer.name; }
    // The layer list, front layer first, and whether a layer of exactly that
    // name exists.
    const std::vector<LayerRecord>& GetLayers() const { return m_layers; }
    bool HasLayer(const std::string& name) const { return FindLayer(name) >= 0; }
    // Appends a text style; an empty font takes the style's name.
    void DefineTextStyle(const std::string& name, const std::string& font, float height, float widthFactor);
    // A BLOCK_RECORD: an empty memory block of the name, which the file's
    // BLOCK of that name fills.
    void DeclareDxfBlock(const std::string& name);
    // A BLOCK with entities: every declared block of the name, else a new
    // memory block, takes the layer's record (the current layer's, renamed,
    // when no layer has the name), the handle as id and the base point; the
    // last becomes the block that entities move into, and the name is listed
    // under "In Memory Blocks" when there is a tree.
    void BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                       const CVector& basePoint);
    // The last figure of the list goes into the current block (nothing
    // without one): its "create" entry goes with it and every reference to
    // it is dropped, so Undo never meets it. Ids are not reused.
    void MoveLastFigureToBlock();
    // The last figure of the list (an attribute's text) joins the block
    // copies the last insert placed before it (copies of them, the last
    // moved into the current block when inBlock, else those before it in the
    // list): the first copy takes the text, each other a copy of it moved by
    // that copy's place in the grid. False, changing nothing, when those are
    // no block copies of that insert.
    bool AttachLastFigureToInsert(bool inBlock, int copies);
    // MoveLastFigureToBlock's move, with or without a current block.
    void MoveLastFigureToBlockList();
    // Copies of the last memory block of the name, one per grid cell, each
    // scaled and turned (degrees) about the block's base point, which lands
    // on the insertion point moved by the cell's spacing turned alike; each
    // added as AddFigure does. Gives the copies placed: 0 for an unknown or
    // empty block; nothing is placed and the answer is -1 when the copies
    // would hold more figures than the load may still copy, -2 when they
    // would nest blocks deeper than a drawing file holds.
    // Inside a block, an insert of a block not defined yet waits for the end
    // of the blocks (EndDxfBlocks) and gives 0.
    int InsertDxfBlock(const std::string& name, float rotationDegrees, CVector scale, CVector insertionPoint,
                       int columns, int rows, CVector spacing);
    // The end of the file's blocks: the waiting inserts go into their blocks
    // (each once the block it names holds figures), and entities read from
    // now on belong to no block.
    void EndDxfBlocks();
    // Around one load: the file's block records start empty and the load's
    // copy budget full; at the end the figures moved into blocks join them
    // and everything the load created (above undoBefore entries) becomes one
    // undo step.
    void BeginDxfLoad();
    void EndDxfLoad(std::size_t undoBefore);
    // The figures moved out of the list since the last block step join the
    // current block.
    void JoinDxfBlockChildren();
    std::size_t UndoEntryCount() const { return m_undoNames.size(); }
    // The figure and every figure nested in it (up to the deepest nesting a
    // file holds); depth, when given, gets the deepest level reached.
    static std::size_t CountNestedFigures(CFigure* figure, int* depth = nullptr, int level = 0);
    // The figures the inserts of one load may copy, blocks and what they hold.
    static constexpr std::size_t kMostDxfCopiedFigures = 1000000;

    // ---- The light and camera dialogs' bridges (CDrawLightCamera.cpp) -------------------
    // The drawing observes both dialogs: "Light" (four float groups: specular
    // intensity and glossiness, ambient, diffuse, position) sets the
    // surfaces' light; "Camera" (position, target, far and near, field of
    // view) sets the camera's planes, field of view and aim, then tells the
    // drawing's own observers "Camera" with the values the camera took.
    // Values that are not finite, a target on the eye or a field of view
    // outside (0, 180) degrees change nothing and send nothing.

    // The light in the dialog's units: specular intensity and glossiness,
    // ambient and diffuse red, green, blue as value x 255 truncated to 0..255,
    // the position as it is. Null groups are skipped.
    void GetLightSettings(int specular[2], int ambient[3], int diffuse[3], float position[3]) const;
    // The camera's position and target, far and near distances, and field of
    // view in whole degrees (truncated). Null groups are skipped.
    void GetCameraSettings(float position[3], float target[3], float planes[2], int* fieldOfView) const;
    // Moves the camera by the vector (its target follows); repaints.
    void MoveCamera(CVector offset);

    // ---- Exchange (exchange/DxfExport.cpp) ------------------------------------------

    // Appends the whole drawing as one DXF file to the text: header, tables,
    // a block definition per block figure, every figure's entities, objects
    // and "EOF". The handle registry is reset before and on every way out. The
    // device context is not used.
    void ExportDxf(CDC* dc, DxfWriter& file);

    // ---- Page frame and grid (CDrawPage.cpp) --------------------------------------

    // The view state's viewport from the client size (logical units), and
    // the transform back to its start.
    void InitViewState(int width, int height);
    // The page frame from a client size in pixels, under the start view and
    // centred on the start camera's position; the view's matrices are kept.
    void InitPageFrame(CSize size);
    // The page frame's screen rectangle from its outline corners 0 to 2, not
    // normalised; returns out.
    CRect& GetPageBox(CRect& out);
    // The snap grid at the step (drawing units): dots in the front view, lines
    // across the page frame in any other (m_view3D). A step that is not
    // positive and finite draws nothing.
    void DrawGrid(CDC* dc, float step);

    // ---- Snapping (CDrawSnap.cpp) ---------------------------------------------------
    // The queries try the shown figures (not hidden, not on a hidden layer)
    // near the point, in drawing order; the first that answers wins and
    // replaces the point. They never change a figure's selection.

    // The process-wide snap flag: whether clicks are snapped.
    static void SetSnapEnabled(bool on);
    static bool IsSnapEnabled();
    // Snaps a click through the engine (FindAll); true.
    bool SnapPoint(CVector& point, CDC* dc);
    // Tracks the pointer through the engine (Track); false.
    bool TrackSnap(CVector& point, CDC* dc);
    // The nearest point, midpoint or end point of the first figure that has
    // one near the point, with the outline's direction there.
    bool SnapNearest(CVector& point, CVector& direction, CDC* dc);
    bool SnapMidpoint(CVector& point, CVector& direction, CDC* dc);
    bool SnapEndpoint(CVector& point, CVector& direction, CDC* dc);
    // The centre of the first figure that has one near the point.
    bool SnapCentre(CVector& point, CDC* dc);
    // The meeting of the hit edges of the first two figures whose outline
    // passes near the point; false, the point unchanged, for fewer than two
    // or for parallel edges.
    bool SnapIntersection(CVector& point, CDC* dc);
    // The nearest point of the first figure whose outline passes near the
    // point, without the box preselection.
    bool SnapOnAnyFigure(CVector& point, CDC* dc);
    // What these should find is not settled: they do nothing.
    void SnapApparentIntersection(CVector& point);
    void SnapTangent(CVector& point, CDC* dc);
    // Toggles a named mode; when it came on, snapping is enabled.
    bool ToggleSnapMode(const char* name);
    bool IsSnapModeOn(const char* name);
    void ClearSnapModes();
    // Grid display and grid snap together; when they came on, snapping is
    // enabled. Marks the drawing for a full repaint.
    bool ToggleGrid();
    bool IsGridShown() const { return m_snap.IsGridOn(); }
    SnapSettings GetSnapSettings() const { return m_snap.GetSettings(); }
    // False, changing nothing, for settings the engine refuses.
    bool ApplySnapSettings(const SnapSettings& settings, CDC* dc);
    bool ResetSnaps();
    // After a repaint of the picture: no marker or guide is on screen.
    void ForgetSnapMarks() { m_snap.ForgetMarks(); }
    bool HasSnapMarks() const { return m_snap.HasMarks(); }
    // Within one pass (an engine's Track or FindAll, which may nest) each
    // figure is refreshed at most once; later queries test the boxes only.
    void BeginSnapPass();
    void EndSnapPass();

    // ---- Display units (CDrawUnits.cpp) --------------------------------------------
    // In the codes of the paper settings dialog: length type 1 Decimal, 2
    // Architectural, 3 Engineering, 4 Fractional; length unit 1 Inches, 2 Feet,
    // 3 Millimeter, 4 Centimeter, 5 Meter, 6 Points; angle unit 1 Radians, 2
    // Degrees. The units are process-wide (DisplayUnits.h).

    void SetLinearUnit(int type, int kind, int precision);
    // Null pointers are skipped.
    void GetLinearUnit(int* type, int* kind, int* precision) const;
    void SetAngleUnit(int unit, int precision);
    void GetAngleUnit(int* unit, int* precision) const;
    // The "Fit To Screen" choice (m_unitOption).
    void SetFitToScreen(bool on);
    // By how much the figures on shown layers exceed the page frame on the
    // screen: the larger of the width and height ratios; 1 when either box is
    // empty or flat.
    float ComputeFitScale();

    // ---- Layers -----------------------------------------------------------------

    // Creates or updates a layer from DXF LAYER data: flags bit value 1 (off)
    // and a negative colour hide it, bit value 4 locks it. A layer found
    // without regard to case is updated; otherwise a new one is appended (and
    // a row added to the remembered control). The current layer stays.
    void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType);
    // Makes a layer current for importing (found without regard to case),
    // creating it when needed; an empty name changes nothing.
    void UseLayer(const std::string& name);
    // Makes the layer current, shown and unlocked, and gives it to its figures.
    void MakeLayerCurrent(const std::string& name);
    // MakeLayerCurrent, then marks the layer's row of the control as current.
    void SetCurrentLayer(LayerListControl* control, const std::string& name);
    // Hides or shows the layer (the unused argument is kept for the callers).
    void ToggleLayerHidden(const std::string& name, int unused = 0);
    void LockLayer(LayerListControl* control, const std::string& name);
    void UnlockLayer(LayerListControl* control, const std::string& name);
    void MoveLayerUp(const std::string& name);
    void MoveLayerDown(const std::string& name);
    int CountFiguresOnLayer(const std::string& name) const;
    // Adds a new layer in front (index 0) and a row at the top of the control.
    void AddLayerToList(LayerListControl* control, const std::string& name);
    // Rebuilds the control's rows from the layer list and marks the current layer.
    void FillLayerList(LayerListControl* control);
    // The control is going away: the drawing stops using it.
    void ForgetLayerList(const LayerListControl* control);

    // ---- Undo support (CDrawUndoSupport.cpp) ------------------------------------

    // Replays the move record of the number forwards (factor +1) or backwards
    // (-1) on those of its figures still in the drawing: the displacement
    // times the factor, or each figure's matrix (or its inverse) with the
    // rotation angle after (or before) the move. Singular matrices and
    // unknown numbers are skipped. Sets m_dirty.
    void ApplyMoveRecord(std::int32_t number, double factor);
    // Every move record entry of the old figure names the new one.
    void RetargetMoveRecords(CFigure* oldFigure, CFigure* newFigure);
    // Puts the figure at the index in place of the old one, which the undo
    // and redo snapshots and the move records then name no more (they name
    // the new one); the old one is forgotten (ForgetFigure) and deleted.
    // False, deleting the new figure, for an index outside the list.
    bool ReplaceFigure(int index, std::unique_ptr<CFigure> figure);

    // ---- Undo and redo (CDrawUndo.cpp) --------------------------------------------
    // Both end a pending move record first and empty the selection. Entries
    // whose figure is gone are consumed quietly; group counts and the chains
    // that skip unchanged entries run in a loop, however long.

    // Undoes the newest undo entry (with its group); with recordRedo the
    // reversal goes on the redo side, without it the redo side is unchanged
    // and an undone move record is discarded.
    void Undo(bool recordRedo = true);
    // Redoes the newest redo entry (with its group) onto the undo side.
    void Redo();
    // Whether Undo would change the drawing: a move being recorded, or an
    // entry that is not a snapshot equal to its figure (or of a figure gone),
    // which Undo passes over.
    bool CanUndo() const;
    // Whether Redo has an entry to take.
    bool CanRedo() const { return !m_redoNames.empty(); }
    // A "Memento" entry with a clone of the figure on the undo side; the
    // figures the change after it moves through constraints are snapshotted
    // as its waves first reach them, until the recording ends (see
    // EndMementoRecording). The redo side is emptied. Nothing for a figure
    // that is not in the list.
    void PushMemento(CFigure* figure);
    // Ends the partner recording of the newest "Memento" entry, if one is
    // open, keeping the snapshots of the figures the change altered. It ends
    // when another entry is pushed or a move starts being recorded, when undo
    // or redo runs, when the drag that follows a press ends, when a figure is
    // replaced and when the history is cleared; a partner recording of a
    // newer change (as the fast drag's release opens) stops it sooner.
    void EndMementoRecording();
    // Renames a newest undo entry that is exactly "create" to "create#n".
    void TagLastCreate(int n);
    // Binds the n entries below the newest undo entry to it, so that one Undo
    // takes them all: the newest becomes name + "#n". Nothing for n below 1,
    // for an entry that holds a "#" already and for a layer entry (which
    // carries its own count).
    void TagLastEntry(int n);
    // Empties both sides, the move records and the put-off press flag; a
    // move being recorded is dropped.
    void ClearUndoHistory();
    // Moves the figure (among the first m_figureCount) to the index, clamped
    // to the list, with an "order|from|to" entry; the redo side is emptied.
    // False when the figure is not in the list or already stands there.
    bool MoveFigureToIndex(CFigure* figure, int index);
    // True when the snapshot's figure is no longer in the list or equals the
    // snapshot (nothing to undo).
    bool SnapshotChangesNothing(const CMemento* memento) const;
    // Snapshots of the listed figures linked through constraints, directly or
    // through others, to any of the figures: all a wave started at them can
    // move. The figures themselves are left out, or, with withStarts, taken
    // when a constraint ties them to another figure. Nothing for figures
    // without links. Taken before an edit, they go with its undo entry.
    PartnerSnapshots SnapshotPartners(const std::vector<CFigure*>& figures, bool withStarts = false) const;
    // SnapshotPartners of the one figure, the figure left out.
    PartnerSnapshots SnapshotPartners(CFigure* figure) const;
    // Removes the last layer of that name; its figures are deleted (one
    // "delete" entry each) or moved to the front layer, then a "layer|" entry
    // is pushed and the redo side emptied. False, changing nothing, for
    // "Normal", a list of one layer or an unknown name.
    bool DeleteLayer(const std::string& name, bool deleteFigures);

    // Every (owner, constraint) pair of the list whose constraint involves
    // the figure, the figure's own first.
    std::vector<std::pair<CFigure*, CConstraint*>> ConstraintsOf(const CFigure* figure) const;
    // Whether a figure of the list still holds the constraint.
    bool ContainsConstraint(const CConstraint* constraint) const;
    // Takes the constraint out of every figure's list and deletes it; with
    // record a "cdel" entry keeps its copy (the redo side is emptied). False
    // when no figure held it.
    bool RemoveConstraint(CConstraint* constraint, bool record = false);
    // A "cadd" entry for the owner's newest constraint, just added, with the
    // snapshot of its figure B taken before the constraint moved it (undo puts
    // it back) and SnapshotPartners of figure B taken then too (those the
    // adder's wave changed are kept); the redo side is emptied. Nothing,
    // freeing the snapshots, when the owner has none or is not in the list.
    void PushConstraintAdd(CFigure* owner, std::unique_ptr<CMemento> memento = nullptr,
                           PartnerSnapshots partners = {});
    // Keeps with the snapshot a copy of every constraint that involves the
    // figure (about to be deleted), with its figures and owner.
    void StoreConstraintsForMemento(CMemento* memento, CFigure* figure);
    // Makes the kept constraints again with the figure in place of the one
    // they were kept for, each whose figures and owner are all in the list
    // (and that the owner does not hold already); the kept copies are dropped.
    void RestoreConstraintsForMemento(CMemento* memento, CFigure* figure);
    // The value command: sets a distance (above 0) or an angle (0 to 180
    // degrees) of a constraint still in the drawing, with a "cvalue" entry
    // holding B's snapshot and the old value (the redo side is emptied), then
    // enforces it and announces B's move. True when set or already equal
    // within 1e-9; false, changing nothing, for other kinds, a value that is
    // not finite or out of range, or a constraint no figure holds.
    bool SetConstraintValue(CConstraint* constraint, double value);
    // Renames a constraint still in the drawing, with a "cname" entry holding
    // the old name (the redo side is emptied); true when renamed or already
    // so named, false, changing nothing, for a constraint no figure holds.
    bool SetConstraintName(CConstraint* constraint, const std::string& name);

    // ---- Move records and press snapshots (CDrawMove.cpp) --------------------------

    // Starts recording every transform of the selected figures (lines, boxes,
    // curves and circles only); true when recording is or already was active.
    bool BeginMove();
    // The pre-transform hook while a move is recorded.
    static void TrackMoveFigure(CFigure* figure);
    // Ends recording; a move that changed a matrix becomes a "move@n" entry,
    // with the linked figures its waves changed as they were at the start.
    void EndMove();
    // A "move@n" entry of the fast frame drag's displacement; partners are
    // SnapshotPartners(figures, true) taken before the move (those it
    // changed are kept).
    void EndFrameMove(const std::vector<CFigure*>& figures, CVector displacement, PartnerSnapshots partners = {});
    // Ends a pending record, then takes the snapshots a press put off.
    void SnapshotSelection();
    // The select tool's press: a "Memento" per selected figure but pictures
    // while fewer than 200 are selected, else the snapshots are put off. The
    // redo side is kept.
    void SnapshotSelectionAtPress(CDC* dc);
    // "Memento" entries for the selected figures but pictures, the last one
    // recording the partners of them all, bound into one step.
    void PushSelectionMementos();
    // The same for the listed figures of the list (pictures too): taken
    // together before a command's edit, so that the partner recording covers
    // the whole edit; nothing for none.
    void PushMementosOf(const std::vector<CFigure*>& figures);
    // Clears m_toolStarted, answering whether it was set.
    bool TakeToolStarted();
    // Steps the camera back once from its own undo stack.
    void UndoCameraStep(bool keepRedo);
    // Whether the newest camera step came after the drawing's newest undo entry.
    bool CameraStepIsNewest() const {
        return !m_cameraUndoDepths.empty() && m_cameraUndoDepths.size() == m_cameraUndoNames.size() &&
               m_cameraUndoDepths.back() == m_undoNames.size();
    }

    // ---- Arrange, group, delete and selection info (CDrawArrange.cpp) ----------

    // Sends "selectinfo" (length, angle in degrees, area, text, x, y, z) for
    // the first selected figure; nothing with an empty selection.
    void UpdateSelectionInfo(CVector point);
    void SetSelectionWidth(double width);
    void SetSelectionDash(int dash);
    // Whether the style commands above change the figure by its marks.
    bool TakesSelectionStyle(const CFigure* figure) const;
    // What they change: the selection list and the figures TakesSelectionStyle takes, in drawing order.
    std::vector<CFigure*> SelectionStyleFigures() const;
    void SetSelectionStrokeAndFill(CDC* dc, COLORREF stroke, COLORREF fill);
    // "front", "back", "front1", "back1" for the first highlighted or selected figure.
    void ChangeOrder(const std::string& mode);
    void GroupSelection(CDC* dc);
    void UngroupSelection(CDC* dc);
    void DeleteSelection(CDC* dc);
    void SetTransformHandles(bool on);

    // ---- Strokes and fades (edit/CDrawStrokes.cpp) ---------------------------------
    // Each command is one undo step and answers whether it changed the drawing.

    // Every selected figure that can carry a stroke and has one becomes the
    // filled outline of its stroke (a path made by EditStrokePath the stroke
    // of its recipe); a filled closed figure keeps a copy of itself as the
    // fill under the ring. "delete" of each replaced figure, "create" of each
    // new one, bound.
    bool StrokeToOutline();
    // Every selected stroke outline that still carries its recipe becomes its
    // path: an unfilled curve on the recipe's control points that keeps the
    // recipe (trusted), so StrokeToOutline makes the same stroke again.
    bool EditStrokePath();
    // Whether the first selected figure is such a stroke outline.
    bool CanEditStrokePath();
    // With exactly two figures selected, one closed (the tip): the tip swept
    // along the other's path gives a band with a tip recipe; the path figure
    // is replaced, the tip stays.
    bool SweepAlongPath(bool tipTurns);
    // The stroke figure of the recipe, appended with a "create" entry; colour
    // -1 lets stroke and fill follow the layer. Null when the recipe gives no
    // loop (nothing is added then).
    CFigure* AddStrokeFigure(const StrokeRecipeData& recipe, std::uint32_t colour);
    // The figure's recipe while its outline still is that stroke.
    bool GetFigureStroke(CFigure* figure, StrokeRecipeData& recipe);
    // ---- Cutting and combining shapes (edit/CDrawCutting.cpp, edit/CDrawShapes.cpp)
    // Each answers whether it changed the drawing; a change is one undo step.
    // A point that is not finite, no selection or no target changes nothing.

    // The radius and length the Fillet and Chamfer tools and calls use next
    // (the class-wide values of the fillet and chamfer work object).
    static void SetFilletRadius(double radius);
    static void SetChamferDistance(double distance);
    static double FilletRadius();
    static double ChamferDistance();
    // The two line figures joined at the points at fractions t1 and t2 of
    // their first outline polylines by an arc of radius r (a chamfer line at
    // distance d): the two figures' "Memento" entries and the new figure's
    // "create", bound. The messages: "The two parameter values should be in
    // the Interval [0,1]"; "You can Fillet only line" / "You can chamfer only
    // line" for a first figure that is no line, rectangle or quick line; "You
    // can chamfer only line" when the picked segments fail. Parallel lines, a
    // value that is not a finite number above 0: nothing, no message. The
    // answer is the message shown, empty when none was.
    std::string Fillet(CFigure* a, float t1, CFigure* b, float t2, float r);
    std::string Chamfer(CFigure* a, float t1, CFigure* b, float t2, float d);
    // The Fillet and Chamfer tools' press: the first picks the topmost line,
    // rectangle or quick line under the point, the second joins it with the
    // one under this press at the dialog's value. True when a figure was made.
    bool FilletOrChamferAt(bool fillet, CVector point);
    // Forgets a first pick of the Fillet and Chamfer tools.
    void ResetCornerPick() { m_cornerPick = nullptr; }
    // The Trim tool: the topmost selectable, unselected figure whose outline
    // passes the point is cut by the selected figures (tried in selection
    // order until one cuts it); pieces replace it ("delete", a "create" per
    // piece), a change in place is one "Memento".
    bool Trim(CVector point, CDC* dc);
    // The target cut at the point by the first of the cutters that cuts it,
    // as Trim does; false, nothing changed, when none does.
    bool TrimFigure(CFigure* target, const std::vector<CFigure*>& cutters, CVector point);
    // The Extend tool: the end of the open line under the point nearer to it
    // moves along its end segment to the nearest crossing beyond it with a
    // selected figure's outline. One "Memento".
    bool ExtendAt(CVector point, CDC* dc);
    // The Clip Shape tool: the figure under the point (its outline, or inside
    // a filled closed one) is cut to the part inside the first selected
    // figure's closed outline, for good. One "Memento"; a figure with nothing
    // inside is deleted; a curve becomes a line of its cut outline ("replace").
    bool ClipShape(CVector point, CDC* dc);
    // The first step of Trim, Extend and Clip Shape with nothing selected:
    // the figure whose outline passes the point (or, for insideFilled, a
    // filled one around it) becomes the selection, the cutting figure.
    // False, the selection unchanged, when there is none.
    bool SelectCutterAt(CVector point, CDC* dc, bool insideFilled);
    // The fill tool: a press inside a selected figure's outline fills it with
    // the colour given (as a plain colour fill), or without one with its own
    // fill colour. One "Memento"; nothing when it is filled so already.
    bool FloodFillAt(CVector point, CDC* dc, std::optional<COLORREF> colour = std::nullopt);
    // The selected closed figures (two at least) combined by op: 0 union,
    // 1 difference (the first-drawn minus the others), 2 intersection,
    // 3 exclude. The result replaces them: one "delete" per operand and the
    // result's "create", bound. False for an empty result, and for a result
    // whose build fails (out of memory), which leaves the operands selected.
    bool CombineSelection(int op);
    // Fill rule 0 even-odd or 1 non-zero on every selected figure; the fill
    // rule of the first selected figure (-1 with none).
    bool SetSelectionFillRule(int rule);
    int FirstSelectedFillRule() const;
    // Every selected figure's outline runs the other way.
    bool ReverseSelection();

    // Takes away the fade of every selected figure that has one.
    bool RemoveFade();
    // A fade along its outline for every selected figure that draws one.
    bool FadeAlongOutline();
    // A fade along the guide (logical points of the view, at least two
    // distinct) for every selected figure.
    bool ApplyFadePath(const std::vector<CVector>& logicalPoints);
    // A linear or radial fade from start to end (drawing points) for every
    // selected figure; nothing for a drag of no length.
    bool ApplyTwoPointFade(bool radial, const CVector& start, const CVector& end);
    // The selected figures of the list, each once, in selection order.
    std::vector<CFigure*> ListedSelection() const;
    // The change applied to each figure after their snapshots, taken as one
    // undo step; false, recording nothing, for none.
    bool ChangeWithSnapshots(const std::vector<CFigure*>& figures, const std::function<void(CFigure*)>& change);

    // ---- Connectors and pins (edit/CDrawConnectors.cpp) ------------------------------

    // One click of the connector tool (kind 0 straight, 1 elbow): the first
    // places the first end, the second makes the connector with its end
    // constraints as one "create" entry. Points that are not finite do nothing.
    void OnConnectorClick(CVector point, int kind);
    // The port under the point (m_portFigure, m_portParam), or the shape
    // under it with no port; remembers the point as the preview's cursor.
    // True when what the overlay shows changed.
    bool HoverPorts(CVector point);
    // The preview route of a connector being placed (empty when none).
    std::vector<CVector> ConnectorPreviewPath() const;
    // The tool's overlay: the preview, the ends of the one selected
    // connector, the ports of the hover shape. Sets ConnectorPreviewRect.
    void DrawConnectorPorts(CDC* dc);
    // Black dots where a connector ends along another one: of the constraints
    // the given figures hold (all of the drawing's without a list).
    void DrawJunctionDots(CDC* dc, const std::vector<CFigure*>* owners = nullptr);
    // Device-pixel bounds (grown by 8) of the preview last drawn; empty for none.
    static CRect& ConnectorPreviewRect();
    // The start (end false) or end head kind of the selected figures, each
    // with an undo snapshot, bound into one step; false with nothing selected.
    bool SetConnectorHead(bool end, int kind);
    // A Select press within the tolerance of an end of the one selected
    // connector starts dragging that end; false otherwise.
    bool BeginConnectorEndDrag(CVector point, double tolerance);
    bool IsDraggingConnectorEnd() const { return m_dragConnector != nullptr; }
    // The end follows the cursor while dragged.
    void DragConnectorEnd(CVector point);
    // The drop: the end is attached as a click of the tool would attach it,
    // one "replace" entry keeping the connector's constraints as they were.
    bool EndConnectorEndDrag(CVector point);
    // Ends the drag with nothing changed (a click on the end).
    void CancelConnectorEndDrag();
    // Adds a pin of that name at the point to the first selected figure when
    // it is a block (with an undo snapshot); false otherwise.
    bool OnPinClick(CVector point, const std::string& name);

    // ---- Tool controller and the Select tool (CDrawTools.cpp) ---------------------

    // The tool controller's steps, by exact tool name; an unknown name
    // answers false and changes nothing. The button-down step sets
    // m_toolStarted; the button-up step runs inside the figure-count guard.
    // click: the release came within 4 pixels of its press in x and in y.
    bool OnToolButtonDown(const std::string& name, unsigned keyFlags, CVector point, CDC* dc);
    // band: whether the previous move of this press drew the tool's band;
    // the answer is the next band flag (true for every known name).
    bool OnToolMouseMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool OnToolButtonUp(const std::string& name, unsigned keyFlags, CVector point, CDC* dc, bool click);
    // AddFigure of a figure a tool made, pushing the tool's undo name in place
    // of "create"; false (the figure stays with the caller) as AddFigure.
    bool AddToolFigure(CFigure* figure, const std::string& undoName);

    // ---- Drawing tools: line, quick lines, rectangle, image (CDrawLineTools.cpp) ----

    // The steps of "Line", "QLine", "QPLine", "QTLine", "Rectangle" and
    // "Image"; false for any other name. A release that is a click takes the
    // press back (the working figure as before it, nothing made); a release
    // of another tool than the press's makes nothing either.
    bool DrawingToolDown(const std::string& name, CVector point, CDC* dc);
    bool DrawingToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool DrawingToolUp(const std::string& name, CVector point, CDC* dc, bool click);
    // Takes back a press of a drawing tool that has not been released.
    void CancelToolPress();
    // Both working lines start their input again; no figure is extended
    // any more.
    void RestartLineInputs();
    // Before any command runs: ends what the line tools left open.
    void ResetPreviewFigures();
    // Esc and Enter with a drawing tool: the line inputs restart, the working
    // rectangle and image start empty.
    void ResetToolWorking();

    // ---- Dimension tools (CDrawDimTools.cpp) -----------------------------------------

    // The steps of "DimV", "DimH", "DimF", "DimR", "DimD", "DimA", "leader",
    // "multline", "DimL", "DimLH" and "DimLV"; false for any other name. The
    // dimension is added at its press and is the figure under construction
    // until its release finishes it (with one undo entry, "create dim",
    // "create dimd", "create dima" or "create diml"); one that came out empty
    // goes again with its entry. The linear kinds then slide with the cursor
    // until the next click (IsPlacingDimension).
    bool DimToolDown(const std::string& name, CVector point, CDC* dc);
    bool DimToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool DimToolUp(const std::string& name, CVector point, CDC* dc, bool click);
    // Whether a built dimension follows the cursor until the next click: a
    // linear one being placed, or an angle whose second edge was clicked (the
    // next click, in one of the four wedges, finishes it there).
    bool IsPlacingDimension() const { return m_dimPlacing || IsAngleWaitingForWedge(); }
    bool IsAngleWaitingForWedge() const { return m_dimFigure != nullptr && m_dimClicks == kDimAngleWaitsForWedge; }
    // The dimension under construction (null when none).
    CFigure* DimensionUnderConstruction() const { return m_dimFigure; }
    // Deletes the dimension still under construction (not yet finished) when
    // it is the last figure, with its undo entry, and ends the tool's state
    // (placing, the angular click count).
    void DropPendingFigure();
    // The nearest outline vertex, within the pick tolerance (drawing units),
    // of a shown figure on an unlocked layer that is not a dimension: out,
    // the figure and the vertex's index in its first outline polyline (-1
    // when it lies in another); false, nothing written, when none is near.
    bool NearestNode(CVector& out, CVector p, CFigure** figure, int* node);
    // Changes what the dimension measures, through the figures its links
    // name, so that it reads the value (degrees for an angle); one
    // "Memento" step. True also when the value is met already; false for a
    // value out of range or when no link names a figure.
    bool SetDimensionValue(CFigure* dimension, double value);

    // ---- Circle, ellipse and arc tools (CDrawCurveTools.cpp) ------------------------

    // The steps of "Circle", "2DotCircle", "3DotCircle", "Ellipse", "Arc",
    // "2DotArc", "3DotArc" and "3DotArc2"; false for any other name. Clicks
    // count: the three-click tools advance at every release and finish at the
    // third; "Circle" and "2DotCircle" finish at a release after a valid
    // preview. A release adds nothing (and the tool starts over) when the
    // last preview held no valid curve.
    bool CurveToolDown(const std::string& name, CVector point);
    bool CurveToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool CurveToolUp(const std::string& name, CDC* dc);
    // Both previews start over (click count 0, full circle, no band).
    void ResetCirclePreview();
    // The circle tool of the previous press (process-wide; the test support resets it).
    static std::string& PreviousCircleTool();
    // ---- The spline pen ("Bezier", "BezierFree"; CDrawPenTool.cpp) ---------------------
    // A press, the moves of its drag and its release drive the working curve
    // m_splineTemplate. The first release adds a copy of it ("create") that
    // stays m_pendingFigure; later releases give that figure the working
    // curve while it is still the last figure, else a new curve starts.
    bool PenToolDown(const std::string& name, CVector point);
    bool PenToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool PenToolUp(const std::string& name, CVector point, CDC* dc);
    // Ends the spline being drawn: false when the working curve held no
    // point. A curve of one click (four points or fewer) that is still the
    // newest "create" goes with its undo entry (ids are not reused);
    // otherwise the last figure, when it is a curve, ends its input.
    bool FinishCurve();
    // Whether a pen curve was added whose input is still open.
    bool IsCurveInProgress() const { return m_curveInProgress; }
    // The arc tool of the previous press (process-wide; the test support resets it).
    static std::string& PreviousArcTool();

    // ---- Surfaces (CDrawSurfaces.cpp) and their tools (CDrawSurfaceTools.cpp) ---------

    // Surfaces from the selected profiles, in selection order: lines and
    // rectangles as degree-1 profiles, copies of curves and circles;
    // surfaces and other figures are left out. "simplerevol" (and "revol")
    // turns each further profile about the first, "extrus2" sweeps each
    // profile but the last along the last, "extrus" extrudes each by length,
    // the other kinds make one surface of all. Each surface is tessellated
    // and added; several are one undo step. The grid caps close the last
    // ring for top and the first ring for bottom (a straight extrusion's far
    // end and its profile). Returns what the status bar says: empty when a
    // surface was added.
    std::string MakeSurface(const std::string& kind, float thickness, bool top, bool bottom, CDC* dc, int length);
    // Caps every selected surface (a curve or circle figure holding one, its
    // layer shown) by the grid method or by polygon triangulation: top closes
    // the first ring, bottom the last. One undo step; the number capped.
    int CapSelectedSurfaces(bool bottom, bool top, bool gridMethod);
    // Samples every selected surface of the curve class again at the counts
    // (-1 keeps one). -1, nothing changed, when the counts do not fit one of
    // them (below -1, or more than 2^24 vertices); else the number smoothed.
    int SmoothSelectedSurfaces(int u, int v, int w);
    // Adds a volume made from each selected surface of the curve class (the
    // surface stays); one undo step. The number added.
    int MakeVolume(CDC* dc);
    // A free-form deformer lattice of the kind ("2x2x2", "3x3x3", "4x4x4")
    // on every highlighted curve, circle and surface (their previous one
    // replaced); no undo step. The number that took one.
    int AttachDeformer(const std::string& kind);
    // The steps of "Box" and "Sphere" (a figure of size 100 at the press) and
    // "Plane" (a patch over the rectangle dragged, nothing for a click);
    // false for any other name.
    bool SurfaceToolDown(const std::string& name, CVector point, CDC* dc);
    bool SurfaceToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool SurfaceToolUp(const std::string& name, CVector point, CDC* dc, bool click);

    // The Select tool's press at a drawing point: the topmost selectable
    // figure the point hits wins (unselected figures are tested with their
    // handles suppressed; a press inside a picture's outline hits it). Ctrl
    // (MK_CONTROL) adds it; a press on a selected figure keeps the selection;
    // another hit selects only it; no hit empties the selection (Ctrl keeps
    // it) and starts the selection frame at the point. mode is unused.
    void select(unsigned keyFlags, int mode, CVector point, CDC* dc);
    // The drawing point under a screen point (logical units), snapped by
    // the engine while snapping is on; each coordinate narrowed to float.
    void ScreenToSnappedPoint(CPoint screen, float* x, float* y, float* z, CDC* dc);
    // Neither the figure nor its layer record hidden or locked.
    static bool IsSelectable(const CFigure* figure);
    // Whether the Select tool's press started a frame that is still open.
    bool IsFrameSelecting() const { return m_frameSelecting; }
    // The release of a frame: the selectable figures whose screen box lies
    // inside the frame join the selection.
    void EndFrameSelection(CVector point, CDC* dc);

    // Moves the selection by the drag from a to b (mode 0) or by one key step
    // (modes 1, 2, 11, 12, 21, 22); true when a figure moved. The first step
    // that moves something empties the redo side. A key step is an undo step
    // of its own: a "Memento" per figure, or one "move@n" from 200 figures on,
    // with the figures its waves moved. view is not used here.
    bool DragSelection(void* view, CDC* dc, CVector a, CVector b, int mode);
    // The end of a slow drag of several figures: their press snapshots make
    // way for one "move@n" entry of the whole drag. Nothing when the drag
    // moved nothing, handled a single figure, or the undo stack changed since
    // the press.
    void EndSelectionDrag();
    // Select's finishing of what other tools left open: while snapping is on
    // the snap engine is reset; selected curves end
    // their input and take the outline selection state; the selection is
    // repainted. Nothing on an empty drawing.
    void FinishPendingWork(CDC* dc);

    // ---- Selection services (edit/CDrawSelection.cpp) -------------------------------

    // The selected figures, and while a select-all is pending (m_selectAll)
    // every other selectable figure (neither it nor its layer hidden or locked).
    std::vector<CFigure*> GetEffectiveSelection() const;
    // Ends a pending select-all and raises the selection generation.
    void ClearSelectAll();
    // Every selected figure unmarked (its own frame again), the selection empty.
    void ClearSelection();
    // Figures that became hidden or locked leave the selection.
    void DropUnselectableFromSelection();
    // Replaces the selection by the given figures that stand among the first
    // m_figureCount, each once, in the given order: selected on their
    // outline, group-selected (one shared frame) when two or more are taken.
    // An empty list clears the selection. The device context may be null.
    void SelectFigures(const std::vector<CFigure*>& figures, CDC* dc);
    // Hides the transform handles of figures on shown layers, then adds the
    // figure (of the list, its layer neither hidden nor locked) to the
    // selection, selected on its outline (outline) or its vertices.
    void SelectFigure(CFigure* figure, CDC* dc, bool outline);
    // Without add the selection is emptied first; then SelectFigure.
    void SelectShape(CFigure* figure, CDC* dc, bool add);
    // Clears the figure's selected mark when it is not in the selection.
    void UnmarkIfNotSelected(CFigure* figure);

    // ---- Constraints added with the mouse (edit/CDrawConstraintPicks.cpp) -----------

    // One pick of a constraint gesture: the figure (held by pointer and
    // serial, so a figure deleted or undone between clicks drops out) and the
    // id of its picked mesh edge or vertex.
    struct HeldConstraintPick {
        CFigure* figure = nullptr;
        std::uint64_t serial = 0;
        int id = 0;
    };
    // The picks of one gesture and the selection generation they belong to.
    struct ConstraintPickList {
        std::vector<HeldConstraintPick> picks;
        std::uint64_t generation = ~std::uint64_t{0}; // none: the first click starts afresh
    };
    // One click of the edge constraints: kind -1 vector, 0 horizontal, 1
    // vertical, 2 perpendicular, 3 parallel, 4 colinear, 5 equal. The nearest
    // edge of the first figure of the effective selection that has one under
    // the point is picked; once the kind has its picks the constraint joins
    // the newest pick's figure (one "cadd" step) and the list empties. True
    // when this click made a constraint.
    bool PickSegmentConstraint(CVector point, int kind);
    // The same with vertices for the point constraint (two picks).
    bool PickPointConstraint(CVector point);
    // One click of the distance tool: a vertex of the effective selection
    // under the point joins the picks (the same vertex twice is ignored).
    // Returns how many picks are held; at 2 the present distance between them
    // goes to distance.
    int OnDistanceConstraintClick(CVector point, double* distance);
    // The distance constraint between the two picks (one "cadd" step); the
    // picks are emptied in every case.
    void ApplyDistanceConstraint(double distance);
    void ClearConstraintPicks();
    const ConstraintPickList& SegmentPicks() const { return m_segmentPicks; }
    const ConstraintPickList& PointPicks() const { return m_pointPicks; }
    const std::vector<HeldConstraintPick>& DistancePicks() const { return m_constraintPicks; }
    // Set while a constraint started from the side panel waits for its picks.
    std::uint8_t m_panelConstraintPending = 0;
    // The selection's bounds in drawing coordinates: from the outline points
    // (blocks descended) for up to 200 selected figures, from the stored
    // boxes above that; false, the outputs untouched, when nothing gave a
    // finite point.
    bool SelectionBounds(double& minX, double& minY, double& maxX, double& maxY);
    // Snapshots of the selected figures, in place of any taken before.
    void TakeSelectionSnapshot();
    // The snapshots of figures still listed that changed go on the undo side
    // as one step (the figure refreshed and its move announced first; the
    // redo side emptied when one went); the others are dropped. Then every
    // selected figure is refreshed.
    void CommitSelectionSnapshot();

    // ---- Properties of the selection (edit/CDrawSelectionProps.cpp) ------------------
    // Each works on the selected figures of the list and is one undo step: a
    // "Memento" of every figure it changes, taken together before the change
    // (the redo side is emptied). False, with nothing changed and no entry,
    // when nothing is selected or a value is refused (not finite).

    // The fill (with the context, which may be null; the figure becomes
    // filled) or the stroke colour (the filled mark stays).
    bool SetSelectionColour(CDC* dc, bool fill, COLORREF colour);
    // By-layer bits (bit 0 stroke, bit 1 fill) added (set) or removed; each
    // figure takes its layer's record from the list again first.
    bool SetSelectionColourFlags(int bits, bool set);
    // The stroke (which bit 0) and/or fill (bit 1) from a packed CMYK value;
    // without snapshot no undo entry is pushed.
    bool SetSelectionColours(unsigned which, std::uint32_t cmyk, bool snapshot);
    // Stroke and fill change places (the fill only for a filled figure).
    bool SwapSelectionColours(CDC* dc);
    // The pen width; a negative width is refused.
    bool SetSelectionLineWidth(int width);
    // "Transparency" with percent / 100, clamped to 0..1, to every figure.
    bool SetSelectionOpacity(double percent);
    // The fade's end opacity (percent / 100, clamped to 0..1) of every
    // selected figure that has a fade; true when one had.
    bool SetSelectionFadeTo(double percent);
    // The selected figures go to the layer of exactly that name (their
    // by-layer colours follow); false for an unknown name.
    bool MoveSelectionToLayer(const std::string& name);
    // The texture mode (menu index 0 to 4) of the selected figures that are
    // not texts and carry a texture; current gets the first one's mode (it
    // may be null). A mode of kTextureModeQuery only asks. False when no such
    // figure is selected (current untouched).
    static constexpr unsigned kTextureModeQuery = 0xFFFFFFFFu;
    bool SetTextureMode(unsigned mode, unsigned* current);
    // Whether the selected figures that are not texts tile their texture
    // (the first one's state in state, which may be null); with apply they
    // all take the other state. False when none is selected.
    bool ToggleTextureTiling(bool apply, bool* state);
    // The selected figures that are not texts take the texture (a picture
    // file's full path; empty takes the texture away), tiled when asked, as
    // one undo step. False when none is selected (edit/CDrawTextures.cpp).
    bool SetSelectionTexture(const std::string& name, CDC* dc, bool tile = false);
    // Every figure in texture mode Normal, Replace or Multiply loads its
    // texture again (the file may have changed). No undo entry.
    void RefreshFills(CDC* dc);
    // Every selected figure that is not a text observes the subject (a
    // dialog), once; null does nothing. No undo entry.
    void AttachSelectionToDialog(CSubject* subject);

    // ---- Single figures, layers and the whole list (edit/CDrawSelectionProps.cpp) ------

    // The figure takes its layer's record from the list (its current colour)
    // and follows the layer for the bits (bits & 3): one "Memento" entry.
    // False for a figure not in the drawing.
    bool SetFigureColorByLayer(CFigure* figure, int bits);
    // Hides or shows, locks or unlocks the figure with a "Memento" entry; a
    // hidden or locked figure leaves the selection. False for a figure not in
    // the drawing or already in that state.
    bool SetFigureHidden(CFigure* figure, bool hidden);
    bool SetFigureLocked(CFigure* figure, bool locked);
    // The colour of the layer of exactly that name; 0x0F0F0F for none.
    COLORREF GetLayerColour(const std::string& name) const;
    // The layer's colour (low 24 bits) and its nearest colour index; every
    // figure's copy of its layer's colour follows (by-layer colours change).
    // No undo entry. False for an unknown name.
    bool SetLayerColour(const std::string& name, COLORREF colour);
    // One layer "Normal" (order 0, active, shown, unlocked) in place of all,
    // current and given to every figure; the control (else the remembered
    // one) is filled again. No undo entry.
    void ResetLayers(LayerListControl* control);
    // Deletes the figure at the index with a "delete" entry (its constraints
    // kept), out of the selection first. False for an index outside the list.
    [[nodiscard]] bool DeleteFigureAt(int index);
    // Every line, rectangle, picture, circle, curve, text and block of the
    // list becomes a child of one new block, recorded as grouping is (a
    // "delete" per figure, the block's "create#n"), and the selection is
    // emptied. Null, with no entry, when no figure qualifies.
    CFigure* GroupAllFigures();

    // ---- Transforms without the mouse (edit/CDrawTransform.cpp) ------------------------
    // Values that are not finite change nothing. The commands that record an
    // undo step record one for the whole selection; the others record none
    // (their callers wrap them in TakeSelectionSnapshot and
    // CommitSelectionSnapshot). Transformed figures but dimensions ("CDim")
    // are regenerated.

    // Moves the selection by (dx, dy): one step. False with nothing selected
    // or both moves below 1e-9.
    bool MoveSelection(double dx, double dy);
    // Scales the selection about its bounds' lower-left corner so that the
    // bounds get the size: one step. False with nothing selected, a size not
    // above 0, or both factors within 1e-9 of 1 (a side of 1e-9 or less
    // keeps its factor 1).
    bool ResizeSelection(double width, double height);
    // Mirrors each selected figure with a box about its own box centre,
    // left-right (0) or top-bottom (1): one step.
    void FlipSelection(int direction);
    // Adds the vector to the last point and moves the figure, or with null
    // every selected figure, by it.
    void MoveSelectionBy(CFigure* figure, CVector vector);
    // Adds the vector to the last point and moves node (vertex parameter) of
    // the figure, or with null of the first selected one, by it.
    void MoveNodeBy(CFigure* figure, int node, CVector vector);
    // Turns (degrees) or scales the selection about the centre of its box.
    void RotateSelectionAboutCentre(float angle, short axis);
    void ScaleSelectionAboutCentre(float factor, short direction);
    // The figure's move with the point (0, 0, 0, 1) (automation "Move").
    void MoveShape(CFigure* figure, CDC* dc);
    // "moveto": the last point becomes the point, and the box centre of the
    // figure, or of every selected figure, lands on it.
    void MoveCenterTo(CFigure* figure, CVector point);
    // "movenodeto": the last point becomes the point, and the vertex of that
    // id of the figure (else the first selected) moves there; nothing else
    // is updated.
    void MoveNodeTo(CFigure* figure, int node, CVector point);
    // "rotate" and "scale": each selected figure about the centre (its
    // reference point from then on); axis 1 x, 2 y, else z; direction 1 x,
    // 2 y, 3 z, else all.
    void RotateSelection(float angle, short axis, CVector centre);
    void ScaleSelection(float factor, short direction, CVector centre);
    void SetLastPoint(const CVector& point);
    const CVector& GetLastPoint() const { return m_lastPoint; }
    // The list's last point becomes the sum of the one before it and itself
    // (w 1); nothing for fewer than two points.
    static void ResolveRelativePoint(std::vector<CVector>& points);

    // ---- Copies of the selection (edit/CDrawCopies.cpp) -------------------------------
    // The copies of one command join the list as "create" entries bound into
    // one undo step. Values that are not finite make nothing; none draws.

    // Every selected figure copied columns x rows x levels times along the
    // work plane's U, V and N, its own place left out. Nothing for rows and
    // columns both 1 or less; levels below 1 count as 1; the mode is not
    // used. False (nothing made) also when the copies would pass
    // kMaxArrayCopies.
    bool ArrayCopy(CDC* dc, int mode, int rows, int columns, double columnSpacing, double rowSpacing, int levels,
                   double levelSpacing);
    static constexpr long long kMaxArrayCopies = 1000000;
    // copies copies of every selected figure turned by angle, 2 angle, ...
    // (degrees) about its reference point, in the work plane; each level
    // repeated levelDistance further along its normal. A polar copy is turned
    // back about its own box centre: it travels round and keeps its
    // orientation. False when nothing was made.
    bool AngularArray(CDC* dc, double angle, int copies, int levels, double levelDistance, bool polar);
    // AngularArray about one centre: it becomes every selected figure's
    // reference point first. 0 layers make none.
    bool PolarCopy(CDC* dc, double angle, int count, int layers, int layerStep, bool polar, CVector centre);
    // Whether every selected figure turns about its own box centre, so that
    // copies keeping their orientation would all lie on their figure. False
    // with nothing selected.
    bool SelectionPivotsOnOwnCentres();
    // An offset copy of every selected figure at the distance; a circle, arc
    // or ellipse gets a concentric copy scaled about its centre.
    bool OffsetSelection(float distance);
    // On the first selected figure: cuts out the part between the points at
    // d1 and d2 from hit point 0 toward hit point 2 of its last hit; nothing
    // beyond their distance or with fewer than three hit points.
    void BreakSelectedCurve(float d1, float d2);
    // A cubic curve copy of every selected or highlighted figure on a shown
    // layer that is not already a curve (texts, pictures and dimensions have
    // none); the number made.
    int ConvertToSpline(CDC* dc);

    // ---- The click tools on an axis line (edit/CDrawCopies.cpp) -----------------------
    // The topmost selectable, unselected figure whose outline passes the
    // point; its hit points 0 and 2 are the axis. Null when none or when the
    // two points coincide.
    CFigure* PickAxisFigure(CVector point);
    enum class AxisCopy { Symmetric, MirrorCopy, MirrorInPlace, Slide };
    // The selection against the axis of the picked figure: a copy moved to
    // the other side (Symmetric), a mirrored copy (MirrorCopy), mirrored in
    // place keeping id, names, layer and style (MirrorInPlace), or set to
    // slide along the axis (Slide). False when nothing changed.
    bool CopyAcrossAxis(CFigure* axis, AxisCopy kind, CDC* dc);
    // The same against the axis through two points (a line of no figure).
    bool CopyAcrossPoints(CVector a, CVector b, AxisCopy kind, CDC* dc);

    // ---- The node tool (edit/CDrawNodeTool.cpp) ---------------------------------------
    // The selected figures show their nodes: selection state 0, each one's
    // grips listed in m_gripFigures.
    void BeginNodeEdit(CDC* dc);
    // A press of the node tool: a node of a selected figure under the point
    // is picked (true: the drag that follows moves it); else, without Shift
    // or Ctrl, a node of a figure not selected (the topmost, not a block):
    // that figure becomes the selection and its node is picked (true);
    // otherwise a plain Select press.
    bool NodeToolDown(unsigned keyFlags, CVector point, CDC* dc);
    // The topmost selectable figure, not a block and not selected, with a
    // node under the point; its pick marks stay as they were.
    CFigure* UnselectedFigureWithNodeAt(CVector point);
    // The figure's node that its vertex hit test just picked becomes the
    // node tool's drag; true.
    bool PickNodeOf(CFigure* figure);
    // The drag of a picked node (the first step snapshots its figure); and
    // whether a press picked one.
    void NodeToolMove(CDC* dc);
    bool IsNodeDragging() const;
    // The release: the node's figure is refreshed; after a plain press the
    // Select release runs and the selection shows its nodes.
    void NodeToolUp(CVector point, CDC* dc, bool click);
    // Whether the outline of the one selected figure passes the point (its
    // marks as they were).
    bool IsOnSelectedOutline(CVector point);
    // Binds every undo entry pushed since the count was taken into one step,
    // also when the newest entry is a group already (its count grows).
    void BindEntriesSince(std::size_t undoCount);

    // ---- Node edits, paste and handles (CDrawNodes.cpp) ---------------------------
    // The node edits work on a selection of exactly one figure that is not a
    // text (CloseCurve on every selected figure). Each edit that changes a
    // figure pushes its own "Memento" of it first; BreakCurve a "delete" of the
    // figure and a "create" per piece. None draws: the caller repaints.

    // Clones of the clipboard's figures, each moved so that its centre lands
    // on the point, added in order (one "create" each); the clipboard stays.
    void PasteAt(CDC* dc, CVector point);
    // CopySelectionToClipboard, then DeleteSelection.
    void CutSelection(CDC* dc);
    bool IsModified() const { return m_modified; }
    // Closes the outline of every selected line, rectangle, block or curve;
    // other classes are left alone. 1 when one was closed, else 0.
    int CloseCurve(CVector point, CDC* dc);
    // The same for the one figure of the list (automation "Close"), selected
    // or not: false when it is not listed or not of those classes.
    bool CloseShape(CFigure* figure);
    // The first click records the outline point nearest to the point on the
    // selected figure; a second one on the same figure cuts out the part
    // between the two and puts the pieces in its place (true). A click on
    // another figure, or after the first one's figure went, starts again.
    bool BreakCurve(CVector point);
    // Deletes the node under the point; true whether or not one was there.
    bool DeleteNode(CVector point, CDC* dc);
    // Inserts a node at the point; false within 10 pixels of a segment end of
    // a Bezier chain.
    bool AddNode(CVector point, CDC* dc);
    // The Rotate and Scale commands: the selected figures show their
    // transform handles; the press point becomes the last point.
    void ShowSelectionHandles(CDC* dc, CVector a, CVector b);
    // One mouse move while a handle is dragged: the undo record first (a move
    // record for a put-off press of many figures, else the press's
    // snapshots), then every selected figure's handle step, rotating (scale
    // false) or scaling.
    void TransformSelectionStep(CDC* dc, unsigned keyFlags, CVector a, CVector b, bool scale);
    // After a successful pick of the select tool: nothing to do.
    void OnSelectClicked(CDC* dc);

    // ---- Undo spill (CDrawSpill.cpp) ----------------------------------------------

    // Makes this the drawing the spill serves and starts the 250 ms timer
    // unless it runs; starting twice leaves one timer.
    void StartSpillTimer();
    // Starts it when some kind of undo entry holding clones (snapshots,
    // constraint values and edits, moves) has more than UndoSpill().keepInMemory.
    void StartSpillTimerWhenDue();
    // Stops the timer; the spill no longer serves this drawing.
    void StopSpillTimer();
    // One tick: unless a mouse button is down, spills the clones of the undo
    // entries beyond the newest UndoSpill().keepInMemory of each kind (their
    // partners with them), the oldest first, for about 30 ms; the timer stops
    // once no older clone is left in memory.
    void SpillMementos();

    // ---- Native drawing file (CDrawFile.cpp) ------------------------------------

    // Writes the whole drawing (version 2: header, figure table, camera,
    // figure records, layers, the tagged sections) at the writer's position,
    // which should be the start of an empty writer. False, with the writer
    // failed and an error naming the cause, for a figure whose class has no
    // type code or a file that would reach 2 GiB; what was written must then
    // be dropped. Sets m_fileVersion to 2 and changes nothing else.
    // With a sink, file takes only the header and figure table (written to
    // the sink's start at the end, once the records' offsets are known) and
    // the rest leaves for the sink in large blocks as it is made.
    bool WriteDrawing(CDC* dc, ByteWriter& file, ByteSink* sink = nullptr);
    // Reads one drawing from the reader's position into this drawing, which
    // must hold no figures. On success each figure gets a "create" entry, its
    // running name and the counters, and the layers, camera, page settings and
    // view state are the file's. On failure the reader holds the error ("is
    // not an OrvoCAD drawing", "was made by a newer OrvoCAD", "unknown figure
    // type N", "could not be read") and the drawing and the process-wide
    // state are exactly as before.
    bool ReadDrawing(CDC* dc, ByteReader& file);
    // The older layout: camera before the table, no type codes in the table,
    // nothing after the layer list. Same checks and all-or-nothing rule; a
    // failed read shows "Error Opening File". A curve record that fails is
    // dropped and reading resumes at the next table offset.
    bool WriteOlderDrawing(CDC* dc, ByteWriter& file);
    bool ReadOlderDrawing(CDC* dc, ByteReader& file);
    // The "1KTS" section of the figures' stroke recipes.
    void WriteStrokeSection(ByteWriter& file) const;
    void ReadStrokeSection(ByteReader& file);

    // ---- Block libraries (file/CDrawLibrary.cpp, file/CDrawLibraryTree.cpp) ------

    // Reads every item of the library file at path, in table order, and
    // appends them to items; false, items unchanged, with one of the
    // fragments "could not be opened", "was made by a newer OrvoCAD", "is not
    // an OrvoCAD drawing" or "could not be read" in message. The drawing's
    // file version is the library's while it is read.
    bool LoadLibrary(CDC* dc, const std::string& path, std::vector<std::unique_ptr<CFigure>>& items,
                     std::string& message);
    // The same for the bytes of a library file.
    bool LoadLibraryBytes(CDC* dc, const std::vector<std::uint8_t>& bytes,
                          std::vector<std::unique_ptr<CFigure>>& items, std::string& message);
    // Writes a library file of the items (not owned): the native drawing file
    // with the items standing in for the figure list while it is written.
    bool WriteLibrary(CDC* dc, ByteWriter& file, const std::vector<CFigure*>& items);
    // One item of the selected figures, in list order, under the name: a copy
    // of a single figure, else a block of copies. Null with nothing selected.
    std::unique_ptr<CFigure> MakeLibraryItem(const std::string& name);
    // Adds the items to the library of the name and writes it into the user
    // folder (created when missing); an item replaces the one of its name
    // (without case), unnamed ones become "Item n". The file is replaced
    // whole or not at all; a library that exists but cannot be read is never
    // written. False with a sentence in message. path gets the file written.
    bool SaveLibrary(CDC* dc, const std::string& name, std::vector<std::unique_ptr<CFigure>> items,
                     std::string& path, std::string& message);
    // The mark of the drawing as it is now, and the roll back to it: the
    // figures added since are taken out and handed over (in list order);
    // counters, names, undo, redo, layers and selection are the mark's again.
    DrawingMark TakeMark() const;
    std::vector<std::unique_ptr<CFigure>> FiguresSinceMark(const DrawingMark& mark);

    // The library tree (not owned): emptied and given the three roots, then
    // remembered; ForgetLibraryTree drops it before it goes.
    void FillLibraryTree(LibraryTreeControl* tree);
    void ForgetLibraryTree(const LibraryTreeControl* tree);
    LibraryTreeControl* LibraryTree() const { return m_libraryTree; }
    // A node under "Local Blocks" for the library file at path, with an item
    // per entry of its table (a damaged table ends the items at its first bad
    // entry). Nothing without a tree or "Local Blocks" root.
    void AddLibraryFileToTree(const std::string& path);
    // A node for a DXF library just read, listing the blocks of the memory
    // list from firstBlock on (those that file defined).
    void AddDxfLibraryToTree(const std::string& path, std::size_t firstBlock);
    // An item for the block name under "In Memory Blocks"; nothing without a tree.
    void ListMemoryBlock(const std::string& name);
    // Replaces the node of the library at path (matched without case) by a
    // fresh one read from the file.
    void RefreshLocalBlocks(const std::string& path);
    // Inserts the item of the library at the point: every memory block of
    // that name, then (unless the library is "In Memory Blocks") the first
    // entry of that name in the library's file. Each becomes a selected new
    // figure with its box centred on the point and a "create" entry; the
    // selection before stays. While the capture slot is set, the first figure
    // goes there instead and nothing else happens. Gives the figures made.
    // With a cache the library's file is read into it once and taken from it
    // while the cache names the same library.
    int InsertBlock(CDC* dc, const std::string& library, const std::string& item, CVector point,
                    LibraryFileCache* cache = nullptr);
    // A block of a DXF file's definitions: the memory block of that name,
    // given the layer, id and base point, or a new one appended to the memory
    // list (with an item under "In Memory Blocks" when there is a tree).
    CLibS* DefineBlock(const std::string& name, const std::string& layer, const std::string& id,
                       const CVector& position);
    // Gives a memory block its layer (the drawing's record of that name, else
    // the current layer's under that name), id and base point.
    void SetBlockDefinition(CLibS& block, const std::string& layer, const std::string& id, const CVector& position);
    // What InsertBlock would insert first, at the origin, without adding it;
    // null when nothing matched.
    std::unique_ptr<CFigure> MakeBlockFigure(CDC* dc, const std::string& library, const std::string& item,
                                             LibraryFileCache* cache = nullptr);

    // ---- The classic library bar's commands (file/ClassicLibrary.cpp) ------------
    // Both edit a library file of the older layout named after a tree node, in
    // the program's folder. False with a sentence in message when a file was
    // refused or could not be written; true otherwise, also when there was
    // nothing to do.
    // Adds each highlighted block (list order) to the file of the selected
    // library node, with an item under it; the view takes the file's view.
    bool ClassicLibraryAdd(LibraryTreeControl* tree, CDC* dc, std::string& message);
    // Removes the first block record named as the selected item from its
    // library node's file, and the item.
    bool ClassicLibraryDelete(LibraryTreeControl* tree, CDC* dc, std::string& message);

    // ---- Merging a native drawing (file/CDrawFile.cpp) ----------------------------
    // Appends the figures of the native drawing stream at the reader's
    // position as new figures (running numbers, names, a "create" entry
    // each); the file's current layer name and layer list replace the
    // drawing's, its camera is skipped. All or nothing: false, with the
    // reader's error and the drawing as it was, for a file that fails.
    bool PlaceImportedFigures(CDC* dc, ByteReader& file);

    // ---- Members --------------------------------------------------------------
    // In the order of construction; their meaning is the drawing's own.

    bool m_crosshairShown = false;
    bool m_toolStarted = false;
    bool m_dirty = true;
    CLine* m_toolLine = nullptr;   // polyline being extended by the "Line" tool (in the list)
    CQLine* m_toolQLine = nullptr; // orthogonal line being extended (in the list)
    std::string m_toolVariant = "stricte"; // the rectangle tool's variant: "stricte" or "free"
    std::string m_toolPress;               // the drawing tool whose press awaits its release
    CLine::InputSnapshot m_toolPressInput; // its working figure before the press
    bool m_selectAll = false;
    CFigure* m_startAnchor = nullptr;
    CFigure* m_endAnchor = nullptr;
    std::int32_t m_startAnchorNode = -1;
    std::int32_t m_endAnchorNode = -1;
    CFigure* m_pickedFigure = nullptr;
    CFigure* m_pickedFigure2 = nullptr;
    CFigure* m_pickedFigure3 = nullptr;
    CVector m_toolPoints[4];
    CFigure* m_pendingFigure = nullptr;
    // The dimension tools' state: the figure under construction, the tool
    // that made it, whether it is placed after its build, the angular
    // click count, and the figures and outline vertices its ends snapped to.
    CFigure* m_dimFigure = nullptr;
    std::string m_dimTool;
    bool m_dimPlacing = false;
    int m_dimClicks = 0;
    static constexpr int kDimAngleWaitsForWedge = 3;
    CFigure* m_dimSnapFigure[2] = {nullptr, nullptr};
    std::uint64_t m_dimSnapSerial[2] = {0, 0};
    int m_dimSnapNode[2] = {-1, -1};
    std::vector<CVector> m_dimPickRecord[2];
    CFigure* m_dimPickFigure[2] = {nullptr, nullptr};
    std::uint64_t m_dimPickSerial[2] = {0, 0};
    CVector m_dimCircleCentre;
    bool m_showAxes = true;
    bool m_showPorts = false;
    CFigure* m_portFigure = nullptr;
    float m_portParam = -2.0f; // below -1.5: no port
    bool m_hoverOn = false;
    CFigure* m_hoverFigure = nullptr;
    bool m_connectorStarted = false;
    std::int32_t m_dragPortIndex = -1;
    CFigure* m_dragConnector = nullptr;
    CFigure* m_connectorEnds[2] = {nullptr, nullptr};
    float m_connectorParams[2] = {-1.0f, -1.0f};
    CVector m_connectorPoints[2];
    int m_connectorKind = 0;          // routing of the connector being placed (0 straight, 1 elbow)
    CVector m_connectorCursor;        // the cursor while it is placed
    CFigure* m_hoverShape = nullptr;  // the shape whose ports the tool shows
    int m_dragConnectorEnd = -1;      // the end being dragged (0 start, 1 end)
    std::unique_ptr<CMemento> m_dragConnectorMemento; // the connector before the end drag
    CFigure** m_insertResult = nullptr; // where InsertBlock stores the block it inserted
    bool m_view3D = false;
    std::int32_t m_fileVersion = 0;
    bool m_dragged = false;
    DragCache m_dragCache;
    bool m_moveActive = false;
    std::unordered_map<CFigure*, int>
        m_moveFigureIndex; // index of each figure in the move record being built
    std::int32_t m_nextMoveNumber = 1;
    MoveRecord m_moveStart; // the move record being built
    std::unique_ptr<PartnerRecording> m_moveRecording; // its partners, taken as the waves reach them
    bool m_snapshotTaken = false;
    std::uintptr_t m_spillTimer = 0;
    bool m_clippedRender = false;
    bool m_deferTextLayout = false;
    std::vector<CFigure*> m_pendingTextLayout; // texts whose layout is still to be computed
    // The texts of m_pendingTextLayout, each with its serial when queued: a text
    // is queued once and touched only while it is still that figure.
    std::unordered_map<CFigure*, std::uint64_t> m_textFillQueue;
    std::int32_t m_deferredCount = 0;
    bool m_unitOption = false; // "Fit To Screen" of the paper settings dialog
    PrintSettings m_pageSetup; // page and print settings; its show-page flag shows the page frame
    CRectangle m_workRect; // working rectangle of the zoom and extent computations
    CAABB m_drawnBox;
    CAABB m_prevSelectionBox;
    CAABB m_viewBox;
    CCAM m_camera;
    CFigure* m_activeText = nullptr;
    // The text the Text tool is dragging out, owned until its release adds it.
    std::unique_ptr<CFigure> m_textDraft;
    LayerListControl* m_layerList = nullptr; // refilled after undo and redo; not owned
    double m_zoomFactor = 0.5;
    float m_initialScale = 0.0f;
    LayerRecord m_currentLayer;
    std::vector<std::string> m_figureNames;
    std::int32_t m_nameCounter = 0; // never goes down
    std::vector<CFigure*> m_gripFigures;
    std::int32_t m_gripFigureCount = 0;
    CFigure* m_toolFigure = nullptr;
    bool m_rubberBand = false;
    bool m_lastHit = false;
    bool m_modified = false; // set by every undo entry (but a press's snapshots), Undo and Redo
    bool m_toolPreviewStarted = false;
    CPoint m_crosshairPoint;
    std::int32_t m_figureCount = 0; // always the size of m_figures
    std::int32_t m_createdCount = 0;
    CRectangle m_toolRect; // working figures of the rectangle tools
    CRectangle m_toolRect2;
    CRectangle m_pageFrame; // its two corners give the page box in logical units
    CImage m_toolImage;     // preview of the "Image" tool
    CLine m_toolPolyline;   // preview of the line tools; the mirror axis of the mirror command
    CLibS m_toolBlock;      // working block of the tool controller
    CQLine m_toolQLine1;    // working orthogonal lines
    CQLine m_toolQLine2;
    // The working curve of the spline pen (owned; Clear makes a new one).
    std::unique_ptr<CBezier> m_splineTemplate = std::make_unique<CBezier>();
    bool m_curveInProgress = false; // the pen added a figure whose input is still open
    CCercle m_toolCircle;       // preview of the four circle and ellipse tools
    CCercle m_toolArc;          // preview of the four arc tools
    bool m_toolPreview = false; // whether the last preview left a curve a release may add
    CMouse m_mouse;
    std::vector<LayerRecord> m_layers; // index 0 is the front layer
    std::vector<DxfTextStyle> m_textStyles;
    FigureList m_figures;
    std::vector<CFigure*> m_selection;                  // not owned
    std::vector<CLibS*> m_dxfBlocks;                    // the block records of the DXF file being read; into m_memoryBlocks
    CLibS* m_dxfBlock = nullptr;                        // the block a DXF file's entities move into; not owned
    std::vector<std::unique_ptr<CFigure>> m_dxfBlockChildren; // moved out of the list, joining m_dxfBlock at the next block step
    std::unordered_map<const CLibS*, CVector> m_dxfBlockBases; // the base points of blocks read from DXF
    struct DxfPendingInsert {
        CLibS* owner; // the block the insert was read in
        std::string name;
        float rotation;
        CVector scale, insertion, spacing;
        int columns, rows;
    };
    std::vector<DxfPendingInsert> m_dxfPendingInserts; // inserts of blocks defined after them
    // Where the copies the last insert placed stand from its first, in the
    // order they were placed (an attribute's text follows them).
    std::vector<CVector> m_dxfCellOffsets;
    // The copies of the block an insert places (what InsertDxfBlock answers
    // when below 0), nested that many levels below the drawing.
    int MakeDxfCopies(CLibS* block, float rotationDegrees, CVector scale, CVector insertionPoint, int columns,
                      int rows, CVector spacing, int nesting, std::vector<std::unique_ptr<CFigure>>& copies);
    std::size_t m_dxfCopyBudget = 0;                    // figures the running load's inserts may still copy
    std::size_t m_dxfCopyLimit = kMostDxfCopiedFigures; // the budget each load starts with
    std::vector<std::unique_ptr<CLibS>> m_memoryBlocks; // held in memory ("In Memory Blocks")
    std::vector<std::unique_ptr<CFigure>> m_clipboard;
    std::vector<std::unique_ptr<CMemento>> m_undoMementos; // newest last
    std::vector<std::unique_ptr<CMemento>> m_redoMementos;
    std::vector<ConstraintValueRecord> m_undoConstraintValues;
    std::vector<ConstraintValueRecord> m_redoConstraintValues;
    std::vector<ConstraintEditRecord> m_undoConstraintEdits;
    std::vector<ConstraintEditRecord> m_redoConstraintEdits;
    std::vector<std::string> m_undoNames; // newest last
    std::vector<std::string> m_redoNames;
    std::map<std::int32_t, MoveRecord> m_moveRecords; // by move number
    std::vector<std::unique_ptr<CMemento>> m_cameraUndoMementos;
    std::vector<std::unique_ptr<CMemento>> m_cameraRedoMementos;
    std::vector<std::string> m_cameraUndoNames;
    std::vector<std::string> m_cameraRedoNames;
    // The drawing's undo depth when each camera step was pushed.
    std::vector<std::size_t> m_cameraUndoDepths;
    CVector m_nearestPoint;
    CVector m_lastPoint;
    std::int32_t m_toolClicks = 0;
    std::int32_t m_loopIndex = 0;
    std::int32_t m_textLoopIndex = 0;
    std::int32_t m_libraryLoopIndex = 0;
    LayerListControl* m_layerListCtrl = nullptr; // updated by layer definitions and deletions; not owned
    CLibS* m_libraryBlock = nullptr;             // block chosen in the library tree; not owned
    LibraryTreeControl* m_libraryTree = nullptr; // the library bar's tree; not owned
    // The Select tool's gesture: the screen frame (a screen rectangle) and
    // where it runs, and the press snapshots a slow drag may replace.
    CRectangle m_selectFrame;
    bool m_frameSelecting = false;
    CVector m_frameStart;
    CVector m_frameEnd;
    std::size_t m_pressUndoBase = 0;   // undo names before the press snapshots
    bool m_dragMoved = false;          // a drag step of this press moved something
    CVector m_dragTotal{0, 0, 0, 0};   // the sum of this press's drag steps
    // The figure a first break click armed (with its serial), and the points
    // clicked on it so far.
    CFigure* m_breakFigure = nullptr;
    std::uint64_t m_breakSerial = 0;
    // The Fillet and Chamfer tools' first pick: the line and its hit record.
    CFigure* m_cornerPick = nullptr;
    std::uint64_t m_cornerPickSerial = 0;
    std::vector<CVector> m_cornerPickRecord;
    // The corner of the two lines at their hit records, at the class-wide
    // radius or length: the lines' snapshots and the new figure, bound.
    bool MakeCorner(bool fillet, CFigure* a, const std::vector<CVector>& recordA, CFigure* b,
                    const std::vector<CVector>& recordB);
    std::string FilletOrChamferCall(bool fillet, CFigure* a, float t1, CFigure* b, float t2, float value);
    // The snapshot entries pushed since the count put back and dropped.
    void TakeBackEntriesSince(std::size_t undoCount);
    // The topmost selectable, unselected figure whose outline passes the
    // point (or, with insideFilled, a filled one holding it).
    CFigure* CutTargetAt(const CVector& point, bool insideFilled);
    // CopyAcrossAxis on an axis figure with its hit points set, listed or not.
    bool CopyAcrossAxisLine(CFigure* axis, AxisCopy kind, CDC* dc);
    std::vector<CVector> m_breakPoints;
    // The figure whose node the node tool's press picked (with its serial),
    // and whether its drag has taken the figure's undo snapshot yet.
    CFigure* m_nodeFigure = nullptr;
    std::uint64_t m_nodeSerial = 0;
    bool m_nodeMoved = false;
    CSnap m_snap;          // the drawing's snap engine
    CVector m_snapScratch; // direction out of the centre and on-object queries

private:
    // A shown figure of the running snap pass with its box (stored, or as its
    // refresh left it).
    struct SnapPassEntry {
        CFigure* figure;
        double min[3];
        double max[3];
        bool refreshed;
    };
    int m_snapPassDepth = 0;
    bool m_snapPassBuilt = false;
    std::vector<SnapPassEntry> m_snapPass;
    // The entries that can be candidates while the point stays within a
    // slack of where the pass first looked (snaps move it only a little).
    std::vector<std::size_t> m_snapNear;
    CVector m_snapNearCentre;
    // The last candidate walk of the pass: its point and its answer.
    bool m_snapCandidatesValid = false;
    CVector m_snapCandidatesPoint;
    std::vector<CFigure*> m_snapCandidates;
    // The shown figures whose box, grown by 100, holds the point. Outside a
    // pass every shown figure is refreshed first; within one, those whose
    // stored box holds the point, once each.
    std::vector<CFigure*> SnapCandidates(const CVector& point);
    void BuildSnapPass(const CVector& point);
    // The entries to walk for the point: the near ones, or all of them.
    template <typename Visit> void ForSnapEntries(const CVector& point, double reach, Visit visit);
    bool IsSnapShown(const CFigure* figure) const;
    bool SnapByKind(CVector& point, CVector& direction, CDC* dc, const char* kind);

private:
    std::unique_ptr<RepeatingTimer> m_spillTimerObject; // the spill timer, once started
    // The snapshots TakeSelectionSnapshot took, for CommitSelectionSnapshot.
    std::vector<std::unique_ptr<CMemento>> m_selectionSnapshots;
    // The given figures that stand among the first m_figureCount, each once,
    // in the given order.
    std::vector<CFigure*> ListedFigures(const std::vector<CFigure*>& figures) const;
    // Closes one figure of the close-curve classes after its "Memento".
    bool CloseOne(CFigure* figure, CVector point);
    // One undo step of a change of the (listed) figures: a pending move
    // ends, a "Memento" of each is pushed (bound together, recording their
    // partners) and the redo side is emptied. Gives the figures back.
    std::vector<CFigure*> BeginSelectionEdit(std::vector<CFigure*> figures);
    // Ends the step's partner recording and asks for a full repaint.
    void EndSelectionEdit();
    // The figure leaves the selection, unmarked (its own frame again).
    void DropFromSelection(CFigure* figure);
    // Hidden or locked: the mark set or cleared with a "Memento" entry; a
    // figure marked on leaves the selection.
    bool SetFigureMark(CFigure* figure, bool on, bool (CFigure::*is)() const, void (CFigure::*set)(bool));
    // The centre of the union of the selected figures' boxes; false without one.
    bool SelectionCentre(CVector& centre);
    // Each selected figure of the list with the centre as its reference
    // point, transformed, then regenerated (but dimensions) and refreshed.
    void TransformSelectionAbout(CVector centre, const std::function<void(CFigure*)>& transform);
    // Each figure regenerated (but dimensions), refreshed, its move announced.
    void RegenerateTransformed(const std::vector<CFigure*>& figures);
    // One display pass; pass counts the repeats for the performance log.
    void DisplayPass(CDC* bufferDC, int pass);
    // The display's copy of the figures' boxes, parallel to m_figures, so that
    // the cull walks one compact array instead of the scattered figures: each
    // box's x and y ranges in floats rounded outwards, so that a copy never
    // misses the window where its box meets it. The copies hold while the
    // list is unchanged (its revision) and no figure's box changed since they
    // were taken (FigureBox::Edits()); else the pass takes them again. A box
    // the pass may not draw (empty or not finite) is kept with minX above maxX.
    // The grid over the copies is built on the first front-view pass that
    // finds them still holding, and cleared whenever they are taken again.
    std::vector<CullEntry> m_cullEntries;
    CullGrid m_cullGrid;
    // The pass's working lists, kept between passes so that a pass over a
    // large drawing does not fault fresh pages in: the indices whose copies
    // meet the window, and the figures that show with their paint rank
    // (then sorted by it).
    struct ShownFigure {
        CFigure* figure;
        std::int32_t rank;
        // Found by the parallel cull to go to the tiles as it is: drawable,
        // built, no plain text, painted off the user-interface thread.
        bool tileReady = false;
    };
    std::vector<std::uint32_t> m_passMeeting;
    // Per figure of the list, the layer-list slot its layer had when last
    // looked up (-1: none); a guess, checked by name before use.
    std::vector<std::int32_t> m_cullLayerHints;
    std::vector<ShownFigure> m_passShown;
    std::vector<ShownFigure> m_passSorted;
    std::uint64_t m_cullEdits = 0;
    std::uint64_t m_cullListRevision = 0;
    // VisibleFiguresBox's copy of the figures' boxes that are neither empty
    // nor infinite, with their places in the list, held like the cull's
    // copies (the list's revision, FigureBox::Edits()): turning between the
    // corner views of a large drawing then walks one compact array instead
    // of the scattered figures.
    struct ViewBoxEntry {
        double min[3];
        double max[3];
        std::uint32_t index;
    };
    mutable std::vector<ViewBoxEntry> m_viewBoxes;
    mutable std::uint64_t m_viewBoxEdits = 0;
    mutable std::uint64_t m_viewBoxListRevision = 0;
    mutable bool m_viewBoxesTaken = false;
    static CullEntry CullEntryOf(CFigure* figure);
    // The union of the stored boxes of the figures on the shown layers of the
    // layer list (a figure on no listed layer does not count).
    CAABB BoxOfShownLayers();
    void PushUndoEntry(std::unique_ptr<CMemento> memento, std::string name);
    // AddOwnedFigure, then the centre published and, given one, the last point.
    CFigure* AddCreatedFigure(std::unique_ptr<CFigure> figure, const CVector* lastPoint);
    // The first selected text (and whether it is edited), else the first
    // text being edited; null with neither.
    CTextCad* FontTarget(bool* editing);
    // The Text tool: the press starts a text's frame, moves drag its far
    // corner, the release adds the text and draws it once (which opens it
    // for typing). False for another tool's name.
    bool TextToolDown(const std::string& name, CVector point);
    bool TextToolMove(const std::string& name, bool band, CDC* dc, CVector point);
    bool TextToolUp(const std::string& name, CVector point, CDC* dc, bool click);
    CFigure* HighlightedText();
    // Replaces the listed figures by the block holding clones of them, in the
    // order given: a "delete" entry each, then the block's "create#k".
    CFigure* GroupIntoBlock(const std::vector<CFigure*>& figures, std::unique_ptr<CLibS> block);
    // One entry of Undo or Redo; the answer is the count of further entries
    // its group takes (0 for none), and for Undo whether the entry changed
    // anything (a snapshot of an unchanged or gone figure, a record of a gone
    // constraint do not).
    struct UndoOutcome {
        int group = 0;
        bool changed = false;
    };
    UndoOutcome UndoEntry(bool recordRedo);
    int RedoEntry();
    // Deletes the figure at the index (after ForgetFigure), without an undo entry.
    void DestroyFigureAt(int index);
    // Appends a figure rebuilt from a "delete" snapshot; the snapshots and move
    // records of the deleted figure name the new one. Null when none could be made.
    CFigure* RestoreDeleted(const CMemento& memento);
    // The three snapshot entries both directions share. Each consumes the
    // popped snapshot and records its reversal on the given side (none for
    // null names): "create" removes the figure it names (else the last one),
    // "delete" brings the figure back, "replace" puts the old object back.
    using MementoStack = std::vector<std::unique_ptr<CMemento>>;
    void ReverseCreate(const CMemento* memento, MementoStack* mementos, std::vector<std::string>* names);
    void ReverseDelete(CMemento* memento, MementoStack* mementos, std::vector<std::string>* names);
    void ReverseReplace(CMemento* memento, MementoStack* mementos, std::vector<std::string>* names);
    // Deleted figures brought back during one Undo or Redo, by the old
    // serial (never reused): the old pointer and the new figure. FlushRevived lets every
    // snapshot and move record that names an old figure name the new one, in
    // one pass however many came back.
    using RevivedMap = std::unordered_map<std::uint64_t, std::pair<const CFigure*, CFigure*>>;
    RevivedMap m_revived;
    void FlushRevived();
    // Every remembered figure (snapshots, their kept constraints, constraint
    // records, move records) that the map names by serial and old pointer
    // names the new figure instead.
    void RetargetRemembered(const RevivedMap& map);
    // A "delete" entry for the figure about to be deleted, its constraints kept.
    void PushDeleteEntry(CFigure* figure);
    // The same with the figure as it was before a change (its clone).
    void PushDeleteEntry(CFigure* figure, std::unique_ptr<CFigure> before);
    // PushDeleteEntry, then DestroyFigureAt, for the figure at the index. A
    // plain line hands its geometry to the entry's copy (the copy has what a
    // clone would have) instead of having it copied and then destroyed.
    void DeleteFigureWithEntry(int index);
    // DeleteFigureWithEntry in two halves, for deletions whose copies take
    // their geometry on other threads: the plain line's copy without its
    // geometry (null for any other figure, whose entry clones it), which
    // CFigure::TakeGeometry completes; then the entry with that copy (null
    // where taking failed) and the figure's end.
    static std::unique_ptr<CFigure> DeletedLineCopy(const CFigure& figure);
    void DeleteFigureWithCopy(int index, std::unique_ptr<CFigure> copy);
    // Puts the recorded value back (restoring figure B's snapshot) and, given
    // a side, records the present value there. The record's snapshot is
    // consumed; false when no figure holds the constraint any more.
    bool ReverseConstraintValue(const ConstraintValueRecord& record, std::vector<ConstraintValueRecord>* records,
                                std::vector<std::string>* names);
    // "cadd" and "cdel" in either direction; false when the entry's figures
    // or constraint are gone (consumed without effect). With a side given
    // (the names not null) the reversal is recorded there.
    bool ReverseConstraintAdd(ConstraintEditRecord record, bool undo, std::vector<ConstraintEditRecord>* records,
                              std::vector<std::string>* names);
    bool ReverseConstraintDelete(ConstraintEditRecord record, bool undo, std::vector<ConstraintEditRecord>* records,
                                 std::vector<std::string>* names);
    bool IsListed(const CFigure* figure, std::uint64_t serial) const;
    // The picks whose figures are still in the list (the others drop out).
    void DropGonePicks(std::vector<HeldConstraintPick>& picks) const;
    // One click of a constraint gesture on the list: false when the click
    // picked nothing.
    bool TakeConstraintPick(ConstraintPickList& list, const CVector& point, bool vertex);
    ConstraintPickList m_segmentPicks;
    ConstraintPickList m_pointPicks;
    std::vector<HeldConstraintPick> m_constraintPicks;
    // Snapshots of the live figures of the recorded ones, as they are now.
    static PartnerSnapshots SnapshotsNow(const PartnerSnapshots& recorded);
    // Opens the partner recording of the newest entry, a "Memento" of the
    // edited figures.
    void StartMementoRecording(const std::vector<CFigure*>& edited);
    CMemento* m_recordingMemento = nullptr; // the entry whose partner recording is open; not owned
    // Reverses one "Memento" entry of a listed figure onto the given side
    // (none when null): the figure and its partners back as recorded.
    void ReverseMemento(std::unique_ptr<CMemento> memento, MementoStack* mementos, std::vector<std::string>* names);
    // After an undo or redo step's wave: the recorded figures go back to
    // their snapshots and the others the wave moved to what they were before
    // it (`before`), but those the step moves itself (`own`); `before` then
    // keeps only the figures the step changed, the partners of the reverse
    // entry.
    void RestorePartners(const PartnerSnapshots& recorded, PartnerSnapshots& before,
                         const std::vector<CFigure*>& own = {});
    // The record's constraint as a figure of the list holds it now: the
    // recorded one, of its serial, else the one of its serial in the owner's
    // list (made again after the owner came back); null when there is none.
    CConstraint* FindRecorded(const ConstraintEditRecord& record) const;
    // Erases the move records that "move@" entries of the names refer to.
    void DropMoveRecordsOf(const std::vector<std::string>& names);
    int FindLayer(const std::string& name) const;
    int FindLayerNoCase(const std::string& name) const;
    std::int32_t NextLayerOrder() const;
    // Gives the drawing's record of the layer to every figure on that layer.
    void ReapplyLayer(const LayerRecord& layer);
    void SetLayerLocked(LayerListControl* control, const std::string& name, bool locked);
    void MarkLayerRows(LayerListControl* control, const std::string& name, int image);
};

// The process-wide selection generation, raised whenever a pending
// select-all ends (ClearSelectAll).
std::uint64_t& SelectionGeneration();

// The outline point lists of a figure, a block's taken from its children
// (depth + 1 each, while depth is below 9); a block whose children give none,
// and any other figure, gives its own. Empty for null and from depth 9 on.
OutlinePolylines CollectBlockLeaves(const CFigure* figure, int depth);

// Sets the figure's stroke to follow its layer (by-layer flag bit 0 added to
// those it has). Blocks and dimensions are left alone; null does nothing.
// Tests: the next result of CDraw::CombineSelection fails to build, as it
// does when memory runs out.
void FailNextCombinedShapeBuild();
void MarkStrokeByLayer(CFigure* figure);

// Whether the figure is among the first count entries of the list; false for null.
bool FigureListContains(const std::vector<CFigure*>& figures, int count, const CFigure* figure);
// The same for a remembered figure: the entry must also be the figure of that
// serial, so a new figure at a freed address is not taken for the old one.
bool FigureListContains(const std::vector<CFigure*>& figures, int count, const CFigure* figure,
                        std::uint64_t serial);

// Taken with the figure count at the start of the tool controller's button-up
// step; at its end, a count that changed marks the drawing dirty.
class FigureCountGuard {
public:
    explicit FigureCountGuard(CDraw* drawing);
    ~FigureCountGuard();
    FigureCountGuard(const FigureCountGuard&) = delete;
    FigureCountGuard& operator=(const FigureCountGuard&) = delete;

private:
    CDraw* m_drawing;
    std::int32_t m_count;
};
