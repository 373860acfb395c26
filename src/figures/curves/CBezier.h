#pragma once
// The curve figure: every free curve of the drawing (cubic Bezier chains of
// the pen tools, B-spline and NURBS curves of the "spline" command, DXF, SVG
// and stroke paths, degree-1 profiles made from other figures) and, with its
// surface or volume flag, a control grid whose tessellation is the mesh.
// Circles, arcs and ellipses derive from it.
//
// Counting convention of uControlCount: for surfaces and volumes, and for
// curves before their first build, it is the highest control index n; after
// BuildCurve a curve's uControlCount is its number of control points. Both
// readings are kept: the record and the circle code rely on them.
//
// A curve takes the B-spline way of the build when its class name is
// "CBezier", 0 < uDegree < the number of control points and uKnots holds
// exactly (points + uDegree + 1) knots; otherwise a device context flattens
// its control points as a chain of cubic Bezier segments.
//
// The curve's data members are public: the surface builders, the profile
// code and the circle code read and write other curves' lists directly.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/curves/CurveSamples.h"
#include "figures/curves/SampleParams.h"
#include "mesh/CCVector.h"
#include "mesh/LightingRecord.h"
#include "mesh/NotedGeometry.h"

class ByteReader;
class ByteWriter;
class CDC;
class CFFD;
class DxfWriter;
struct CapCandidate;
struct CapCorner;
struct DecodedPicture;

// One entry of the per-segment flattening cache: the four control points of a
// cubic segment and its flattened screen polyline, both ends included.
struct FlattenedSegment {
    std::array<CVector, 4> control;
    std::vector<CPoint> points;
};

class CBezier : public CFigure {
public:
    // Sample counts above this are damaged data: the operations that size
    // lists by the count refuse them rather than allocate.
    static constexpr int kMaxSampleCount = 1 << 24;
    // The sample counts the editing operations evaluate or allocate at most
    // (the record reads no more).
    static constexpr int kMaxEditSamples = 1 << 16;

    // The defaults of every member, then Init.
    CBezier();
    // Copies through CopyFrom (no pen-tool state, no shared buffer).
    CBezier(const CBezier& other);
    // CopyFrom through the slot, then the members of this class once more by
    // value; no buffer ends up shared.
    CBezier& operator=(const CBezier& other);

    // A degree-1 curve through the other figure's outline (the profile input
    // of the surface builders); nothing is built. A figure without a usable
    // outline gives a default curve.
    static std::unique_ptr<CBezier> FromFigure(const CFigure& other);
    // A B-spline of degree p through (interpolate) or over the points; with
    // interpolate false the knots are taken as given, so a knot list of
    // points + p + 1 entries takes the B-spline way of the build.
    static std::unique_ptr<CBezier> FromPoints(int p, const std::vector<CVector>& points,
                                               const std::vector<double>& knots, bool interpolate, CDC* dc);
    // A B-spline of degree p over clamped knots: exactly (control points +
    // p + 1) knots in both branches, so every build takes the B-spline way.
    static std::unique_ptr<CBezier> FromControlPoints(unsigned p, const std::vector<CVector>& points,
                                                      bool interpolate, CDC* dc);

    // Resets the curve members to their defaults (not the control points,
    // the samples, the grid or the caches).
    void Init();
    // Grows the control grid to at least n default points; never shrinks.
    void EnsureGridSize(unsigned n);
    // The entries the v and w parameter lists of a new curve hold for the
    // surface code (one a default sample and one more), and those of its v
    // and w knot vectors (zeros).
    static constexpr std::size_t kSurfaceParams = 151;
    static constexpr std::size_t kSurfaceKnots = 50;
    // Grows vParams and wParams, where they are still held short, to
    // kSurfaceParams entries with zeros, and gives v and w knot vectors
    // still held empty their kSurfaceKnots zeros: what the surface code
    // reads and writes.
    void EnsureSurfaceParams();
    // The size of vParams or wParams as the surface code sees it.
    std::size_t SurfaceParamSize(const std::vector<double>& params) const {
        return surfaceParamsShort && params.size() < kSurfaceParams ? kSurfaceParams : params.size();
    }
    // vKnots or wKnots as the surface code and the record see them.
    const std::vector<double>& SurfaceKnots(const std::vector<double>& knots) const;
    // After a record set the knots: a plain curve whose v and w knots are
    // kSurfaceKnots zeros each (bit for bit) holds them empty.
    void HoldPlainKnotsShort();
    // The number of control points of the working list.
    int ControlPointCount() const { return static_cast<int>(controlPoints.size()); }
    // The built curve points; a pending curve is built first.
    const std::vector<CVector4>& Samples() const {
        GetMesh();
        return samplePoints.Vector();
    }

    // ---- Virtual operations, in slot order ----------------------------------

    // 1.
    ~CBezier() override;
    // 2. BuildCurve, then the pen tool's built flag.
    bool Regenerate(CDC* dc) override;
    // 7. Splits the curve at the recorded cuts around the last hit sample by
    // knot insertion: the curve keeps the part after them and the returned
    // head the part before. Null, the curve unchanged, when a piece would
    // have no parameter range or the cut points are not found again.
    std::unique_ptr<CFigure> TrimAtPoints(std::vector<CVector> points) override;
    // 8. The Trim command's cut: the part between the two crossings with the
    // cutter that enclose the first point is removed; the pieces that remain
    // are new curves the caller owns. Empty, the curve as it was, when
    // nothing is cut.
    std::vector<std::unique_ptr<CFigure>> TrimWith(std::vector<CVector> points, CFigure* cutter) override;
    // 10. A cubic chain: the parallel chain at the distance (positive to the
    // left of the travel) into the target, which is rebuilt. Other curves
    // leave the target as it is.
    void OffsetInto(float distance, CFigure* target) override;
    // 11. The pending transform on the control points, the base transform,
    // then a build on a memory device context that may reuse the flattening
    // whatever its scale.
    void ApplyTransform() override;
    bool MovesMeshOnly() const override { return false; }
    // 13. A new CBezier into which CopyFrom copied this curve.
    std::unique_ptr<CFigure> Clone() const override;
    // 28. The box of the curve as built (its mesh; the box as it stands for a
    // pending curve); selection state and group mark stay as they were.
    CAABB CalcBoundingBox() override;
    // 30. With a deformer in vertex state: the deformer's move; else nothing.
    void MoveControls(const CVector& delta) override;
    // 31. uSampleCount + 1 points of the rational curve over [uMin, uMax],
    // the last at uMax; null for a sample count out of range.
    std::unique_ptr<std::vector<CVector>> SampleCurve() override;
    // 36. The deformer first; then the first control point (a surface: grid
    // point, row by row) within 10 pixels selects the curve in vertex state.
    // A group-selected curve reports none.
    bool HitTestVertex(CVector point, unsigned mode) override;
    // 37. ElevateDegree.
    void RebuildCurve() override;
    // 38. Copies another curve's members (a spline figure is expected; for
    // any other figure only the figure part is copied), then the figure part.
    void CopyFrom(const CFigure& source) override;
    // Beyond what IsSameAs reads: the lattice, its presence and whether it
    // holds the shape (a new lattice leaves every vertex where it was).
    bool SameContentAs(CFigure& other) override;
    // 44. The state; outline state (1) also lets a drag move every mesh vertex.
    void SetSelectState(int state) override;
    // 45. The control polygon's first points (as many as list A holds) go to
    // the pick point; then the base reset.
    void ResetGeometry() override;
    // 50. Walks the sample segments against the cutting segments: the cut
    // lists are rebuilt, and each crossing gives its segment (start, start,
    // end).
    std::vector<CVector> GetHitInfo() override;
    // 51. Always false: a curve measures no angle at a point.
    bool MeasureAngleAt(CVector point) override;
    // 60. The chord across the sample at the parameter (0 to 1).
    CVector GetParamDirection(float parameter) override;
    // 83. Both lists emptied; list A gets the vertex positions and then the
    // control points; then the base refresh.
    void Refresh() override;
    // 86. A curve: the figure's test, then the transform handles' pivot is
    // centred again. A surface: its projected triangles, then its grid edges.
    bool HitTest(CVector point) override;
    // 87. Through the antialiased renderer: a pending curve from its control
    // data (a Bezier chain as cubic segments), a built one over its mesh
    // outline or, as a chain, exactly; the paths are kept under a key of the
    // view, the control points and the fill state. Nothing for a surface.
    void Render(vrk::IRenderer* renderer) override;
    // 88. On a device context: a clipped curve as a clipped copy; otherwise
    // the fill, the body, the highlight and the reference cross.
    void Draw(CDC* dc) override;
    // 89. The pen rubber band of the control points; false, drawing nothing,
    // without control points.
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    // 90. A plain curve or circle without surface, deformer or clips whose
    // fill the renderer can draw.
    bool IsSimpleLine() override;
    bool PaintsOffUiThread() override;
    // 95. While a native file is written or read: a plain curve or circle of
    // two or more control points with nothing that its outline must carry.
    bool OmitsOutlineOnSave() override;
    // 96. When the build is pending: clears the mark and builds (then
    // refreshes when group-selected).
    void Build(CDC* dc) override;
    // A pending curve built without a view: flattened, when it must be, on
    // a memory context (as RebuildOnMemoryDC).
    void BuildOnFirstAsk() override;
    // 97. Whether a pending curve can be drawn from its control data.
    bool NeedsBuild() override;
    // 98. The highlight and, with the transform handles on, the reference cross.
    void DrawSelection(CDC* dc) override;
    bool SelectionPassIdle() const override;
    // 103. The older layout: counts and degrees kept, the control data passed
    // over, the older figure part.
    bool OpenLegacy(ByteReader& file) override;
    // 105. The curve record; false, with the reader failed and the curve's own
    // members untouched, for a damaged or cut record.
    bool Open(ByteReader& file) override;
    // 106. The curve record as the curve holds it (nothing is built first).
    void Save(ByteWriter& file) override;
    // 108. One SPLINE when the control data are a B-spline (a quadratic
    // raised to degree 3, one of degree 1 its control polygon) or a cubic
    // chain, else each outline polyline as a line figure writes it; a surface
    // or volume one 3DFACE a triangle of its mesh.
    void ExportDxf(DxfWriter& dxf) override;
    // 112. A surface applies the lists to its mesh; a curve changes nothing.
    void SetOutline(std::vector<CVector> listA, std::vector<CVector> listB) override;
    // 113. The node-editing display: the deformer's in vertex state; else,
    // when selected, the box (outline state), the control points with their
    // numbers and the chain's handle lines (vertex state), the frame handles.
    int DrawHighlight(CDC* dc) override;
    // 114. Breaks the curve between the two points: nodes are added there
    // (a cubic B-spline is first made a chain of the same shape) and what
    // remains outside them comes back as new curves the caller owns. Other
    // degrees give none and stay as they were.
    std::vector<std::unique_ptr<CFigure>> IntersectSegment(const CVector& a, const CVector& b) override;
    // 116. Closes an open cubic chain with a straight segment back to its
    // start; every curve is then filled. Always true.
    bool IsClosed(CVector point) override;
    // 117. Deletes the first anchor within 10 pixels of the point with its
    // handles; "Not enough Control Point" for a curve of 3 or fewer points.
    void DeleteVertexAt(CVector point, CVector unused) override;
    // 118. Adds a node at the curve point nearest to the point (the curve's
    // shape and degree kept) and returns that point; the point itself when
    // the curve has no usable knots.
    CVector InsertVertexAt(CVector point, CVector unused) override;
    // 121. Turns the outline lists and the samples (a surface: its mesh) about
    // the reference point by the angle between the two points' directions.
    void RotateToward(int axis, CVector first, CVector second) override;

    // 123. XOR-draws the mesh after a transform step, then refreshes.
    void AfterTransform(CDC* dc) override;
    // 124. One drag step: the handles, a node with its tangent partners
    // (vertex state) or the whole figure (outline state); with a lattice in
    // vertex state its picked vertices, the curve following at once.
    void DragPreview(int mode, CDC* dc, CVector from, CVector to) override;

    // 127. count points of the plain B-spline evenly over [0, 1]; false (out
    // unchanged) for anything but a "CBezier" B-spline with exact knots.
    virtual bool SampleSpline(std::vector<CVector>& out, int count);
    // 128. Does nothing.
    virtual void ExtraHook(void* unused);
    // 129. The pixel fill of the curve or surface on the context (RasterFill
    // when filled), its points brought up to date and moved by the lattice
    // first, then its mesh with the figure's pen.
    virtual void RenderSurface(CDC* dc);

    // ---- The free-form deformer (src/figures/deformer) --------------------------

    // A new lattice of the kind ("2x2x2", "3x3x3", "4x4x4"; any other name
    // keeps the eight corners) around the curve or surface, replacing the one
    // it had. Nothing for a curve without samples or a surface without mesh.
    void AttachDeformer(const std::string& kind);
    // The lattice built again around the current points, and their local
    // coordinates: lattice edits are given up, the shape is kept.
    void ApplyDeformer();
    // ApplyDeformer when a deformer is attached; then vertex state.
    void ReapplyDeformer();
    // The points moved to the lattice's value at their local coordinates: a
    // surface's mesh vertices (and list A), or the curve's points given (its
    // sample array, uSampleCount + 1 points). Nothing without a deformer,
    // when the boxes do not overlap or the lattice is not finite.
    void DeformByLattice(std::vector<CVector>& points);
    // A built curve with a deformer: the sample array taken from the built
    // points, moved by the lattice, and the mesh made through it.
    void DeformBuiltCurve();
    // The curve (or surface) brought to its lattice as the lattice mesh now
    // stands: after a drag or turn of lattice vertices, before anything is
    // drawn, saved or moved.
    void FollowLattice();
    // The scanline pixel fill of the mesh's region in device pixels: the fill
    // colour or a texel of the picture (kinds 1 to 4), blended by the opacity.
    // A null picture fills as kind 0.
    void RasterFill(CDC* dc, COLORREF fillColour, const DecodedPicture* picture);

    // A curve read from the record; null, with the reader failed, for a
    // damaged one.
    static std::unique_ptr<CBezier> FromStream(ByteReader& file);
    // After Open: a curve whose record left out the outline and the mesh (a
    // drawing file's) is marked for a build and framed by its control
    // points. Subclasses that rename themselves after the curve record call
    // it again under their own class name.
    void DeferBuildWhenOutlineOmitted();
    // Marks the build pending and frames the curve by its control points:
    // the samples, the outline and the mesh come with the first build.
    void DeferBuild();
    // Whether the control points are a cubic Bezier chain: 3k + 1 points
    // (k >= 1) whose knots are not exactly a B-spline's, or a clamped cubic
    // B-spline whose inner knots come in triples.
    bool IsBezierChain() const;
    // The GDI drawing of the curve itself: rebuilt, the mesh with the figure's
    // pen and fill brush, the highlight and the reference cross.
    void DrawBody(CDC* dc);
    // The control points as one XOR PolyBezier path, erasing the last one first.
    bool DrawPenRubberBand(unsigned mode, CDC* dc, const CVector& point);

    // A curve between two points of degree p (3: the cubic through them);
    // it holds no working points, so its build leaves it empty.
    static std::unique_ptr<CBezier> FromTwoPoints(CVector a, CVector b, int p);

    // ---- Node editing ------------------------------------------------------------

    // Cuts a cubic chain between the joints nearest (10 pixels) to a and b:
    // what remains, as new built curves, appended to the list (closed chain:
    // one piece around the closing point; open: the head and the tail).
    std::vector<std::unique_ptr<CFigure>>& CutBetweenJoints(std::vector<std::unique_ptr<CFigure>>& pieces,
                                                            CVector a, CVector b);
    std::vector<std::unique_ptr<CFigure>> SplitAtAnchors(CVector a, CVector b) {
        std::vector<std::unique_ptr<CFigure>> pieces;
        CutBetweenJoints(pieces, a, b);
        return pieces;
    }
    // Whether the working points are a cubic chain (3k + 1 points, k >= 1)
    // whose last anchor lies within 1e-6 of its first.
    bool IsClosedChain() const;
    // An older rubber band of the spline through the working points, in XOR.
    void DrawInterpolatedPreview(CDC* dc);
    // uKnots from averaged parameters (n the highest control index).
    void MakeAveragedKnots(int n, int p, const std::vector<double>& params);
    // uKnots resized to uControlCount + uDegree + 2 entries, and a copy.
    std::vector<double> GetSizedKnots();
    // controlPolygon resized to uControlCount + 1 points, and a copy.
    std::vector<CVector> GetSizedControlPolygon();
    // The process-wide preview mesh; nothing ever sets it.
    static CMesh* SharedPreviewMesh();
    // The shared preview mesh drawn at the point; nothing without one.
    void DrawSharedMeshAt(CVector point, CDC* dc);

    // ---- The pen tools ("Bezier", "BezierFree"; CBezierPen.cpp) --------------------
    // The working curve collects a chain of cubic segments (anchor, handle,
    // handle, anchor, ...): a press places an anchor, a drag shapes the
    // handles. Pen state 1 waits for the first anchor, 2 for further ones,
    // 0 is an ended curve; 3 to 6 are a second cycle that only a caller
    // that sets state 3 enters.

    // One step of the pen's state machine for the event whose flag is set.
    void PenToolStep(const CVector& point);
    // A press at the drawing point.
    void PenButtonDown(const CVector& point);
    // A move with the button held: "Bezier" mirrors the handle before the
    // last anchor, "BezierFree" moves the last handle and anchor only.
    void PenMoveBezier(bool value, const CVector& point);
    void PenMoveBezierFree(bool value, const CVector& point);
    // 79. The release of a pen press.
    void OnCreateButtonUp(const CVector& point) override;
    // Empties the working points, forgets the band and waits for a first
    // anchor again; returns the curve.
    CBezier* ResetPenTool();
    // Ends a drawn curve: in state 1 an anchor begun but never dragged (its
    // last two points equal) is dropped (state 0) and the curve rebuilt;
    // always the outline selection state.
    void EndPenCurve();
    // After a release: the band of a curve of more than two points is
    // counted as gone (the release repaints the view).
    void ReleaseEntryMark();
    // Takes the pen curve's points, degree and state, with the knots of a
    // chain of Bezier segments, and rebuilds; id, names, layer and style stay.
    void TakePenCurve(const CBezier& pen, CDC* dc);
    int GetPenState() const { return m_inputState; }
    void SetPenState(int state) { m_inputState = state; }
    // Whether the pen's first release finished the first segment.
    bool IsPenBuilt() const { return m_buttonUpFlag != 0; }
    bool IsBandDrawn() const { return m_redrawMark != 0; }
    // The knots of a chain of Bezier segments for count points and degree p,
    // in a vector never exactly count + p + 1 long, so that the build
    // flattens the chain segment by segment rather than sampling it evenly.
    static void MakePenKnots(int count, int p, std::vector<double>& knots);

    // ---- The build ------------------------------------------------------------

    // Samples, outline lists and mesh from the control data (a surface: its
    // grid into the outline lists). The result carries no meaning.
    int BuildCurve(CDC* dc);
    // BuildCurve and nothing else.
    void Rebuild(CDC* dc);
    // BuildCurve on a memory context compatible with the screen (the edits
    // whose slot carries no context); the pending build is done with it.
    void RebuildOnMemoryDC();
    // The clip through the base ClipBy with flag 0.
    void ClipByFigure(CFigure* figure);
    // Flattens a cubic chain segment by segment, reusing the segments whose
    // control points and device scale did not change. False, nothing changed,
    // for a list that is not 3k + 1 points (k >= 1).
    bool BuildFlattenedSegments(CDC* dc);
    // The mesh as an open chain through the sample array over the knot
    // vector's active range (a surface: its grid into the outline lists).
    void BuildSurfaceMesh(int unused = 0);

    // ---- Bezier segments and the degree raise ---------------------------------

    // Raises the degree-p segment P[c .. c + p] by one into elevatedPoints from
    // elevatedLast on, advancing elevatedLast by p + 1.
    void ElevateSegment(int p, int c, const std::vector<CVector>& P);
    // The sample interval [uParams[i], uParams[i + 1]] the point lies on, or -1.
    int FindSegmentNear(CVector point);
    // Raises the degree by one through Bezier segments (uControlCount read as
    // the highest index on entry, as the count on return).
    void ElevateDegree();
    // The older whole-curve raise of the source's control polygon by one
    // degree, through Bezier segments and ResampleAtKnots.
    void ElevateCurveDegree(CBezier& source);
    // Corner cutting of the points from the old knot vector onto the new one
    // (degree the new degree, last the highest index of the new points).
    void ResampleAtKnots(int degree, const std::vector<double>& oldKnots, const std::vector<double>& newKnots,
                         std::vector<CVector>& points, int count, int last);

    // ---- Outline bookkeeping --------------------------------------------------

    // A surface's mesh vertices (id order) move to the points of list A; then
    // Refresh. Nothing for a curve.
    void ApplyOutlineToMesh(std::vector<CVector> listA, std::vector<CVector> listB);
    bool IsSurface() const { return isSurface; }
    // The mesh's vertex and edge counts (a waiting curve is built first) and
    // the surface flag.
    void GetSurfaceInfo(int& vertexCount, int& edgeCount, std::uint8_t& surface) {
        const CMesh& mesh = GetMesh();
        vertexCount = mesh.GetVertexCount();
        edgeCount = mesh.GetEdgeCount();
        surface = isSurface ? 1 : 0;
    }
    // A surface's box of its mesh vertices whose x is a number below 1e12 in
    // magnitude, grown into box; true when one was added. False, the box as
    // it was, for a curve that is no surface.
    static bool GetControlBox(const CBezier& curve, CAABB* box);
    // Within 20 units of an end of list A: that end; else on the outline: the
    // curve's point at the hit sample. False, the point unchanged, otherwise.
    bool SnapToCurve(CVector& point);
    std::unique_ptr<CFigure> CloneMovedBy(CVector from, CVector to) const;
    // The software renderer's rasterisation onto the context.
    void RasteriseScene(CDC* dc);

    // ---- Surfaces (src/figures/surfaces) ---------------------------------------
    // The builders fill a new curve's grid, counts, degrees and knots and
    // leave isSurface clear: the first Tessellate builds the mesh. Profiles
    // are curves in the highest-index reading (ToHighestIndexReading).

    // By kind: "loft", "simplerevol", "extrus", "extrus2", "gextrusion" or
    // "coon" (exactly); then the thickness layer (t not 0 and finite) and
    // both outline lists from the first layer of the grid. False when no
    // builder made a grid (unknown kind, too few or unusable profiles).
    bool BuildSurface(const std::string& kind, const std::vector<CBezier*>& profiles, int count, float thickness);
    // Through count >= 2 profiles along v (cubic in v); the profiles are
    // raised and refined in place to one degree and knot vector.
    bool BuildLoft(const std::vector<CBezier*>& profiles, int count);
    // profiles[1] about the axis profiles[0].
    bool BuildRevolution(const std::vector<CBezier*>& profiles, int count);
    // count 1: straight along the work-plane normal by ExtrusionDepth();
    // 2: profiles[0] along the path profiles[1]; 3: from profiles[0] to
    // profiles[1] guided by profiles[2].
    bool BuildExtrusion(const std::vector<CBezier*>& profiles, int count);
    // The 2 x 2 x 2 cube [centre - halfSize, centre + halfSize].
    void BuildBoxVolume(CVector centre, float halfSize);
    // A six-point meridian about the work plane's first axis, nine points a row.
    void BuildSphereSurface(CVector centre, float radius);
    // A bilinear patch over the rectangle's mesh vertices 0, 1, 3, 2; false,
    // nothing changed, without them.
    bool MakePlaneFromRectangle(const CFigure& rectangle);
    // The same over the box of two points, at the lower z.
    void MakePlaneFromCorners(CVector a, CVector b);
    // A degree-1 curve through the first point of every profile and the
    // second point of the last.
    void ChainProfiles(const std::vector<CBezier*>& profiles);
    // The curve sampled at its own flattening's point count, as a polyline.
    void DrawFlattenedSpline(CDC* dc);
    // One degree more of the curve (n, p, knots, points); out gets the points.
    void ElevateDegreeOnce(int& n, int& p, std::vector<double>& knots, const std::vector<CVector>& points,
                           std::vector<CVector>& out);
    // The grid's u and v degrees raised to the targets.
    void ElevateSurfaceDegree(int uTarget, int vTarget);
    // The exact rational surface of the profile about the axis figure.
    void BuildRevolvedSurface(const CBezier& profile, const CFigure& axis);
    // Straight lines between the two curves (both may be raised and refined).
    void BuildRuledSurface(CBezier& a, CBezier& b);
    // A curve's control data in the highest-index reading: uControlCount =
    // points - 1, controlPolygon the points, exactly n + p + 2 knots over
    // [0, 1], 1 <= p <= n. False, nothing changed, when fewer than two
    // points or a non-finite point or knot make no usable profile.
    bool ToHighestIndexReading();
    // Whether the grid's first (nu + 1)(nv + 1)(nw + 1) points exist and are finite.
    bool HasFiniteGrid() const;
    // A surface whose mesh is the triangles given, three corners each (the
    // faces of a DXF file): a one-point grid whose cell has no area, then a
    // vertex per distinct corner and the triangles over them in order, so
    // that the mesh exports as the same faces. A triangle with two corners
    // at one point has no face and is left out; false, with no triangle,
    // when none is left.
    bool MakeFaceSurface(const std::vector<CVector>& corners);
    // 40. Builds the mesh of a new surface, re-evaluates it after an edit
    // (rasterDirty), then hands it to the software renderer with the shading
    // record (shaded view) or draws its edges on dc.
    void Tessellate(CDC* dc) override;
    // One vertex per sample, id k + (U + 1)(j + (V + 1) i), with its normal
    // and (u, v) as texture floats; with inPlace, into the vertices that
    // already hold those ids. False, the mesh untouched, when the counts,
    // grid or knots do not fit (see SurfaceSamplesFit).
    // With evaluatorOnly, a bilinear grid sampled at its own points is
    // evaluated like any other (smoothing), not copied.
    bool EvaluateSurfaceVertices(bool inPlace = false, bool evaluatorOnly = false);
    // The shaded view: the shading record filled and the mesh handed to the
    // software renderer; else the mesh's edges drawn on dc.
    void ShadeOrStroke(CDC* dc);
    // The first build of Tessellate: isSurface set, one vertex a sample and
    // the cells of the grid; nothing when the grid cannot be sampled.
    void MakeGridMesh();
    // Whether the sample and control counts, grid and knots can be evaluated.
    bool SurfaceSamplesFit() const;
    // A surface read from a file: the record keeps its triangles but not
    // their cells' edges, so the sample vertices get their cells again
    // (edges and triangles in tessellation order, the vertices kept) and
    // the triangles after the cells (the caps) are made again over the same
    // vertices.
    void RestoreSurfaceCells();

    // ---- Caps, smoothing and the older builders (src/figures/surfaces) ---------

    // Inserts at most one knot in each direction of the rational trivariate
    // grid, u then v then w (Boehm's rule in homogeneous form): a value of
    // exactly 0 or 1 asks for none, and so does a value outside
    // [knots[p], knots[n + 1]) or not finite. Each direction that takes its
    // knot gains one layer of points and one knot (the vector grows when it
    // has no room), and its highest index n grows by one. Nothing changes
    // for a grid shorter than its counts or negative counts or degrees.
    static void RefineControlGrid(double tU, double tV, double tW, int pU, int pV, int pW,
                                  std::vector<double>& knotsU, std::vector<double>& knotsV,
                                  std::vector<double>& knotsW, std::vector<CVector>& grid, int& nU, int& nV,
                                  int& nW);
    // The "Grid" caps: over the ring of ids 0 .. U (top) and the ring of the
    // last row of the last layer (bottom), a flat patch refined at the ring's
    // points whose cells are clipped by the ring. The ring becomes the
    // figure's outline while its cap is built. Nothing for a mesh that lacks
    // a ring vertex.
    void BuildCaps(bool bottom, bool top);
    // The cap clipping: candidates wholly inside (centroid too) join the
    // mesh, straddling ones are cut along each outline segment; returns 0.
    int ClipCapTriangles(const std::vector<CapCandidate>& candidates);
    // The cut of a candidate whose vertex w lies on the segment's line.
    bool SplitCapAtVertex(const CVector& a, const CVector& b, const CapCorner& w, const CapCorner& w1,
                          const CapCorner& w2);
    // The cut of a candidate whose vertices q0 and q1 lie on either side.
    void SplitCapAcross(const CVector& a, const CVector& b, const CapCorner& q0, const CapCorner& q1,
                        const CapCorner& q2);
    // The "Polygon" caps: the ring's own vertices joined by the ear-clipping
    // triangulation, the ring taken counter-clockwise in the work plane and
    // closed when its last sample does not repeat its first.
    void BuildPolygonCaps(bool bottom, bool top);
    // The sphere of BuildSphereSurface (radius 3 about the centre, 5 x 8
    // samples) appended to the target mesh, prepared for the renderer.
    void BuildSphereMesh(CMesh* target, CVector centre);
    // The same about the origin (radius 10, 3 x 3 samples), numbered from 0.
    void BuildOriginSphereMesh(CMesh* target);

    // ---- Members, in declaration order ------------------------------------------

    std::vector<CPoint> screenPoints;  // control polygon as last drawn by the XOR band
    std::vector<CPoint> volumePoints1; // screen buffers of the volume drawing
    std::vector<CPoint> volumePoints2;
    bool rasterDirty = true;     // geometry changed since the last raster fill or shading
    SampleParams uParams;        // parameter of each sample, per direction (see SampleParams)
    // The v and w lists of a curve that has never been a surface or volume
    // are held short (empty, or as far as a writer grew them): what the
    // surface code reads of them is that, then zeros up to kSurfaceParams
    // entries. EnsureSurfaceParams grows them so before the surface code
    // reads or writes them; surfaceParamsShort says it has not yet.
    std::vector<double> vParams;
    std::vector<double> wParams;
    std::vector<double> uKnots; // the knot vector of a curve
    // The v and w knot vectors; while surfaceKnotsShort, an empty one stands
    // for kSurfaceKnots zeros (a plain curve's, which only its record reads).
    std::vector<double> vKnots;
    std::vector<double> wKnots;
    std::vector<CVector> controlPolygon; // control points as last built (the record's)
    std::vector<CVector> controlGrid;    // surface and volume grid, u fastest
    std::int32_t uControlCount = 4;      // see the counting convention
    std::int32_t elevatedLast = 0;       // last index written by ElevateSegment
    std::int32_t vControlCount = 0;      // highest index in v and w
    std::int32_t wControlCount = 0;
    std::int32_t uSampleCount = 150;
    std::int32_t vSampleCount = 0;
    std::int32_t wSampleCount = 0;
    std::int32_t uDegree = 3;
    std::int32_t vDegree = 0;
    std::int32_t wDegree = 0;
    std::vector<CVector> elevatedPoints;
    std::vector<CVector> cutPoints; // where the curve is to be cut
    std::vector<std::int32_t> cutIndices;
    // Cutting segments for GetHitInfo, three points each (start, a middle
    // point not read, end); nothing in the program fills them yet.
    std::vector<CVector> cutterPoints;
    std::int32_t storedKind = 0; // carried in the record; circles set it
    std::int32_t screenPointCount = 0;
    std::int32_t screenSplit = 0; // the band's chain drawn apart from its last two segments from here
    double uMin = 0.0;
    double uMax = 1.0;
    double vMin = 0.0;
    double vMax = 1.0;
    // The attached free-form deformer (owned; its target is this curve).
    std::unique_ptr<CFFD> deformer;
    std::int32_t hitIndex = 0;
    bool toolMoveBezier = false;
    bool toolMoveBezierFree = false;
    bool toolButtonUp = false; // the pen's release event (the figure's own flag is the built flag)
    bool isSurface = false;
    bool firstTessellation = true;
    bool isVolume = false;
    bool volumeGridPending = true;
    bool rebuildFromCurve = false;
    bool surfaceParamsShort = true;
    bool surfaceKnotsShort = false;
    CVector toolAnchor;
    // uSampleCount + 1 evaluated points (empty: none yet).
    std::vector<CVector> evalPoints;
    std::int32_t sampleBegin = 0; // samples carrying the mesh vertices
    std::int32_t sampleEnd = 0;
    bool hasDeformer = false;
    bool deformerHoldsShape = false;
    // The shading record handed to the mesh for the software renderer, made
    // by the first shaded pass (every pass fills what it reads); a curve
    // never shaded holds none. Its address stays while the curve lives.
    std::unique_ptr<LightingRecord> shadingRecord;
    LightingRecord& Shading() {
        if (!shadingRecord) shadingRecord = std::make_unique<LightingRecord>();
        return *shadingRecord;
    }
    std::vector<CVector> controlPoints; // the working control points, weight in w
    // The built curve points and the last device flattening: four
    // coordinates each, no projection caches (a curve holds many). Points
    // sampled from rows other curves share stay unmade until read.
    CurveSamples samplePoints;
    std::vector<CVector4> cachedSamples;
    std::vector<CVector> cachedControlPoints;
    // The evaluation cache: control points, degree and knots of the last
    // B-spline sampling.
    std::vector<CVector> sampledControlPoints;
    std::int32_t sampledDegree = -1;
    std::vector<double> sampledKnots;
    bool flattenCacheValid = false;
    double cacheScaleX = 0.0;
    double cacheScaleY = 0.0;
    bool ignoreCacheScale = false; // reuse the flattening at any scale (ApplyTransform)
    std::vector<FlattenedSegment> segmentFlattenCache;
    double segmentCacheScaleX = 0.0;
    double segmentCacheScaleY = 0.0;
    std::int32_t toolLastCount = 0;
    std::int32_t toolSegmentCount = 0;
    bool buildFailureReported = false; // a failed build is logged once per figure
    bool pictureFailureReported = false; // so is a fill picture the raster fill cannot read
    std::uint64_t pathCacheKey = 0;    // key of the renderer paths built from control data
    std::int32_t hitRow = 0;           // grid row of the last surface edge hit

protected:
    // The defaults of every member and Init, except that the knot vectors
    // and the control polygon stay empty: the record reader replaces them.
    struct ForReading {};
    explicit CBezier(ForReading);

private:
    // The box of the control points (a pending curve's).
    void BoxControlPoints();
    // Init's resets; withControlLists sizes the knot vectors and the
    // control polygon to their 50 entries.
    void InitMembers(bool withControlLists);
    // The members of this class that CopyFrom carries (step 1 to 6).
    void CopyCurveMembers(const CBezier& other);
    // The source mesh's triangles over this mesh's vertices of the same ids,
    // in the source's order; nothing when this mesh has triangles already.
    void CopyTrianglesFrom(const CMesh& source);
    // Both outline lists from the (nu + 1) x (nv + 1) grid.
    void GridToOutlines();
    // Steps of BuildCurve.
    void BuildCurveSteps(CDC* dc);
    bool SampleBSplineWay();
    bool ReuseFlattening(CDC* dc, bool& meshKept);
    void FlattenWholeChain(CDC* dc);
    void RebuildSampleMesh();
    // The chain of one vertex a sample (the first SampleMeshSize samples, in
    // order, each with its parameter) into the empty mesh.
    void MakeSampleMesh();
    std::size_t SampleMeshSize() const;
    void MakePendingMesh() override;
    const CVector4* PendingMeshPoints(std::size_t& count) const override;
    float PendingMeshParam(std::size_t i) const override;
    bool HasPendingMeshPoints() const override;
    void RefreshFromSamples();
    // Steps of the drawing and the hit test.
    void DrawReferenceCross(CDC* dc) const;
    // False when nothing more is to be stroked (a placeholder or a dot).
    bool RenderPending(vrk::IRenderer* renderer);
    bool RenderBuilt(vrk::IRenderer* renderer);
    bool HitTestSurface(CVector point);
    void DragNode(CDC* dc, CVector from, CVector to);
    // Steps of the node edits.
    bool PrepareNodeKnots();
    bool RaiseToCubicChain();
    void DrawNodeMarks(CDC* dc);
};

// One crossing found by TrimWith: its arc length along the trimmed polyline
// and its point (z 0).
struct TrimCrossing {
    double position = 0.0;
    CVector point;
};

// The curve branch of the figure comparison: true unless both figures are
// curves whose control-point counts differ or whose control points differ by
// more than 1e-6 in x or y; surfaces compare their grids' counts and points.
bool SameCurveControls(const CFigure& a, const CFigure& b);

// The device extent of 1000 logical units: LPtoDP of (0, 0) and (1000, 1000).
void DeviceScale(const CDC& dc, double& sx, double& sy);

// Inserts u once into the rational B-spline of degree p over the first N
// points of P and N + p + 1 knots of K (Boehm, in homogeneous form): P and K
// grow by one and N by one. With a spare knot after the vector the knots end
// with a spare 0.0; with exactly N + p + 1 knots they become the new curve's
// N + p + 2 knots. Nothing changes for u outside [K[p], K[N]) or not finite,
// p < 1, N <= p, or lists too short.
void InsertKnot(CBezier* curve, double u, int p, std::vector<double>& K, std::vector<CVector>& P, int* N);

// The knot vector of a chain of Bezier segments of degree p with one spare
// entry: p + 1 zeros, p copies of each k / segments, p + 2 ones.
std::vector<double> BezierChainKnots(int segments, int p);
// Whether the first count + p + 1 knots are finite, non-decreasing, clamped
// (p + 1 equal values at each end) and span a range of positive width.
bool IsClampedKnotVector(const std::vector<double>& K, int count, int p);
// Every interior knot of the clamped curve of degree p over the points and
// the knots raised to multiplicity p: the same curve as Bezier segments.
void RaiseKnotsToMultiplicity(std::vector<double>& K, std::vector<CVector>& P, int p);

// Whether the curve's mesh vertices 0, S / 2 and S - 1 (S the u sample count)
// lie within 1e-6 of those samples in x and y.
bool MeshMatchesSamples(const CBezier& curve, const std::vector<CVector4>& samples);

// Small operations of the offset, trim and render code.
CVector Normalize2D(CVector v);
int FindDistinctNeighbour(int start, int step, int last, const std::vector<CVector>& points, int index,
                          bool closed);
template <class Record> bool LessByFirst(const Record& a, const Record& b) {
    return a.first < b.first;
}
template <class Record> bool OutsideRange(const Record& x, double e, double total) {
    return x.first < e || x.first > total - e;
}
// One 64-bit FNV-1a step over the whole value's bits.
void HashMixDouble(std::uint64_t& h, double value);
PointD ToPointD(const CVector& v);
bool SameXYZ(const CVector& a, const CVector& b);
