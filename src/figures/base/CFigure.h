#pragma once
// The base of every drawing figure: lines, rectangles, polylines, images,
// text, blocks, dimensions, curves, circles, the camera and the deformer.
//
// A figure is an observer (it hears "move" and "Transparency") and a subject
// (figures linked to it by constraints observe it). It owns its mesh, its
// outline and point lists, its stroke recipe and the constraints in its
// constraint list. It shares, without owning: its clip figures (figures of the
// drawing), the custom dash array and the fill image. Its fill pixels belong
// to the process-wide pool (FillPixelPool.h), counted by reference.
//
// Every figure in existence is in the live figure table (LiveFigureCount, IsLive). Every
// figure also has a serial number that no other figure ever gets (GetSerial):
// records that remember a figure outside the drawing compare pointer and
// serial, so a new figure at a freed address is never taken for the old one.
//
// The virtual operations keep one fixed order in every figure class (the
// "slots", numbered from 0). Operations are added at their slot; the comments
// name the slots that other source files of the figure class define.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "figures/base/FigureBox.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/outlines/FillPixelPool.h"
#include "geometry/CAABB.h"
#include "geometry/CObserver.h"
#include "geometry/CRay.h"
#include "geometry/CSubject.h"
#include "geometry/CVector.h"
#include "geometry/attributes/FigureAttributes.h"
#include "geometry/images/CImageFile.h"
#include "geometry/strokes/StrokeRecipe.h"
#include "mesh/CMesh.h"
#include "mesh/NotedGeometry.h"
#include "platform/gdi/gdi_types.h"
#include "platform/render_types.h"

class ByteReader;
class ByteWriter;
class CConstraint;
class CDC;
class CVertex;
class DxfWriter;
struct CharFormat;

namespace vrk {
class IRenderer;
}

// The attributes of a figure that the drawing file keeps in its tagged
// sections rather than in the figure's record: fill rule, line heads, the
// connector mark, by-layer and CMYK colours, hidden and locked.
struct FigureSectionAttributes {
    std::uint32_t fillRule = 0;
    std::int32_t startHead = 0;
    std::int32_t endHead = 0;
    std::uint8_t connector = 0;
    std::uint32_t byLayerFlags = 0;
    std::uint32_t cmykFlags = 0;
    std::uint32_t strokeCmyk = 0;
    std::uint32_t fillCmyk = 0;
    std::uint8_t hidden = 0;
    std::uint8_t locked = 0;

    bool operator==(const FigureSectionAttributes&) const = default;
};

// The argument by which the constraint tools name a part of a figure: the
// figure and an id in its mesh (an edge id for the edge kinds, a vertex id for
// the point and distance kinds).
struct ConstraintPick {
    CFigure* figure = nullptr;
    int id = 0;
};

class CFigure : public CObserver, public CSubject {
public:
    // The defaults of every field, class name "CFigure", a new serial and a
    // place in the live figure set.
    CFigure();
    // As the default constructor, without the mesh object: for a figure about
    // to be read, whose record may give its mesh as points to hold (a plain
    // line's chain) and which otherwise makes the object as it reads it.
    struct WithoutMeshObject {};
    explicit CFigure(WithoutMeshObject);
    // As the default constructor (no observers, a new serial, a place in the
    // live set), then the base CopyFrom with the source: the copy is unlinked
    // and has no constraints.
    CFigure(const CFigure& source);
    CFigure& operator=(const CFigure&) = delete;

    // A figure comes from a pool of blocks of its class's size (see
    // AllocateSized), so that the figures of a large drawing are not each a
    // heap block of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // How many figures are live. The live table is never destroyed, so
    // figures destroyed during exit still find it.
    static std::size_t LiveFigureCount();
    // Whether the figure is live and is the one with that serial.
    static bool IsLive(const CFigure* figure, std::uint64_t serial);
    CFigure* AsFigure() override { return this; }

    // ---- Virtual operations, in slot order ----------------------------------

    // 0. "Transparency" and "move" (observer_events.h); other names are ignored.
    void Update(const std::string& name, void* data) override;
    // 1. Leaves the live set; a linked figure detaches from every other live
    // figure and deletes the constraints of other figures that name it; the
    // figure leaves every clip list; its own constraints are deleted and its
    // fill pixels released.
    ~CFigure() override;
    // 2. Rebuilds derived parts (dimensions, curves); the base has none.
    virtual bool Regenerate(CDC* dc);
    // 3. Appends a point to the figure's own point list (line family).
    virtual void AddPoint(const CVector& point);
    // 4. Lists the clipper among the clip figures (through the base
    // AddClipFigure) and replaces the mesh by the part of the outline inside
    // the clipper's closed outlines (the flag is not used). A clipper without
    // a closed outline, or coordinates the polygon clipper cannot take, leave
    // the mesh as it is. Returns 0.
    virtual int ClipBy(CFigure* clipper, bool flag);
    // ClipBy, with the figure as it was handed to before, a new figure of
    // this class whose own fields a copy leaves as they are: the figure part
    // as CopyFrom gives it, the mesh's elements moved over where the clip
    // replaces them instead of being copied and then destroyed.
    void ClipByKeepingBefore(CFigure* clipper, CFigure& before);
    // 5. Appends the figure to the clip figures unless it is already there.
    virtual int AddClipFigure(CFigure* figure);
    // 6. Drops the fill pixels (the fill image stays); then, unless the mode
    // is 0 or there is no file name, loads the fill image file. The context
    // is not used.
    virtual void ReloadFillImage(CDC* dc);
    // 7. Cuts a curve at the points; the caller owns the piece. The base makes none.
    virtual std::unique_ptr<CFigure> TrimAtPoints(std::vector<CVector> points);
    // 8. Trims the mesh at the first point against the cutter's mesh, then
    // refreshes; nothing for an empty list. No new figures come of it.
    virtual std::vector<std::unique_ptr<CFigure>> TrimWith(std::vector<CVector> points, CFigure* cutter);
    // 9. Signed distance of smallest magnitude from the point to the mesh edges.
    virtual float DistanceTo(CVector point);
    // 10. The vertex positions offset by the distance, into the target's mesh
    // of the same shape.
    virtual void OffsetInto(float distance, CFigure* target);
    // 11. The pre-transform hook with this figure, then the pending transform
    // on every vertex and on the reference point.
    virtual void ApplyTransform();
    // Whether ApplyTransform and MoveControls are the ones above: they then
    // read nothing of the transform pair but its matrix, so a finite Move
    // maps the vertices and the reference point itself, without the builder
    // (whose inverse solves four linear systems). An override of either
    // answers false.
    virtual bool MovesMeshOnly() const { return true; }
    // 12. Both boxes, then the grips, frame points and frame handles.
    virtual void SetBoundingBox(CAABB box);
    // 13. A new figure of the same class copying this one (CopyFrom); the
    // caller owns it.
    virtual std::unique_ptr<CFigure> Clone() const;
    // The copy an undo snapshot keeps: Clone, except where a copy for the
    // user changes the class (a dimension copies to a plain block) and undo
    // must bring back the same class.
    virtual std::unique_ptr<CFigure> CloneForUndo() const { return Clone(); }
    // 14. Moves the point at t onto the target; with flip, then half a turn
    // about the reference point.
    virtual void PlaceAt(CVector target, float t, bool flip);
    // 15. Moves this figure's point at tThis onto the other's point at tOther
    // and makes it the reference point; then turns perpendicular (mode 1) or
    // parallel (mode 2) to the other's parameter direction.
    virtual void AlignTo(CFigure* other, float tOther, float tThis, int mode);
    // 16. Turns by the angle between the other's span direction and the
    // direction from the box centre to the point at t.
    virtual void OrientTo(CFigure* other, float t);
    // 17. Moves the box centre onto the target (nothing without a box).
    virtual void CenterAt(CVector target);
    // 18. Starts in-place editing when the point hits the figure (text).
    virtual void BeginEditAt(const CVector& point);
    // 19. Opens the figure's own edit dialog (text).
    virtual void EditContent(CDC* dc);
    // 20. Scales this figure about its frame centre and gives the target the
    // chain of its vertex positions as outline lists; returns the target.
    virtual CFigure* ScaleCopyInto(double factor, CFigure* target);
    // 21 to 23. About the reference point (Mirror: about the point), then
    // OnTransformed and NotifyMoved. Scale axes: 1 x, 2 y, 3 z, else all;
    // Rotate axes: 1 x, 2 y, else z, and the angle becomes m_rotation.
    virtual void Scale(float factor, int axis);
    virtual void Rotate(float angle, int axis);
    virtual void Mirror(bool vertical, CVector point);
    // 24. The mesh's point at a curve parameter.
    virtual CVector PointAt(float t) const;
    // 25. Translates by the delta mapped through the work plane, keeping the
    // outline lists as they were in the previous lists; no notification.
    virtual void Move(CVector delta);
    // 26. Translates the first vertex whose curve parameter is t.
    virtual void MoveVertex(CVector delta, float t);
    // 27. Scales about the reference point by what dragging a frame handle
    // from one point to the other gives, then refreshes; a factor that is not
    // finite leaves the figure unchanged.
    virtual void ScaleByHandle(int axis, CVector from, CVector to);
    // 28. The box a refresh would give (the mesh vertices' box, else the box
    // as it stands); the figure does not change.
    virtual CAABB CalcBoundingBox();
    // 29. The image becomes the fill image and its pixels the fill pixels.
    virtual void SetFillImage(std::shared_ptr<CImageFile> image);
    // 30. Hook after a geometry transform (curves move their control points).
    virtual void MoveControls(const CVector& delta);
    // 31. Points sampled along a curve, for the caller; null in the base.
    virtual std::unique_ptr<std::vector<CVector>> SampleCurve();
    // 32. Hook after the opacity changed.
    virtual void OnOpacityChanged();
    // 33. Filled, mode 1, stretched, with the file (loaded unless the name is
    // empty); a mesh without texture coordinates gets them from the box.
    virtual void SetFillImageFile(std::string fileName, CDC* dc);
    // 34. Tiled (m_fillMapping 0) or stretched (1).
    virtual void SetFillMapping(bool tile);
    // 35. The texture mode from its menu index: 0 Normal (1), 1 Replace (2),
    // 2 Decal (3), 3 Multiply (4), 4 Fill Colour Only (0), others Normal.
    virtual CFigure* SetFillKind(int menuIndex);
    // 36. The mesh's vertex pick (every vertex within 10 pixels is picked):
    // a hit selects the figure in vertex state. The flag is not used.
    virtual bool HitTestVertex(CVector point, unsigned flag);
    // 37. Curve recomputation hook.
    virtual void RebuildCurve();
    // 38. Copies the figure part of the source (see CFigureCopy.cpp for what
    // travels); copying onto itself changes nothing. Subclasses copy their own
    // fields and call the base.
    virtual void CopyFrom(const CFigure& source);
    // CFigure's CopyFrom for a subclass that has copied what the source's
    // waiting mesh is to be made of (holdsWaitingMesh): where the source's
    // mesh waits, the copy's waits too, made from the copied data on its
    // first ask as the source's would be, and neither is made now.
    void CopyFromHolding(const CFigure& source, bool holdsWaitingMesh);
    // CFigure's CopyFrom without the geometry: both outline lists empty and
    // the mesh without elements (its texture and shading copied), for a
    // figure that builds its own geometry next.
    void CopyWithoutGeometry(const CFigure& source);
    // After CopyWithoutGeometry, the rest of CopyFrom for a source about to
    // be destroyed: the outline lists move over and the mesh comes through
    // CMesh::AssignTaking, so the source may be left without its geometry.
    // It reads and writes nothing but the two figures' outline lists and
    // meshes, so it may run on another thread while nothing else uses either.
    void TakeGeometry(CFigure& source);
    // The same with the answer of the source mesh's CanHandOver() asked
    // before, the source unchanged since.
    void TakeGeometry(CFigure& source, bool handOver);
    // 39. Appends the other's outline lists, clip figures, frame points and
    // mesh; the boxes become the other's.
    virtual void Append(const CFigure& other);
    // 40. Builds a curve's display mesh.
    virtual void Tessellate(CDC* dc);
    // 41. Snaps the point to an "endpoint", "midpoint", "center" or "nearest"
    // point of the figure less than 20 pixels away (nearest: within the pick
    // tolerance) and gives the outline's direction there (not for "center").
    // Any other kind, or no such point: false, point and direction unchanged.
    // The context is not used.
    virtual bool GetSnapPoint(CVector& point, CVector& direction, const std::string& kind, CDC* context);
    // 42. Clears the filled mark; the context is not used.
    virtual CFigure* ClearFilled(CDC* dc);
    // 43. Passed on by composites; nothing in the base.
    virtual void IntHook(int value);
    // 44. 0 vertex, 1 outline, 2 transform handles.
    virtual void SetSelectState(int state);
    // 45. Empties the mesh and both outline lists, unselects and unhighlights
    // the figure and hides it on its layer.
    virtual void ResetGeometry();
    // 46. Refreshes and tests the handles (a handle found sets selection state
    // 2 unless handles are ignored); then the nearest mesh edge within the
    // pick tolerance: selection state 1, the hit parameter is the start vertex
    // id plus the fraction along the edge, and the hit points are the edge's
    // ends around the hit point and (start id, end id, parameter, 1).
    virtual bool HitTestOutline(CVector point);
    // 47.
    virtual void SetEmbedded(int embedded);
    // 48. Modes 0, 1 and 2 are taken; other values are ignored.
    virtual void SetTransformMode(unsigned mode);
    // 49. HitTestOutline then ignores a handle it finds.
    virtual void SetIgnoreHandles(std::uint8_t ignore);
    // 50. A copy of the hit points.
    virtual std::vector<CVector> GetHitInfo();
    // 51. Measures length and area, then takes the first outline segment
    // within 25 units of the point (and not more than 20 beyond its ends) and
    // measures its angle. False, the angle unchanged, when none is near.
    virtual bool MeasureAngleAt(CVector point);
    // 52. Half the sum of (x1 - x0)(y1 + y0) over the outline segments
    // (clockwise outlines are positive), stored in the name record.
    virtual CFigure* CalcArea();
    // 53. The work-plane angle of b - a less that of the drag vector, stored.
    virtual CFigure* CalcAngle(CVector a, CVector b);
    // 54. The total three-dimensional length of the outline segments, stored.
    virtual double CalcLength();
    // 55 to 57. Text-editing hooks; the base answers the point (0, 0).
    virtual CPoint TextAction1(CDC* dc);
    virtual CPoint TextAction2(CDC* dc);
    virtual CPoint TextAction3(CDC* dc);
    // 58. The picked mark: the handle test finds nothing while it is set, and
    // drags follow the drag vector.
    virtual void SetPicked(int picked);
    // 59. Applies the font dialog's character format to the text selection
    // or the whole text (texts); the point (0, 0) here.
    virtual CPoint ApplyFont(CDC* dc, const LOGFONT& font, COLORREF colour, const CharFormat& format);
    // 60. Point at the second stored parameter minus the point at the first
    // (w 0); (0, 0, 0, 0) with fewer than two. The argument is not used.
    virtual CVector GetParamDirection(float unused);
    // 61. Takes two values and does nothing.
    virtual void PairHook(int first, int second);
    // 62 to 65. Text input from the view for the highlighted text figure.
    virtual CPoint OnTextCommand(const std::string& command, CDC* dc);
    virtual CPoint OnTextNewLine(CDC* dc);
    virtual CPoint OnTextBackspace(CDC* dc);
    virtual CPoint OnTextChar(int character);
    // 66. A value for the highlighted angle dimension; nothing here.
    virtual void ApplyValue(double value);
    // 67. HitTestOutline through the slot, then a copy of the hit points.
    virtual std::vector<CVector> HitInfoAt(CVector point);
    // 68. A tag (circles use it when trimming); ignored here.
    virtual void SetTag(std::string tag);
    // 69. The drag end and the vector from start to end (all four coordinates).
    virtual void SetDragVector(CVector start, CVector end);
    // 70. The frame points become the list, grips 0 to 8 its first nine; a
    // list of fewer than nine changes nothing.
    virtual void SetFramePoints(std::vector<CVector> points);
    // 71. Passed on by composites to their children.
    virtual void ChildrenHook();
    // 72. The stroke (mask bit 0) and/or fill (bit 1) from a packed CMYK
    // value; that colour's CMYK mark is set and its by-layer mark cleared.
    virtual void SetColorCmyk(std::uint32_t mask, std::uint32_t cmyk);
    // 73. The by-layer marks become the flags (CMYK marks cleared where they
    // are set), then the layer colour is applied.
    virtual void SetColorByLayer(std::uint32_t flags);
    // 74. Both colours (marks kept for a colour that does not change); the fill
    // becomes a plain filled colour and the texture pixels are dropped.
    virtual void SetColors(CDC* dc, COLORREF stroke, COLORREF fill);
    // 75. The stroke colour, flag byte included; marks of the stroke cleared.
    virtual void SetStrokeColor(COLORREF colour);
    // 76. The fill colour as a plain filled colour; the texture pixels are
    // dropped only with a context.
    virtual void SetFillColor(CDC* dc, COLORREF colour);
    // The stroke colour, its second copy and the fill colour as they are,
    // marks untouched: printing converts them for a colour mode and then
    // puts them back exactly.
    struct ColourSet {
        COLORREF stroke = 0;
        COLORREF strokeCopy = 0;
        COLORREF fill = 0;
    };
    ColourSet GetColourSet() const { return {m_strokeBrush.lbColor, m_strokeRgb, m_fillRgb}; }
    // The style as the exporters read it, every field as stored.
    struct ExportStyle {
        COLORREF stroke = 0;   // flag byte on top
        COLORREF fill = 0;
        int fillKind = 0;      // 0 a plain colour
        double opacity = 1.0;  // of the fill
        std::uint32_t fillRule = 0; // 1 non-zero, otherwise even-odd
        std::uint32_t penStyle = 0;
        int penWidth = 1;
        std::uint32_t cmykFlags = 0; // bit 0 stroke, bit 1 fill
        std::uint32_t strokeCmyk = 0;
        std::uint32_t fillCmyk = 0;
        std::int32_t startHead = 0;
        std::int32_t endHead = 0;
        bool filled = false;
    };
    ExportStyle GetExportStyle() const {
        return {m_strokeBrush.lbColor, m_fillRgb, m_fillKind, m_opacity, m_fillRule, m_penStyle, m_penWidth,
                m_cmykFlags, m_strokeCmyk, m_fillCmyk, m_startHead, m_endHead, m_filled != 0};
    }
    void SetColourSet(const ColourSet& colours) {
        m_strokeBrush.lbColor = colours.stroke;
        m_strokeRgb = colours.strokeCopy;
        m_fillRgb = colours.fill;
    }
    // 77. A point derived from the other figure's centre (lines: its mirror
    // image in the line); a default vector here.
    virtual CVector ReflectCenter(CFigure* other);
    // 78. A clone of the other figure reflected in the line through hit points
    // 0 and 2 of this figure's last outline hit (the hit points are emptied);
    // the caller owns it. Null without three hit points or for a line shorter
    // than 1e-9. A centre on the line reflects in the line's normal in the
    // work plane.
    virtual std::unique_ptr<CFigure> MirrorCopyOf(CDC* dc, CFigure* other);
    // 79. Button-up point while the figure is being drawn.
    virtual void OnCreateButtonUp(const CVector& point);
    // 80. The pivot, the rotation handle and their link. The first time after
    // a miss the pivot goes to the box centre and the picture is drawn with the
    // context's raster operation; later calls move the pivot to the second
    // point, erasing and redrawing in R2_NOTXORPEN. The first point is not used.
    virtual void DrawTransformHandles(CDC* dc, CVector unused, CVector pivot);
    // 81.
    virtual void SetTransformHandles(std::uint8_t on);
    // 82. One mouse move of the Rotate (scale false) or Scale tool: shows the
    // handles, then rotates or scales toward the end point while the pointer is
    // off the pivot. True when the figure was transformed in this step.
    virtual bool TrackTransformHandles(CDC* dc, int axis, CVector start, CVector end, std::uint8_t scale);
    // 83. Unless group-selected: list A becomes the vertex positions in id
    // order and the box their box (a mesh without vertices keeps both and the
    // grips). Then the grips and frame points.
    virtual void Refresh();
    // 84. A line from a's screen point to b's with the context's current pen.
    virtual void DrawSegment(CDC* dc, const CVector& a, const CVector& b);
    // 85. Preview segment while drawing (line family).
    virtual void DrawPreviewSegment(CDC* dc, const CVector& a, const CVector& b);
    // 86. The select step's test: a transform handle (selection state 2), else
    // within the box grown by 20 units, the nearest edge of the outline as it
    // is shown (clipped by the clip figures and the window).
    virtual bool HitTest(CVector point);
    // 87. Draws through the antialiased renderer.
    virtual void Render(vrk::IRenderer* renderer);
    // 88. Draws on a device context.
    virtual void Draw(CDC* dc);
    // 89. Rubber-band preview while drawing; true, drawing nothing, here.
    virtual bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point);
    // 90. Whether the figure is drawn through the antialiased renderer.
    virtual bool IsSimpleLine();
    // Whether Render may run on a painting thread while other figures render
    // on others: it reads only the figure and the view, and writes only the
    // figure's own paint cache. False here; a tiled repaint draws such figures
    // on the user-interface thread, in their place in the order. A composite
    // that answers true draws nothing of its own through the renderer, so its
    // children join the tiled run in its place, each answering for itself.
    virtual bool PaintsOffUiThread();
    // 91. A copy of the bounding box. The display keeps copies of it while
    // FigureBox::Edits() stays put: an override answers from m_box, or counts
    // an edit (m_box.Edit()) whenever its answer changes.
    virtual CAABB GetBoundingBox();
    // 92. Connector ports: -1 (the centre), then fractions of the first
    // outline polyline's length: eight eighths for more than 12 segments,
    // otherwise each segment's start and middle and, when open, 1.
    virtual std::vector<float> GetPortParameters();
    // 93. The box centre (z 0) for a negative parameter, else the point at
    // that fraction (at most 1) of the first polyline's length, z 0.
    virtual CVector GetPortPoint(float t);
    // 94. "centre", or "port N%".
    virtual std::string GetPortName(float t);
    // 95. Whether the record carries no outline lists and no mesh (curves).
    virtual bool OmitsOutlineOnSave();
    // 96. Builds curve geometry from its control data; clears the pending mark here.
    virtual void Build(CDC* dc);
    // Whether the pending build may run on a painting thread while other
    // figures build on others: it needs no device context, reads only the
    // figure and the view, and writes only the figure (no mesh it hands to
    // a renderer, no clip or deformer). False here.
    virtual bool BuildsOffUiThread();
    // 97. Whether a build is pending; false here.
    virtual bool NeedsBuild();
    // 98. Selection mark pass.
    virtual void DrawSelection(CDC* dc);
    // Whether DrawSelection would now draw and change nothing; only reads
    // the figure (a pass may ask on another thread). False here.
    virtual bool SelectionPassIdle() const;
    // 99 to 101. Composites answer these; a plain figure has no children.
    virtual bool IsComposite();
    virtual int ChildCount();
    virtual CFigure* ChildAt(int index);
    // 102. Extra pass of the drawing's display through the renderer.
    virtual void RenderOverlay(vrk::IRenderer* renderer);
    // 103. Reads the older record: only the fill mapping, the fill image name
    // and the mesh are kept. False, with the reader failed and the figure as
    // ResetForRead left it, for a damaged or cut record.
    virtual bool OpenLegacy(ByteReader& file);
    // 104. Second reader for figures with extra data (images).
    virtual void OpenExtra(ByteReader& file, CDC* dc);
    // 105. Reads the figure record into the figure (after ResetForRead), the
    // mesh record last; the drawing version is MeshRecordVersion(). False, with
    // the reader failed and the figure as ResetForRead left it, for a damaged
    // or cut record.
    virtual bool Open(ByteReader& file);
    // 106. Writes the full figure record, the mesh record last.
    virtual void Save(ByteWriter& file);
    // The bytes of the base figure record with its mesh record, which is most
    // of a record: writers of many figures size their buffer from it once.
    std::size_t RecordSizeHint();
    // 107. Second writer for figures with extra data (images).
    virtual void SaveExtra(ByteWriter& file, CDC* dc);
    // 108. Writes the figure's DXF entities; nothing here.
    virtual void ExportDxf(DxfWriter& dxf);
    // 109. Hook after AssignOutline (composites pass it on).
    virtual void AfterAssignOutline();
    // 110. Part of a multiple selection: refreshes keep the outline and box.
    virtual void SetGroupSelected(std::uint8_t groupSelected);
    // 111. One step of the highlight state machine, drawing through DrawHighlight.
    virtual void UpdateHighlight(CDC* dc);
    // Whether a selection pass of UpdateHighlight (unless embedded) and the
    // reference cross while handles are active would draw and change nothing.
    bool HighlightAndCrossIdle() const;
    // 112. Replaces both outline lists, then Refresh.
    virtual void SetOutline(std::vector<CVector> listA, std::vector<CVector> listB);
    // 113. The selection highlight (box, vertex marks, frame handles); 0 when
    // nothing is drawn (not selected, or a block member).
    virtual int DrawHighlight(CDC* dc);
    // 114. Cuts out the part between the two points; the pieces that remain
    // are new figures the caller owns. None here.
    virtual std::vector<std::unique_ptr<CFigure>> IntersectSegment(const CVector& a, const CVector& b);
    // 115. Splits the mesh at both points and deletes the edges between them.
    virtual void BreakBetween(CVector p, CVector q);
    // 116. Whether the mesh is one closed loop, joining open ends to the
    // nearest free starts when it is not (the close-curve command); false
    // without vertices.
    virtual bool IsClosed(CVector point);
    // 117. Deletes the vertex nearest to the point on the screen (within 10
    // pixels; the first of equals) and joins its neighbours, while the mesh
    // has more than 2 vertices. The figure is selected in vertex state.
    virtual void DeleteVertexAt(CVector point, CVector unused);
    // 118. Splits the first edge under the point there; returns the point.
    virtual CVector InsertVertexAt(CVector point, CVector unused);
    // 119. Appends the first end point to list A and the second to list B, then Refresh.
    virtual void AppendEndPoints();
    // 120. The reference point (the old one kept as previous), then the grips.
    virtual void SetReferencePoint(CVector point);
    // 121. Undoes the stored rotation and turns toward the target about the
    // axis; the new angle is stored.
    virtual void RotateToward(int axis, CVector unused, CVector target);
    // 122. Collapses both outline lists onto the line through the reference
    // point at the angle of (reference point - point), each point keeping its
    // distance from the reference point; the previous lists are kept.
    virtual void ReshapeOutline(CVector point);
    // 123. Hook after an interactive transform step.
    virtual void AfterTransform(CDC* dc);
    // 124. One step of an interactive drag in R2_NOTXORPEN: erases the figure,
    // transforms it by the handle in hand or moves it (along the drag vector
    // while picked), draws it again and tells the observers "move".
    virtual void DragPreview(int unused, CDC* dc, CVector from, CVector to);
    // 125. Button-down point while the figure is being drawn: the first end point.
    virtual void OnCreateButtonDown(const CVector& point);
    // 126. The figure's copy of its layer, then ApplyLayerColors.
    virtual void SetLayer(const LayerRecord& layer);
    // After 126: removes every entry of the figure from the clip figures.
    virtual int RemoveClipFigure(CFigure* figure);
    // After 126: whether the outline is stroked (the outline fade draws it);
    // the line class answers its outline switch.
    virtual bool StrokesOutline();
    // After 126: whether the figure is a plain text (not a dimension's text),
    // whose layout the display may leave to the background fill; false here.
    virtual bool IsPlainText();

    // ---- Notifications and constraint links -------------------------------

    // Attaches this figure as an observer of the subject; both this figure and
    // (when it is a figure) the subject become linked. Links last for life.
    void AttachTo(CSubject* subject);
    // A figure subject records who observes it, so that a dying observer
    // finds it again.
    void Attach(CObserver* observer) override;
    // When linked: "move" with {this, null} to every observer in list order,
    // then the base Update of this figure itself. Unlinked: nothing.
    void NotifyMoved();
    // "click" with no data to every observer, in list order.
    void NotifyClicked();
    bool IsLinked() const { return m_notifyOnMove != 0; }
    // The line of a connector: never taken as the shape of a connector end.
    bool IsConnectorLine() const { return m_isConnector != 0; }
    void SetConnectorLine(bool on) { m_isConnector = on ? 1 : 0; }

    // Edge points by edge id: which 0 the start, 1 the end, otherwise the
    // direction (0, 0, 0, 1 for a zero-length edge). (0, 0, 0, 1) for an edge
    // the mesh lacks.
    CVector GetMeshPoint(int edgeId, int which) const;
    // which <= 0: the end goes to start + value; 1: the start goes to end -
    // value; otherwise nothing moves. The constraints reading the moved
    // vertex then join the constraint wave (ConstraintWave.h), which this call
    // runs to its end unless one runs already. An absent edge changes nothing.
    void SetMeshPoint(const CVector& value, int edgeId, int which);
    CVertex* GetMeshVertex(int id) const;

    // The adders: a new constraint between the picks' figures, owned by this
    // figure, remembered as the last one. False, with nothing made, when a
    // pick has no figure or names an id its mesh lacks.
    bool AddPerpendicularConstraint(const ConstraintPick& a, const ConstraintPick& b);
    bool AddParallelConstraint(const ConstraintPick& a, const ConstraintPick& b);
    bool AddColinearConstraint(const ConstraintPick& a, const ConstraintPick& b);
    bool AddEqualConstraint(const ConstraintPick& a, const ConstraintPick& b);
    bool AddDistanceConstraint(const ConstraintPick& a, const ConstraintPick& b, double distance);
    bool AddHorizontalConstraint(const ConstraintPick& a);
    bool AddVerticalConstraint(const ConstraintPick& a);
    bool AddVectorConstraint(const ConstraintPick& a, const ConstraintPick& b);
    bool AddPointConstraint(const ConstraintPick& a, const ConstraintPick& b);

    // The constraint list (owned). Appending takes ownership; taking one out
    // hands it back (null when it is not in the list).
    const std::vector<CConstraint*>& GetConstraints() const { return m_constraints; }
    void AppendConstraint(CConstraint* constraint);
    std::unique_ptr<CConstraint> TakeConstraint(CConstraint* constraint);
    CConstraint* GetLastConstraint() const { return m_lastConstraint; }
    // The figures that may hold a constraint involving this one: itself, then
    // the live figures that took a pointer to it, oldest first.
    std::vector<CFigure*> ConstraintHolders() const;

    const std::vector<CFigure*>& GetClipFigures() const { return m_clipFigures; }

    // ---- Outlines, grips and frames (CFigureOutline.cpp) -------------------

    // Grips 0, 2, 4, 6, 8 and the sixteen frame points from the box (the old
    // frame points kept as the copy); point 13 lies 100 pixels right of the
    // reference point on the screen. Returns frame point 15.
    CVector UpdateGrips();
    // The nine grips (eight around the box, [8] the centre), the sixteen frame
    // points and the frame points before the last update. A refresh only
    // records the box and the rotation handle's point; the grips and frame
    // points are made from them when first used.
    std::array<CVector, 9>& Grips() {
        if (m_gripsPending) ResolveGrips();
        return Frame().Grips();
    }
    const std::array<CVector, 9>& Grips() const {
        if (m_gripsPending) ResolveGrips();
        return FrameOrDefault().GripsOrDefault();
    }
    std::vector<CVector>& FramePoints() {
        if (m_gripsPending) ResolveGrips();
        return Frame().framePoints;
    }
    const std::vector<CVector>& FramePoints() const {
        if (m_gripsPending) ResolveGrips();
        return FrameOrDefault().framePoints;
    }
    const std::vector<CVector>& FramePointsCopy() const {
        if (m_copyPending) ResolveFrameCopy();
        return FrameOrDefault().framePointsCopy;
    }
    // The frame points as FramePoints() gives them, read without making
    // them: a figure whose grips wait fills what they will be into scratch
    // (drawing every selected figure's handles keeps none of them).
    const std::vector<CVector>& FramePointsAsMade(std::vector<CVector>& scratch) const;
    // Whether the grips and frame points were ever made (they are made when
    // first used).
    bool HasFrameCache() const { return m_frame != nullptr; }
    // Whether the grips and frame points wait to be made from the box the
    // last update took.
    bool GripsWait() const { return m_gripsPending != 0; }
    // Grips 0, 2, 4, 6, 8 and the sixteen frame handles from the frame box;
    // handle 13 lies 100 units right of the reference point.
    void UpdateFrameHandles();
    // Grip 8 after a refresh.
    CVector GetCenter();
    // Grip 8 into the process-wide shared centre (FigureTransformState.h).
    void PublishCenter() const;
    // Refresh, then the reference point moves to the centre of the new box
    // (a figure without a box keeps its reference point).
    void RefreshAndRecentre();
    // After a refresh: inside the box grown by 100 on every side.
    bool IsNearBounds(const CVector& point);
    // A deep copy of the mesh, then Refresh and AfterAssignOutline.
    void SetMeshFrom(const CMesh& mesh);
    // The mesh's edge chains as point lists (MeshOutlinePolylines).
    OutlinePolylines GetOutlinePolylines() const;
    // A new mesh of one chain per list of two or more points (a list of more
    // than three whose last point repeats its first is a closed loop), each
    // vertex's curve parameter its index in its list; then Refresh. With
    // nothing built, both outline lists are emptied too.
    void SetMeshFromPolylines(const OutlinePolylines& lists);
    // The attributes back to their defaults before a record is read: style,
    // state, outline lists, box and mesh; the fill pixels go back to the pool.
    void ResetForRead();
    // Slides the points of both outline lists near p along their pair's line
    // by the distance from p to q, with the figure's pen and brush selected.
    void SlideOutlinePoints(CDC* dc, const CVector& p, const CVector& q);
    // Splits the mesh edge under the point with a new vertex; returns the point.
    CVector SplitMeshAt(const CVector& point);
    // Both outline lists, then Refresh and AfterAssignOutline.
    void AssignOutline(std::vector<CVector> listA, std::vector<CVector> listB);
    // Hook at the end of the scales, rotations, mirrors and handle scales.
    void OnTransformed();

    // Transparency fades, their points stored as fractions of the box (0 on
    // an axis without extent). End opacities are clamped to 0..1, and one
    // that is not a number is 0.
    void SetTwoPointFade(bool radial, const CVector& start, const CVector& end, float opacity);
    void SetOutlineFade(float opacity);
    // Kind 4 with two or more guide points, otherwise no fade.
    void SetGuideFade(const std::vector<CVector>& points, float opacity);
    // The two fade points in drawing units; false (outputs untouched) without
    // a two-point fade.
    bool GetFadePoints(CVector& start, CVector& end) const;

    // ---- Transforms and clipping (CFigureTransform.cpp, CFigureClip.cpp) ----

    // delta = target minus the point at t. Mode 0 moves the vertex carrying t
    // and queues its readers in the constraint wave (the figure is refreshed
    // when the wave ends); mode 1 refreshes and moves the whole figure; other
    // modes refresh only. Returns delta.
    CVector MoveParamPointTo(CVector target, float t, int mode);
    // Unless the pivot is shown: the reference point to the refreshed box centre.
    void CenterReferencePoint();
    // The pen's dash lengths: the custom ones, else by pen style scaled by the
    // pen width (at least 1); empty for a solid pen.
    void BuildDashPattern(std::vector<double>& out) const;
    // 10 units along a work-plane axis by code (1 -U, 2 +U, 11 +V, 12 -V,
    // 21 +N, 22 -N; others no step). The context is not used.
    void StepMove(CDC* dc, int code);
    // A clone moved to the distance; this figure is refreshed. The caller owns it.
    std::unique_ptr<CFigure> OffsetCopy(float distance);
    // The other's offset copy at the distance, copied into this figure.
    void CopyFromOffset(CFigure* other, float distance);

    // ---- Copies -------------------------------------------------------------

    // CopyFrom through the slot, so the most derived copy runs.
    void AssignFrom(const CFigure& source);
    // The style only: filled flag, fill colour, stroke brush, by-layer and
    // CMYK flags and values, dashes (shared), pen style and width, opacity,
    // layer and fill rule.
    void CopyStyle(const CFigure& other);
    // Both outline lists and the style, fill settings, every fade field, the
    // drag end and vector and the picked mark.
    void CopyStyleAndOutline(const CFigure& other);

    // ---- Fill pixels ----------------------------------------------------------

    // The one place where the fill pixel array changes: the old array goes
    // back to the pool, the new one (none for null) is taken with its size and
    // interned, the fill revision advances and the fill image is dropped
    // unless the pixels were made from it. An array shorter than rows x cols,
    // or a size of 0 or less, is refused: the figure is left without pixels
    // (rows and cols 0) and the answer is false.
    bool ReplaceFillPixels(std::unique_ptr<FillPixelArray> pixels, int rows, int cols,
                           bool fromFillImage = false);
    const FillPixelArray* GetFillPixels() const { return m_fillPixels; }
    int GetFillRows() const { return m_fillRows; }
    int GetFillCols() const { return m_fillCols; }
    // Advances with every change of the fill pixels; caches key on it.
    std::int64_t GetFillRevision() const { return m_fillRevision; }

    // ---- Picking, handles, highlight, drag and ports --------------------------
    // (CFigurePick.cpp, CFigureHandles.cpp, CFigureHighlight.cpp, CFigurePorts.cpp)

    // HitTestVertex, handing back the picked vertex id.
    bool PickVertex(CVector point, int& id);
    // Where a hit on a transform handle puts the reference point: the box
    // handle opposite the one under the point (transform modes other than 4
    // and 5); mode 4 resets the rotation and, while the previous reference
    // point is the zero vector, takes the box centre; mode 5 keeps it.
    void PlaceReferenceAtHandle(const CVector& point);
    void SetSelected(std::uint8_t selected) { m_selected = selected; }
    std::uint8_t IsSelected() const { return m_selected; }
    // What an outline hit test marks on the figure itself: the selected mark,
    // the selection state, the handle mark and the transform mode a handle
    // chose. Queries that only look (the snaps) put them back afterwards.
    struct PickMarks {
        std::uint8_t selected = 0;
        int selectState = 0;
        std::uint8_t handleHit = 0;
        int transformMode = 0;
    };
    PickMarks GetPickMarks() const { return {m_selected, m_selectState, m_handleHit, m_transformMode}; }
    void RestorePickMarks(const PickMarks& marks) {
        m_selected = marks.selected;
        m_selectState = marks.selectState;
        m_handleHit = marks.handleHit;
        m_transformMode = marks.transformMode;
    }
    std::uint8_t IsEmbedded() const { return m_embedded; }
    std::uint8_t IsGroupSelected() const { return m_groupSelected; }
    std::uint8_t IsPicked() const { return m_picked; }
    CVector GetReferencePoint() const { return m_refPoint; }

    // Which handle is under the point (it refreshes first): box corners (mode
    // 0), edge middles and the point above the centre (1 for y, 2 for x), the
    // rotation handle (4), the pivot (5). Nothing while the figure is picked or
    // handles are suppressed (HandleSuppression).
    bool HitHandle(CVector point);
    // Whether the point lies less than 10 pixels from the pivot.
    void UpdateHandleHover(CVector point);
    std::uint8_t GetTransformHandles() const { return m_handlesOn; }
    void ResetHandleState() { m_handleState = 0; }
    bool HandlesActive() const { return m_handleState != 0; }
    // The translation a drag by delta gives: delta, or while picked its
    // projection on the drag vector.
    CVector DragMove(const CVector& delta) const;
    std::uint8_t IgnoresHandles() const { return m_ignoreHandles; }
    // Scales about the frame centre along the frame's own turned axes by what
    // dragging from one point to the other gives; the transform mode chooses
    // the axes (0 all, 1 y, 2 x, 3 z).
    void ScaleAlongFrame(CVector from, CVector to);
    // In R2_NOTXORPEN: small squares at the outline points with the preview
    // segments between them, then larger squares at the frame points.
    void DrawGripMarks(CDC* dc);

    // The rotation handle, the link to the pivot and the frame handle
    // squares, in device pixels scaled by the screen's dots per inch.
    void DrawFrameHandles(CDC* dc);
    // Highlight states 1, 2 and 4.
    bool IsHighlighted() const;
    // Selects the figure on its outline and takes one highlight step.
    void SelectAndHighlight(CDC* dc, CVector point);
    // Highlight state 1 without drawing; false.
    bool MarkHighlighted();
    int GetHighlightState() const { return m_highlightState; }
    // The pen of the figure's own style (a solid one of its width and colour
    // when the style cannot be made). Its width and dashes are the drawing's
    // lengths in view units, so that a pen keeps its width on the drawing at
    // every zoom and on every page, as the exports write it.
    CPen MakeStrokePen() const;
    // The renderer's stroke style of the figure's pen: its colour, a hairline
    // for a cosmetic pen, else its width, and its dashes, both in view units.
    PaintStyle StrokePaintStyle() const;

    // Runs CalcLength and CalcArea through their slots.
    void MeasureLengthAndArea();

    // The port (through slots 92 and 93) nearest to p in x and y within
    // maxDistance; ties go to the later port.
    bool NearestPort(CVector p, double maxDistance, float& t);
    // The fraction of the first polyline's length at its point nearest to p,
    // when that lies within maxDistance; ties go to the later segment.
    bool NearestOutlineFraction(CVector p, double maxDistance, float& t);
    // ---- Fills, colours and painting (CFigureFill.cpp, CFigureColor.cpp,
    //      CFigureRender.cpp) ---------------------------------------------------

    // Loads the picture (a Windows-1252 name) as the fill image; false, with
    // no fill pixels and no fill image, when it cannot be read.
    bool LoadFillImage(const std::string& fileName);
    // The menu index of the texture mode (inverse of SetFillKind).
    int GetFillKindIndex() const;
    // The fill pixels packed as 0xAARRGGBB: the fill image while its size
    // matches, else a packed copy that becomes the fill image; null without pixels.
    std::shared_ptr<CImageFile> GetFillBitmap();
    // Whether the antialiased renderer can draw the fill.
    bool IsFillReady() const;
    // Three or more vertices whose texture coordinates span more than 1e-6 in u and v.
    bool HasTextureCoords() const;
    // Unless group-selected, list B and the frame box from the vertex
    // positions (nothing more for a mesh without vertices); with
    // withTextureCoords the texture coordinates from the frame box; then the
    // frame handles.
    void RefreshFrame(bool withTextureCoords);
    // The packed, mode-applied texture (Rare().fillBitmap, Rare().fillBitmapHash),
    // rebuilt only when pixels, size, mode, fill colour or opacity byte
    // changed, and shared with equal textures of other figures.
    void BuildFillBitmap();
    // The map from texel coordinates (0..cols, 0..rows) to screen points, from
    // three vertices' texture coordinates (stretched) or at 0.25 drawing units
    // a texel (tiled); false with fewer than three vertices or coordinates on a line.
    bool TextureToScreenMatrix(Matrix2D& out) const;
    // The picture's pixels become the fill pixels (none for an empty picture).
    void SetFillPixelsFromImage(const CImageFile& image);
    // Self-test setters.
    void SetImageFillFromBitmap(CDC* dc, const CBitmap& bitmap, std::string path, bool tile, COLORREF colour,
                                double opacity);
    void SetFillKindAndColor(int uiIndex, COLORREF colour);
    // Copies the layer colour into the stroke and (without a texture mode) the
    // fill where they follow the layer.
    void ApplyLayerColors();
    // Draws the figure through the renderer inside its transparency: an
    // opacity layer, a two-point fade, a guide-curve fade or the outline fade.
    void RenderD2D(vrk::IRenderer* renderer);
    // Paints the fill path: the texture, else the fill colour.
    void RenderFillD2D(vrk::IRenderer* renderer);
    // Rebuilds the outline chains when the mesh topology changed and the fill
    // and stroke paths (screen units) when the view, the zoom step or a vertex
    // position changed; points within the tolerance of the last kept one are
    // dropped. A figure painted from its mesh gets a fill path whether filled
    // or not, unless fillOnlyWhenFilled is set (a figure that paints its fill
    // only when filled). True when the paths were rebuilt.
    bool RenderTopology(double tolerance, bool fillOnlyWhenFilled = false);
    // Draws a figure under 1.5 device pixels as a one-pixel square; false when
    // it is larger or was never projected.
    bool RenderTinyAsDot(vrk::IRenderer* renderer, COLORREF colour);

    // ---- GDI fills (CFigureGdiFill.cpp, CFigureScanline.cpp) ----------------
    // Each leaves the device context as it found it; nothing without one.

    // Fills the closed outline lists (four or more points, the last repeating
    // the first) in the fill colour when fill is set, then strokes every list
    // of two or more points with the figure's pen.
    void FillSolidGdi(CDC* dc, bool fill);
    // The outline lists as logical screen points; returns how many.
    int GetScreenRings(std::vector<std::vector<CPoint>>& rings) const;
    // Plain fills of the rings of more than two points in the colour: opaque
    // from opacity 0.999 on, else translucent (alpha blended; nothing painted
    // at 0.001 or less). False when the fill does not apply (a texture file,
    // the other opacity range, no ring to fill, no context).
    bool FillOpaquePolygonsGdi(CDC* dc, COLORREF colour);
    bool FillTranslucentPolygonsGdi(CDC* dc, COLORREF colour);
    // The texture sampled bilinearly into a premultiplied bitmap of the
    // visible part of the outline's box and alpha blended once, clipped to the
    // rings. False when it cannot draw (no texture, no texture coordinates, a
    // degenerate map, no ring, no bitmap); a box clipped away counts as done.
    bool FillAlphaBlend(CDC* dc);
    // The last resort, pixel by pixel over the visible device pixels of the
    // outline (closed on a copy of the mesh when its ends are open), in every
    // texture mode. Without picture, the plain polygon fills are tried first.
    void FillPatternScanlines(CDC* dc, COLORREF colour, bool picture);
    // The pre-pass of a tiled texture in mode Normal: the blended colours of
    // the visible part of the frame rectangle, kept for FillPatternScanlines.
    void FillTextureScanlines(CDC* dc);

    // Results of the tiled pre-pass: one texel per device pixel of rect (the
    // frame rectangle clipped to the visible area), row by row; a texel with
    // alpha 0 holds no result.
    struct GdiFillState {
        CRect rect;
        std::vector<FillTexel> texels;
        bool failureReported = false; // a paint failure is logged once per figure
    };
    const GdiFillState& GetGdiFillState() const { return Rare().gdiFillState; }

    // ---- Small operations (CFigureSmallOps.cpp) --------------------------------

    bool HasFade() const { return m_fadeKind != 2; }
    // The fade's end opacity (0 without a fade set since the figure was made).
    float GetFadeOpacity() const { return RareOrDefault().fadeOpacity; }
    void ClearFade() { m_fadeKind = 2; }
    int GetFadeKind() const { return m_fadeKind; }
    // Line heads at the start and end of the first outline polyline (0 none).
    std::int32_t GetStartHead() const { return m_startHead; }
    std::int32_t GetEndHead() const { return m_endHead; }
    void SetStartHead(std::int32_t kind) { m_startHead = kind; }
    void SetEndHead(std::int32_t kind) { m_endHead = kind; }
    void SetFadeEndOpacity(float opacity) {
        Rare().fadeOpacity = opacity > 1.0f ? 1.0f : opacity > 0.0f ? opacity : 0.0f;
    }
    bool HasTexture() const { return !Rare().fillImageFile.empty(); }
    bool IsTextureTiled() const { return m_fillMapping == 0; }
    // Only the name changes in the name record.
    void SetName(const std::string& name);
    // Moves the anchor to the origin, scales by (sx, sy, 1), turns by the
    // angle (degrees) about z and moves to the target; then refreshes.
    void PlaceScaledRotated(CVector anchor, double sx, double sy, double degrees, CVector target);
    void ScaleRotateAbout(CVector pivot, double sx, double sy, double degrees, CVector origin) {
        PlaceScaledRotated(pivot, sx, sy, degrees, origin);
    }
    // Grows the box by every mesh vertex of the figure, or of its children
    // (through nested composites) when it is composite.
    void ExtendBoxByVertices(CAABB& box);
    // The vertex nearest to the point (the first of equals) moves onto it.
    void MoveNearestVertexTo(const CVector& point);
    // A filled rectangle over the box's projected extent, at least one pixel
    // each way; nothing for an empty box or without a renderer.
    void RenderBoxPlaceholder(vrk::IRenderer* renderer, COLORREF colour);

    // Other names of operations above.
    CFigure* ClearModified(CDC* dc) { return ClearFilled(dc); }
    CFigure* ClearFill(CDC* dc) { return ClearFilled(dc); }
    void SetModified(std::uint8_t filled) { SetFilled(filled); }
    bool SupportsD2D() { return IsSimpleLine(); }
    std::vector<std::unique_ptr<CFigure>> CutBetween(const CVector& a, const CVector& b) {
        return IntersectSegment(a, b);
    }
    std::vector<std::unique_ptr<CFigure>> CutOutBetween(const CVector& a, const CVector& b) {
        return IntersectSegment(a, b);
    }
    CVector ProjectCenter(CFigure* other) { return ReflectCenter(other); }
    void ResetAttributes() { ResetForRead(); }
    bool ComputeTextureMatrix(Matrix2D& out) const { return TextureToScreenMatrix(out); }
    void FillPixelsFromImage(const CImageFile& image) { SetFillPixelsFromImage(image); }
    int GetScreenPolygons(std::vector<std::vector<CPoint>>& rings) const { return GetScreenRings(rings); }
    void UpdateFrameFromMesh(bool withTextureCoords) { RefreshFrame(withTextureCoords); }
    void IntersectHitSegments(const CFigure& other, CVector& out) const { IntersectHitRays(other, out); }
    bool IsNearBox(const CVector& point) { return IsNearBounds(point); }
    void SetAxisRay(const CVector& start, const CVector& end) { SetReferenceRay(start, end); }
    void MarkEdgePicked(float edgeId) { MarkEdge(edgeId); }
    void MarkVertexPicked(int id) { MarkVertex(id); }
    void SetNodePosition(const CVector& position, int id) { SetVertexPosition(position, id); }
    void SetMeshVertexPosition(const CVector& position, int id) { SetVertexPosition(position, id); }
    void DetachFrom(CSubject* subject) { AttachTo(subject); }
    void SetParamPair(float a, float b) { SetParams(a, b); }
    void MapMeshThroughPlane() { MeshToWorkPlane(); }
    void PlaceVertexAlong(CVector point, float distance, float t) { MoveVertexAlong(point, distance, t); }
    CVector MovePointAtParamTo(CVector target, float t, int mode) { return MoveParamPointTo(target, t, mode); }
    void AssignOffsetOf(CFigure* other, float distance) { CopyFromOffset(other, distance); }
    void CombineMesh(CFigure* other) { ExtendTo(other); }
    bool PickPort(CVector p, double maxDistance, float& t) { return NearestPort(p, maxDistance, t); }
    bool PickOutlineFraction(CVector p, double maxDistance, float& t) {
        return NearestOutlineFraction(p, maxDistance, t);
    }
    void Nudge(CDC* dc, int code) { StepMove(dc, code); }
    void SetDragging(std::uint8_t dragging) { SetPreviewShown(dragging); }
    void DrawFramePoints(CDC* dc) { DrawFrameHandles(dc); }

    // ---- Record, node editing, geometry utilities and copies ---------------

    // Fill kind 1 to 4: the record carries the fill pixels and the image name.
    bool HasPictureFill() const;
    FigureNameSet GetNameRecord() const { return RareOrDefault().names; }
    LayerRecord GetLayerRecord() const { return m_layer; }
    // The same record without a copy, for walks over every figure.
    const LayerRecord& GetLayerRef() const { return m_layer; }
    // Reverses every outline chain and rebuilds the mesh from them.
    void ReverseDirection();
    // Whether the point lies outside the outline of segments (list A[i] to
    // list B[i]): false on a segment or an end. A half-line from the point
    // counts crossings in the work plane, turned by 15 degrees (at most 24
    // times) while it meets a segment's end.
    bool IsOutsideOutline(CVector point, int unused = 0) const;
    // Every vertex (x, y, z) becomes x U + y V + z N of the work plane.
    void MeshToWorkPlane();
    // Moves the vertex of parameter floor(t) + 1 (0 for t = 0) to the point
    // plus distance along the unit step between its neighbours' parameters,
    // and re-applies the constraints. Nothing for t above the vertex count.
    void MoveVertexAlong(CVector point, float distance, float t);
    // Moves that vertex to the point scaled by 1 / t about the previous one.
    void MoveVertexScaled(CVector point, float t, int unused = 0);
    // Re-applies the constraints at the vertex lying at the point.
    void ReapplyAtPoint(CVector point);
    // Turns the direction by a quarter turn in the work plane; snaps the
    // cursor onto the line through the anchor along it when it lies within 10.
    static bool SnapPerpendicular(CVector& direction, CVector anchor, CVector& cursor);
    // As SnapPerpendicular, then snaps onto the original direction from there.
    static bool SnapPerpendicularFoot(CVector& direction, CVector& anchor, CVector& cursor);
    // A clone of the figure moved so that its centre lands on the centre's
    // mirror image in the line of hit points 0 and 2 (not flipped); null as
    // for MirrorCopyOf. The caller owns it.
    std::unique_ptr<CFigure> MirrorPositionCopy(CFigure* figure);
    // The bitmap's pixels (32-bit, bottom-up DIB) become the fill pixels;
    // what cannot be read is 0. A bitmap above 2^26 pixels leaves none.
    void SetFillPixelsFromBitmap(CDC* dc, const CBitmap& bitmap);
    // The view window's rectangle, this mesh, or both merged: whichever
    // concerns the figure. The caller owns the mesh.
    std::unique_ptr<CMesh> MeshWithinView(std::uint64_t unused = 0);
    // Copies the caller owns: moved by to - from; offset through the point.
    std::unique_ptr<CFigure> CloneMovedBy(CVector from, CVector to) const;
    std::unique_ptr<CFigure> OffsetCopyThrough(CDC* dc, CVector point);
    // Layers, rows and columns (column fastest) along the work plane's N, V
    // and U, leaving out the place of the figure itself; empty for a count of
    // 0 or less.
    std::vector<std::unique_ptr<CFigure>> LinearArrayCopies(std::uint8_t unused, int rows, int cols,
                                                            double colSpacing, double rowSpacing, int layers,
                                                            double layerSpacing) const;
    // count copies per ring turned by step, 2 step, ... about the reference
    // point, ring i moved ringSpacing i along the plane normal; with keep they
    // are only moved. Empty for a count of 0 or less.
    std::vector<std::unique_ptr<CFigure>> AngularArrayCopies(CDC* dc, double step, int count, int rings,
                                                             int ringSpacing, std::uint8_t keep) const;
    // Plain figures carrying the outline turned about the reference point by
    // multiples of the angle from the frame centre to the target, appended to
    // out; nothing for a step below 1e-6.
    std::vector<std::unique_ptr<CFigure>>& RotateCopies(CDC* dc, CVector target,
                                                        std::vector<std::unique_ptr<CFigure>>& out,
                                                        std::uint8_t keepOrientation);

    // ---- Plain operations ---------------------------------------------------

    std::uint64_t GetSerial() const { return m_serial; }

    void SetFilled(std::uint8_t filled) { m_filled = filled; }
    std::uint8_t IsFilled() const { return m_filled; }
    void MarkSelected();
    void MarkVertexSelected();
    void MarkVertexSelectedWithId(int id);
    // Sets the redraw mark and clears the selected mark (the drag step).
    void SetPreviewShown(std::uint8_t shown);
    int GetSelectState() const { return m_selectState; }
    int GetTransformMode() const { return m_transformMode; }
    // The block-member mark: such a figure draws no highlight of its own.
    void SetRecordFlag(std::uint8_t flag) { m_suppressHighlight = flag; }
    int SetSpan(float a, float b);
    void SetPressPoint(const CVector& point) { Rare().pressPoint = point; }
    // The bounded ray through the two points; quick lines take their direction from it.
    void SetReferenceRay(const CVector& start, const CVector& end);
    CRay GetReferenceRay() const { return RareOrDefault().refRay; }
    // The device context of the GDI drawing routines of all figures: one
    // process-wide value.
    static void SetDrawDC(CDC* dc);
    static CDC* GetDrawDC();
    std::string GetName() const { return RareOrDefault().names.name; }
    void SetNameRecord(const FigureNameSet& names) { Rare().names = names; }
    // A point the drawing keeps beside the mesh.
    void SetMeshAnchor(const CVector& point) { Rare().meshAnchor = point; }
    CVector GetMeshAnchor() const { return RareOrDefault().meshAnchor; }
    // The mesh, made with the figure and owned by it (kept apart from the
    // figure so that the figure stays small to make, copy and read). A
    // figure whose build is pending is built by the first ask.
    // A built figure whose mesh is only the chain of its samples hands out a
    // mesh that waits for those samples: its elements are made (see
    // MakePendingMesh) by the first call that needs one.
    CMesh& GetMesh() {
        if ((m_buildPending | m_meshPending) != 0 || !m_mesh) [[unlikely]]
            AskForMesh();
        return *m_mesh;
    }
    const CMesh& GetMesh() const {
        // The build fills what the figure derives from its own data: asking
        // for it does not change the figure.
        if ((m_buildPending | m_meshPending) != 0 || !m_mesh) [[unlikely]]
            const_cast<CFigure*>(this)->AskForMesh();
        return *m_mesh;
    }
    // Makes the mesh a build left to be made from the figure's own data
    // (nothing when there is none to make), without building a pending figure.
    void SettleMesh() const {
        if (m_meshPending) [[unlikely]] {
            // List A is read from the points the mesh is made of, while they wait.
            CFigure* self = const_cast<CFigure*>(this);
            if (m_outlinePending) self->MakePendingOutline();
            self->EnsureMeshObject();
            self->m_mesh->StopWaiting();
            self->MakePendingMesh();
        }
    }
    // Ends the wait for the mesh whose making a build put off without making
    // it, for what clears or replaces the mesh: as SettleMesh and then a
    // clear of the mesh would leave the figure.
    void ForgoPendingMesh() {
        if (m_meshPending) [[unlikely]] {
            if (m_outlinePending) MakePendingOutline();
            if (m_mesh) m_mesh->StopWaiting();
            DropPendingMesh();
        }
    }
    // Whether the figure is built but its mesh is still to be made from its
    // samples: a figure built and never looked at closely holds no vertices.
    bool IsMeshPending() const { return m_meshPending != 0; }
    // The mesh as it stands, a pending build left undone (for what only
    // looks whether the figure was built): a mesh whose elements wait holds
    // none yet, and none are made for this.
    const CMesh& MeshAsItStands() const { return m_mesh && !m_mesh->IsWaiting() ? *m_mesh : EmptyMesh(); }
    // Asks for the memory that a refresh writes besides the figure, its mesh
    // and its outline (where its grips are made from), for a caller that
    // refreshes the figure a while later.
    void PrefetchRefreshState() const;
    // Builds a pending figure without a view's device context (the drawing
    // builds the others in its display pass). The base figure waits for that
    // pass.
    virtual void BuildOnFirstAsk();
    // Makes the mesh whose making a build put off (m_meshPending) and clears
    // the mark; the base figure puts none off.
    virtual void MakePendingMesh();
    // The positions the pending mesh's vertices will have, in id order (its
    // edges join each to the next), and their count; null for none.
    virtual const CVector4* PendingMeshPoints(std::size_t& count) const;
    // Clears the mark of the pending mesh and drops what it was to be made
    // of; the base figure keeps nothing of it.
    virtual void DropPendingMesh();
    // Maps the points a waiting mesh is to be made of as the mesh's vertices
    // would be mapped (by the matrix, or by the pending transform when it is
    // null), leaving what making the mesh first would leave of the old ones;
    // false, with nothing done, for a figure that holds no such points.
    virtual bool TransformWaitingPoints(const double (*matrix)[4][4]);
    // The mesh's vertices mapped so, the waiting points where they wait.
    void TransformMesh(const double (*matrix)[4][4] = nullptr);
    // The curve parameter the pending mesh's vertex i will have.
    virtual float PendingMeshParam(std::size_t i) const;
    // Whether PendingMeshPoints gives any, without making them.
    virtual bool HasPendingMeshPoints() const;
    // PendingMeshPoints of a figure whose build is done: null (count 0)
    // while the build waits too, as the first ask builds it anew.
    const CVector4* WaitingMeshPoints(std::size_t& count) const {
        count = 0;
        return m_meshPending && !m_buildPending ? PendingMeshPoints(count) : nullptr;
    }
    // The mesh record of Open and Save: the mesh's own record here; a figure
    // that holds its mesh as a chain of points until asked reads and writes
    // the same bytes without making the mesh.
    virtual void OpenMeshRecord(ByteReader& file);
    virtual void SaveMeshRecord(ByteWriter& file);
    // Lengthens the first and last edge of the open outline to the other's mesh.
    void ExtendTo(CFigure* other);
    // The positions of the mesh vertices in id order.
    std::vector<CVector> GetVertexPositions() const;
    CVector GetMeshVertexPosition(int id) const;
    // The position of the vertex with the largest id.
    CVector GetLastVertexPosition() const;
    // Overwrites a vertex position, without notification; nothing for an absent id.
    void SetVertexPosition(const CVector& position, int id);
    // Marks an edge (drawn dashed); the id is truncated toward zero.
    void MarkEdge(float edgeId);
    void MarkVertex(int id);
    void RemoveLooseVertices();
    // Joins the vertices near the first two points with a new edge.
    void ConnectNear(const std::vector<CVector>& points);
    // The nearest mesh edge within the pick tolerance: selects the figure in
    // vertex state and writes the edge id. False, with nothing changed, on a miss.
    bool PickEdge(const CVector& point, int& edgeId);
    float GetFirstPickedParam() const;
    CVector GetDragVector() const { return Rare().dragVector; }
    void SetParams(float a, float b);
    // The meeting of the line through this figure's hit points 0 and 2 with
    // the other's; the no-meeting marker (x = y = 1e-10) for parallel lines or
    // when either figure has fewer than three hit points.
    void IntersectHitRays(const CFigure& other, CVector& out) const;

    // ---- Accessors ------------------------------------------------------------

    // Truncated toward zero; a value outside the int range is clamped to it and
    // a value that is not a number gives 0.
    void SetPenWidth(double width);
    int GetPenWidth() const { return m_penWidth; }
    // The pen style word as it is stored (SVG import writes PS_GEOMETRIC alone).
    void SetPenStyle(std::uint32_t style) { m_penStyle = style; }
    // 1 non-zero, any other value even-odd.
    void SetFillRule(std::uint32_t rule) { m_fillRule = rule; }
    // A plain colour fill of that opacity (fill kind 0).
    void SetPlainFillOpacity(double opacity) {
        m_opacity = opacity;
        m_fillKind = 0;
    }
    // PS_GEOMETRIC | PS_ENDCAP_FLAT with the style.
    void SetDashStyle(int style);
    // The creation flag that the drawing's button-up step sets (curve family).
    void SetInputFlag(std::uint8_t flag) { m_buttonUpFlag = flag; }
    // The one-byte flag stored with the name (field 3 of the record).
    void SetNameFlag(std::uint8_t flag) { m_savedFlag = flag; }
    std::uint8_t GetNameFlag() const { return m_savedFlag; }
    std::string GetId() const { return m_id; }
    void SetId(const std::string& id) { m_id = id; }
    // The two outline lists: segment i runs from entry i of A to entry i of B.
    const std::vector<CVector>& GetOutlineA() const { return OutlineList(); }
    const std::vector<CVector>& GetOutlineB() const { return m_outline2; }
    std::string GetClassName() const { return m_className; }
    const std::string& GetClassNameRef() const { return m_className; }
    std::uint32_t GetByLayerFlags() const { return m_byLayerFlags; }
    CVector GetDragEnd() const { return Rare().dragEnd; }
    double GetTextSize() const { return Rare().textSize; }
    void SetTextSize(double size) { Rare().textSize = size; }
    void SetDimFlags(std::uint8_t b, std::uint8_t a);
    void SetAuxPoints(std::vector<CVector> points);
    void AddTracePoint(std::uint8_t flag, const CVector& point);
    std::uint8_t GetHoverHighlight() const { return m_hoverHighlight; }
    // The figure's own hidden mark (the display leaves it out).
    bool IsHidden() const { return m_hidden != 0; }
    bool IsLocked() const { return m_locked != 0; }
    void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    void SetLocked(bool locked) { m_locked = locked ? 1 : 0; }
    // Whether the figure's derived geometry is still to be built (Build clears it).
    bool IsBuildPending() const { return m_buildPending != 0; }
    void SetLayerHiddenFlag(std::uint8_t hidden) { m_layer.hidden = hidden != 0; }
    // Rebuilds the first outline list from the vertex positions (id order) and
    // keeps a, a, b for every pair of consecutive points as hit points.
    std::vector<CVector> GetSegmentHitPoints();
    void TransformOutlinesAboutOrigin();
    void TriplePointHook(CVector a, CVector b, CVector c);
    // Undo support (CFigureCompare.cpp).
    // Sets the process-wide transform to the matrix and its inverse for a
    // moment and applies it to the mesh and reference point; then the
    // after-transform hook, Refresh and NotifyMoved.
    void ApplyMatrix(const double matrix[16], const double inverse[16]);
    // Whether the other figure equals this one in what undo restores: class
    // kind (composite or not), heads, hidden, locked, fill picture and
    // mapping, opacity, pen, colours, layer name, modified mark, fade, vertex
    // positions within 1e-6 and the number of edges, the stored name record,
    // the class's own content (SameContentAs), and children recursively.
    bool IsSameAs(CFigure* other);
    // What a class keeps beyond the fields IsSameAs reads (a text's words and
    // format); the other figure is of the same kind.
    virtual bool SameContentAs(CFigure& /*other*/) { return true; }
    double GetRotation() const { return m_rotation; }
    void SetRotation(double angle) { m_rotation = angle; }
    // The section attributes (stored beside the record, see FigureSectionAttributes).
    FigureSectionAttributes GetSectionAttributes() const;
    void SetSectionAttributes(const FigureSectionAttributes& attributes);
    const StrokeRecipe& GetStrokeRecipe() const { return m_strokeRecipe; }
    void SetStrokeRecipe(const StrokeRecipe& recipe) { m_strokeRecipe.Assign(recipe); }
    // Whether the figure still carries the stroke that made it: a trusted
    // recipe; or one whose stored points an affine map takes onto the present
    // outline points (within 1e-4 of their box's width plus height, plus
    // 0.001), the recipe then following that map and the points stored anew.
    // Otherwise the figure was edited on its own and the record is dropped.
    bool HasStrokePath();
    // The custom dash lengths (shared between copies); null without custom dashes.
    const std::shared_ptr<const std::vector<std::uint32_t>>& GetDashes() const { return m_dashes; }
    std::uint32_t GetDashCount() const;
    void SetDashes(std::shared_ptr<const std::vector<std::uint32_t>> dashes) { m_dashes = std::move(dashes); }

protected:
    // The cold state: what only some figures or only some moments use
    // (interaction and preview state, fades, fill pictures and bitmaps, hit
    // results, text and dimension fields), kept behind one pointer made on
    // first write, so that every figure is smaller to make, read and copy.
    // Until then every member reads as its default. A copy copies it only
    // where the source has it.
    struct RareMembers {
        CRay refRay;
        CVector pressPoint;
        CVector bandStart;                // the start of the rubber band last drawn in XOR
        CVector meshAnchor;
        CVector traceAnchor;
        std::string auxText;
        std::vector<CVector> auxPoints;
        std::vector<CVector> tracePoints;
        // Interaction and preview.
        CVector dragEnd;
        CVector dragVector{0, 0, 0, 0};
        CVector bandEnd;                  // the end of the rubber band last drawn in XOR
        CVector endA{0, 0, 0, 0};         // first and second end points
        CVector endB{0, 0, 0, 0};
        CVector prevRefPoint{0, 0, 0, 0};
        CVector hitPoint;
        double hitParam = 0.0;
        std::vector<CVector> hitPoints;
        std::vector<CVector> prevOutline;
        std::vector<CVector> prevOutline2;
        std::vector<CVector> frameHandles;
        std::vector<float> params;
        float spanA = 0.0f;
        float spanB = 0.0f;
        // The fade.
        CVector fadeStart;                // two-point fade, box fractions
        CVector fadeEnd;
        double fadeValue = 0.0;
        float fadeOpacity = 0.0f;
        std::vector<CVector> fadeGuide;
        // The fill picture and what is made from it.
        std::string fillImageFile;
        std::shared_ptr<CImageFile> fillImage;
        std::shared_ptr<std::vector<std::uint32_t>> fillBitmap; // packed 0xAARRGGBB
        std::uint64_t fillQuickKey = 0;
        std::uint64_t fillBitmapHash = 0;
        GdiFillState gdiFillState;        // tiled texture results of the scanline fill
        // Text and dimensions.
        double textSize = 5.0;
        std::uint8_t dimFlagA = 0;
        std::uint8_t dimFlagB = 0;
        // Name, description, author and cost, with the last measurements.
        FigureNameSet names;

        void SetPointsTo(const CVector& p) {
            refRay.start = refRay.second = refRay.workStart = refRay.workDirection = p;
            pressPoint = bandStart = meshAnchor = traceAnchor = p;
            dragEnd = bandEnd = hitPoint = fadeStart = fadeEnd = p;
        }
    };
    // The cold state, made on first call; the const form reads the defaults
    // while there is none.
    RareMembers& Rare();
    const RareMembers& Rare() const { return RareOrDefault(); }
    const RareMembers& RareOrDefault() const;
    // Puts one member of the cold state back to its default; a figure
    // without cold state has it already.
    template <class T>
    void ResetRare(T RareMembers::*member) {
        if (!m_rare) {
            // Only the zero hit points differ from the defaults.
            if constexpr (std::is_same_v<T, std::vector<CVector>>) {
                if (member != &RareMembers::hitPoints || m_zeroHitPoints == 0) return;
            } else {
                return;
            }
        }
        Rare().*member = PlainRare().*member;
    }
    // The name record, for writing (makes the cold state) and reading.
    FigureNameSet& Names() { return Rare().names; }
    const FigureNameSet& NameRecord() const { return RareOrDefault().names; }
    // Appends zero hit points (w 0); a figure without cold state gets them
    // when it makes it, and reads them until then.
    void AddZeroHitPoints(int count);
    // Sets one member of the cold state; a value that equals the default (bit
    // for bit) makes no cold state where there is none.
    template <class T, class V>
    void SetRare(T RareMembers::*member, V&& value) {
        if (!m_rare && SameBits<T>(PlainRare().*member, value)) return;
        Rare().*member = std::forward<V>(value);
    }
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        if constexpr (std::is_trivially_copyable_v<T>)
            return std::memcmp(&a, &b, sizeof(T)) == 0;
        else
            return a == b;
    }
    // The cold state to copy the source's into: this figure's, made if the
    // source has one; null when neither figure has any.
    RareMembers* RareToCopy(const CFigure& source);
    static const RareMembers& PlainRare();
    // The kind tag (the cold state's auxText). A figure without cold state
    // holds a tag that is one of the tools' usual ones as a pointer to one
    // shared copy, so that tagging a new circle or arc makes no cold state;
    // making the cold state moves it into auxText.
    const std::string& AuxText() const;
    void SetAuxText(std::string text);

    // What painting makes of the outline: the projected chains with their
    // screen box, and the fill and stroke paths handed to the renderer. Made
    // on the first paint (a figure never painted has none); never copied.
    struct RenderCache {
        ScreenOutlineCache screen;
        PathGeometry fillPath;
        PathGeometry strokePath;
    };
    RenderCache& PaintCache();
    const RenderCache& PaintCacheOrDefault() const;
    ScreenOutlineCache& ScreenCache() { return PaintCache().screen; }
    const ScreenOutlineCache& ScreenCache() const { return PaintCacheOrDefault().screen; }
    PathGeometry& CachedFillPath() { return PaintCache().fillPath; }
    const PathGeometry& CachedFillPath() const { return PaintCacheOrDefault().fillPath; }
    PathGeometry& CachedStrokePath() { return PaintCache().strokePath; }
    const PathGeometry& CachedStrokePath() const { return PaintCacheOrDefault().strokePath; }

public:
    // The box the frame handles stand on (empty until a figure sets one).
    const CAABB& GetFrameBox() const { return FrameOrDefault().frameBox; }
    // Whether the figure has made its cold state.
    bool HasRareMembers() const { return m_rare != nullptr; }
    bool HasPaintCache() const { return m_paintCache != nullptr; }

protected:

    // ---- Fields, in construction order ----------------------------------------

private:
    // First, beside the observers: a wave reads both of every figure it reaches.
    std::vector<CConstraint*> m_constraints; // owned

protected:
    int m_seriesCount = 0;             // blocks in a series of rotated block copies
    std::uint8_t m_curveMark = 0;      // spline and circle figures only
    std::uint8_t m_zeroHitPoints = 0;  // zero hit points the cold state starts with
    std::uint32_t m_fillKeyColor = 0;  // COLORREF kept with the fill pixels

private:
    // Clip sources (figures of the drawing, not owned). Changed only through
    // AddClipFigure, RemoveClipFigure and the copies, which keep the clip
    // figures' referrer lists right.
    std::vector<CFigure*> m_clipFigures;

protected:
    std::uint8_t m_picked = 0;         // set on button down
    std::uint32_t m_recordWord = 1;    // stored kind word of the record
    int m_selectState = 0;             // 0 vertex, 1 outline, 2 transform handles
    std::uint8_t m_redrawMark = 0;     // an XOR preview of the figure is on screen
    double m_opacity = 1.0;
    int m_fadeKind = 2;                // 0 radial, 1 linear, 2 none, 3 outline, 4 guide curve
    int m_fillKind = 0;                // 0 colour, 1 normal, 2 replace, 3 decal, 4 multiply
    std::uint32_t m_fillParam = 0;
    int m_fillMapping = 1;             // 1 stretched, 0 tiled
    // What a refresh reads and writes, together ahead of the grips.
    std::uint8_t m_groupSelected = 0;
    std::uint8_t m_outlinePending = 0; // list A is the pending mesh's points, not yet made
    // List A: vertex positions in id order. A curve whose mesh waits for its
    // samples (m_meshPending) leaves it empty and marked (m_outlinePending)
    // until it is first read: the list is then the points of that mesh.
    // Read and written through OutlineList().
    std::vector<CVector> m_outlineList;
    std::vector<CVector> m_outline2;   // list B
    // List A, made first when it waits for the pending mesh's points.
    std::vector<CVector>& OutlineList() {
        if (m_outlinePending) [[unlikely]]
            MakePendingOutline();
        return m_outlineList;
    }
    const std::vector<CVector>& OutlineList() const {
        // What is made is read from the figure's own samples: reading it
        // does not change the figure.
        if (m_outlinePending) [[unlikely]]
            const_cast<CFigure*>(this)->MakePendingOutline();
        return m_outlineList;
    }
    // The length of list A, a waiting one not made for it.
    std::size_t OutlineListSize() const {
        if (!m_outlinePending) return m_outlineList.size();
        std::size_t count = 0;
        return PendingMeshPoints(count) != nullptr ? count : 0;
    }
    // List A as the pending mesh's points would make it, and the mark off.
    void MakePendingOutline();
    // Marks list A as the pending mesh's points, its own storage freed
    // (empty when no mesh waits).
    void DeferOutline();
    // Empties list A, a waiting one too, without making it first.
    void DropOutline() {
        m_outlinePending = 0;
        m_outlineList.clear();
    }
    CVector m_refPoint;                // pivot of scaling, rotation and mirroring
    FigureBox m_box; // changed only through its own members (see FigureBox)

private:
    // What a deferred update makes the grips and frame points from: the box
    // corners and frame point 13 as they were when it ran.
    struct FrameSource {
        double lo[3] = {0, 0, 0};
        double hi[3] = {0, 0, 0};
        CVector point13;
    };
    // Next to the box, which a refresh writes with them (read through Grips(),
    // FramePoints() and FramePointsCopy()).
    mutable std::uint8_t m_gripsPending = 0; // grips 0, 2, 4, 6, 8 and m_framePoints from the current source
    mutable std::uint8_t m_copyPending = 0;  // m_framePointsCopy from the other source
    std::uint8_t m_sourceSlot = 0;           // the current source in m_frameSources
    std::uint8_t m_sourceSlots = 0;          // how many sources m_frameSources holds: 0, 1 or 2
    // Made by the first deferred update (a figure never refreshed has none)
    // with one source; the second comes with the first update that keeps
    // the current one for the frame copy. Every figure read or drawn has
    // them, so they come from the pool of their size (see AllocateSized);
    // owned, freed with the figure.
    FrameSource* m_frameSources = nullptr;
    static FrameSource* NewFrameSources(std::size_t count);
    static void FreeFrameSources(FrameSource* sources, std::size_t count);
    // The grips and frame points themselves, made when first used: a figure
    // that is never selected or transformed has none.
    struct FrameCache {
        std::vector<CVector> framePoints;
        std::vector<CVector> framePointsCopy;
        CAABB frameBox; // the box the frame handles stand on
        // The grips, made when first written (each (0, 0, 0, 1) until then):
        // a curve read from a drawing file keeps its frame box here long
        // before anything asks for its grips.
        std::unique_ptr<std::array<CVector, 9>> grips;
        std::array<CVector, 9>& Grips();
        const std::array<CVector, 9>& GripsOrDefault() const;
    };
    mutable std::unique_ptr<FrameCache> m_frame;
    FrameCache& Frame() const;
    const FrameCache& FrameOrDefault() const;
    void MakeColdPartsNow();

protected:
    // The frame box, kept with the grips (made on first write).
    CAABB& FrameBox() { return Frame().frameBox; }
    LOGBRUSH m_strokeBrush{BS_SOLID, 0x020F0F0F, 0};
    std::shared_ptr<const std::vector<std::uint32_t>> m_dashes; // custom dash lengths, shared
    std::uint32_t m_penStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT;
    int m_penWidth = 1;
    double m_rotation = 0.0;
    std::uint32_t m_strokeRgb = 0x0F0F0F;
    std::uint32_t m_fillRgb = 0;
    std::uint32_t m_byLayerFlags = 0;  // bit 0 stroke, bit 1 fill
    std::uint32_t m_cmykFlags = 0;     // bit 0 stroke, bit 1 fill
    std::uint32_t m_strokeCmyk = 0;
    std::uint32_t m_fillCmyk = 0;
    std::uint8_t m_handleHit = 0;
    std::uint32_t m_fillRule = 0;      // 1 non-zero, otherwise even-odd
    StrokeRecipe m_strokeRecipe;
    std::uint8_t m_isConnector = 0;    // the line of a connector
    std::int32_t m_startHead = 0;
    std::int32_t m_endHead = 0;
    std::uint8_t m_hidden = 0;
    std::uint8_t m_locked = 0;
    std::uint8_t m_notifyOnMove = 0;   // linked: moves are announced
    std::uint8_t m_buildPending = 0;
    std::uint8_t m_meshPending = 0;    // the mesh is made on first ask (MakePendingMesh)
    LayerRecord m_layer = ActiveLayerCopy();
    std::uint8_t m_suppressHighlight = 0; // block member: no own highlight
    std::uint8_t m_pivotShown = 0;
    int m_highlightState = 0;          // 0 to 4
    int m_inputState = 1;              // step of interactive creation
    std::uint8_t m_outlineDirty = 0;
    std::uint8_t m_buttonUpFlag = 0;
    std::uint8_t m_buttonDownFlag = 0;
    int m_transformMode = 0;
    int m_handleState = 0;             // 0 to 3
    std::uint8_t m_selected = 0;
    std::uint8_t m_filled = 0;
    std::uint8_t m_savedFlag = 0;
    std::uint8_t m_hoverHighlight = 0;
    std::string m_className = "CFigure";
    std::size_t m_outlineCursorA = 0;  // positions in list A and m_outline2
    std::size_t m_outlineCursorB = 0;
    static inline const CVector m_zeroVector{0, 0, 0, 0}; // read as a zero direction
    // Never null but while the mesh waits to be made (m_meshPending), and in
    // a figure made WithoutMeshObject until its record is read: a
    // figure that holds what its mesh is made of lets the empty mesh object
    // go too (ReleaseMeshObject), and the first ask makes it again.
    std::unique_ptr<CMesh> m_mesh = std::make_unique<CMesh>();
    // GetMesh's slow way: the pending build, then the pending mesh.
    void AskForMesh();
    // The mesh object made (empty) when there is none.
    void EnsureMeshObject() {
        if (!m_mesh) m_mesh = std::make_unique<CMesh>();
    }
    // Lets the mesh object go while the mesh waits (m_meshPending) and is
    // empty; nothing otherwise.
    void ReleaseMeshObject();
    // What MeshAsItStands gives without a mesh object.
    static const CMesh& EmptyMesh();

private:
    // Owned through the pool; changed only through ReplaceFillPixels and the
    // pool functions.
    int m_fillRows = 0;
    int m_fillCols = 0;
    FillPixelArray* m_fillPixels = nullptr;
    std::int64_t m_fillRevision = 0;

protected:
    std::uint8_t m_ignoreHandles = 0;
    std::uint8_t m_embedded = 0;
    std::uint8_t m_traceOn = 0;
    std::uint8_t m_handleHover = 0;
    std::uint8_t m_handlesOn = 0;
    std::string m_id;                  // object id ("o%d")
    CConstraint* m_lastConstraint = nullptr; // made last by an adder; cleared when deleted

protected:
    // Records the update for the first use (see Grips()).
    void DeferGrips();

private:
    // The current frame points become the copy, ahead of an update.
    void ShiftFrameToCopy();
    void ResolveGrips() const;
    void ResolveFrameCopy() const;
    std::unique_ptr<RareMembers> m_rare;
    // The shared copy of the tag while there is no cold state (null: none).
    const std::string* m_sharedAuxText = nullptr;
    std::unique_ptr<RenderCache> m_paintCache;

    // Figures that may hold a pointer to this one (in their observers, their
    // constraints or their clip list), with their serials; entries of figures
    // that died since are skipped.
    struct Referrer {
        CFigure* figure;
        std::uint64_t serial;
    };
    std::vector<Referrer> m_referrers;
    std::uint64_t m_serial;

    static LayerRecord ActiveLayerCopy();
    void NoteReferrer(CFigure* figure);
    void AddClipReference(CFigure* figure);
    void CopyPenAndColours(const CFigure& source);
    void CopyFillPixelsFrom(const CFigure& source);
    // What CopyFrom copies but the outline lists and the mesh.
    void CopyAllButGeometry(const CFigure& source);
    // ClipBy's work; where the clip replaces the mesh, its elements first go
    // to before's mesh (when given) as CMesh::AssignTaking hands them. False
    // when the mesh stays as it was.
    bool ClipKeeping(CFigure* clipper, CFigure* before);
    void SetFillPixelArray(FillPixelArray* pixels, int rows, int cols, bool fromFillImage);
    bool MakeConstraint(const ConstraintPick& a, const ConstraintPick& b, int kind, float angle,
                        double distance);

    friend void FillPixelsIntern(CFigure& figure);
    friend void FillPixelsRelease(CFigure& figure);
    friend std::uint64_t HashFillPixels(const CFigure& figure);
};

// Puts the process-wide values of the figures back (the drawing device context).
void ResetFigureState();

// Whether the figure is highlighted (states 1, 2 and 4); false for none.
bool IsFigureHighlighted(const CFigure* figure);
// Device pixels per world unit of the renderer's transform (1 without a
// renderer or for a singular transform); its inverse.
double RendererPixelScale(vrk::IRenderer* renderer);
double RendererUnitsPerPixel(vrk::IRenderer* renderer);

// Other names of the free functions of the figures.
inline void ScreenRectOfBox(const CAABB& box, double& x, double& y, double& width, double& height) {
    BoxScreenExtent(box, x, y, width, height);
}
inline OutlinePolylines CollectEdgeChains(const CMesh& mesh) {
    return MeshOutlinePolylines(mesh);
}
inline double RendererPixelsPerUnit(vrk::IRenderer* renderer) {
    return RendererPixelScale(renderer);
}
