#pragma once
// The figure made of straight segments: one segment, an open or closed
// polyline, or a chain of segments entered click by click. The base of the
// rectangle and the quick line (and of images, arrows and text frames).
//
// Besides the figure part, a line keeps the points of its interactive input:
// the start and the end of every segment entered, and the end of the last one
// (the reference of the 10-pixel chaining test). The drawing's tool controller
// and its creation operations feed clicks into a working line through
// OnCreateButtonDown, OnCreateButtonUp and InputPointPreview, then turn the
// newest segment into outline and mesh with RegenerateOutline.
//
// Two tests of "near" on the screen are used, and they differ on purpose: a
// click starts its segment at the previous end when it is at most 10 pixels
// away (Euclidean); a segment extends the outline when its start lies within
// 10 pixels of the outline's end in x and in y.

#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"

class CLine : public CFigure {
public:
    // Outline switch on, input step 1, no input points; class name "CLine".
    CLine();
    // The same without the mesh object, for a line about to be read (see
    // CFigure::WithoutMeshObject).
    explicit CLine(WithoutMeshObject);
    // One segment: list A [p1], list B empty, the box of both points, a mesh
    // of two vertices (parameters 0 and 1) and one edge.
    CLine(const CVector& p1, const CVector& p2);
    // An open chain through the points, vertex i with parameter i; both
    // outline lists empty, the box of every point.
    explicit CLine(const std::vector<CVector>& points);
    // The figure part (as CopyFrom), then the own fields.
    CLine(const CLine& other);
    // The one-segment line that a press at a, a release at b and
    // RegenerateOutline leave: outline lists [a, b] and [b], the box of both,
    // a mesh of two vertices (parameters 0 and 1) and one edge with its
    // texture coordinates, input step 3. Built directly, it makes neither the
    // input lists nor the cold state a tool's input leaves behind: nothing
    // continues the input of a line made from numbers.
    static std::unique_ptr<CLine> FromTwoPoints(const CVector& a, const CVector& b);
    CLine& operator=(const CLine& other);
    ~CLine() override;
    // As the figure's copy; a copy of a line whose mesh waits for its chain
    // of points holds a copy of that chain, and its mesh waits too.
    void CopyFrom(const CFigure& source) override;

    // ---- Figure slots -------------------------------------------------------

    // 0. The base reaction; "Transparency" stores the clamped opacity once more.
    void Update(const std::string& name, void* data) override;
    // 3. Appends the point to the polyline held in the mesh: list A becomes
    // the vertex positions (id order) and the point, the box grows by them,
    // and the mesh is rebuilt as an open chain with parameters (i + 1) / n.
    void AddPoint(const CVector& point) override;
    // 13. A new line copying the figure part only (no input points).
    std::unique_ptr<CFigure> Clone() const override;
    // 40. Nothing: a line has no display mesh of its own.
    void Tessellate(CDC* dc) override;
    // 77. The other figure's centre mirrored in the line through the first
    // and second end points; the centre itself when the two points coincide.
    CVector ReflectCenter(CFigure* other) override;
    // 79. Sets the button-up gate, then InputPoint.
    void OnCreateButtonUp(const CVector& point) override;
    // 85. As slot 84: a segment between the two points' screen points.
    void DrawPreviewSegment(CDC* dc, const CVector& a, const CVector& b) override;
    // 87. Through the renderer: projected paths, a dot when tiny, the fill and
    // the outline.
    void Render(vrk::IRenderer* renderer) override;
    // 88. Clips and draws a working copy: only FillSolidGdi with clip
    // figures; otherwise the fill, the outline, the highlight step and, while
    // handles are active, the cross at the reference point.
    void Draw(CDC* dc) override;
    // 89. In R2_NOTXORPEN with the figure's pen: erases the band last drawn
    // (mode not 0), draws the band from the first to the second end point and
    // remembers it. The mix mode comes back as it was. True.
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    // Erases the band last drawn, drawing none; the next band is drawn afresh.
    void EraseRubberBand(CDC* dc);
    // 90. Exactly a line, rectangle or quick line, without clip figures, with
    // a fill the renderer can draw.
    bool IsSimpleLine() override;
    bool PaintsOffUiThread() override;
    // 98. The highlight step and, while handles are active, the cross.
    void DrawSelection(CDC* dc) override;
    // For the classes drawing this selection pass (not texts or dimension arrows).
    bool SelectionPassIdle() const override;
    // 105. The figure record in the "line.open" scope; on success the outline
    // lists join the input points and the class name is "CLine". A damaged
    // record fails as the figure record does.
    bool Open(ByteReader& file) override;
    // 106. The figure record in the "line.save" scope.
    void Save(ByteWriter& file) override;
    // 108. Each outline polyline as a LINE (two points, open) or an
    // LWPOLYLINE; a polyline of four or more points whose ends meet within
    // 1e-6 is written closed without its repeated point.
    void ExportDxf(DxfWriter& dxf) override;
    // 114. Cuts out the part between the points a and b of the one outline
    // polyline: an open one leaves two pieces, a closed one one piece; pieces
    // of fewer than two distinct points are dropped. The pieces are new lines
    // the caller owns; none for several polylines or a point not finite.
    std::vector<std::unique_ptr<CFigure>> IntersectSegment(const CVector& a, const CVector& b) override;
    // 125. Sets the button-down gate, then InputPoint.
    void OnCreateButtonDown(const CVector& point) override;
    // After 126: the outline switch.
    bool StrokesOutline() override;
    // 127. One step of the input state machine (see CLine.cpp).
    virtual void InputPoint(const CVector& point);

    // The observer is attached, then every observer hears "vertices" with the
    // two outline lists.
    void Attach(CObserver* observer) override;

    // ---- Input ----------------------------------------------------------------

    // Sets the redraw mark, then InputPoint through the slot.
    void InputPointPreview(bool redraw, const CVector& point);
    // Turns the newest segment into outline and mesh: it extends the outline
    // when its start lies within 10 pixels (per axis) of the outline's end
    // (false), else it starts the outline again (true). False at once when no
    // segment was completed since.
    bool RegenerateOutline();
    // Empties both outline lists and returns to input step 1.
    void RestartInput();
    // Clears the mesh and the input points; both end points become zero.
    void ResetInput();

    // The input machine's whole state (step, gates, end points, input and
    // outline lists, the band), so that a tool can take back a press.
    struct InputSnapshot {
        int step = 1;
        std::uint8_t dirty = 0, upGate = 0, downGate = 0, redraw = 0;
        CVector endA, endB, lastInput, bandStart, bandEnd, own;
        std::vector<CVector> firstInputs, secondInputs, outlineA, outlineB;
    };
    virtual InputSnapshot SaveInput() const;
    virtual void RestoreInput(const InputSnapshot& snapshot);
    // Takes the other line's geometry (mesh, outline lists, box, input
    // points), keeping its own id, names, layer and style; then a refresh.
    void TakeGeometryOf(const CLine& other);

    // A plain "CLine" holding the other line's line part (a rectangle or quick
    // line becomes a polyline of its outline).
    static std::unique_ptr<CLine> PlainCopyOf(const CLine& other);

    // ---- Geometry -------------------------------------------------------------

    // The mesh from the outline lists as one open polyline: list A in order,
    // then the last point of list B; the box grows by them. An empty list
    // gives an empty mesh.
    void RebuildMesh();

    bool GetOutlineOn() const { return m_outlineOn; }
    void SetOutlineOn(bool on) { m_outlineOn = on; }
    const std::vector<CVector>& GetFirstInputs() const { return InputOrDefault().firstInputs; }
    const std::vector<CVector>& GetSecondInputs() const { return InputOrDefault().secondInputs; }
    // Whether the line has made its input state.
    bool HasInputState() const { return m_input != nullptr || m_inputChainPoints != 0; }
    int GetInputStep() const { return m_inputState; }

protected:
    // Selects the figure's pen and a brush of its fill colour in
    // R2_NOTXORPEN; the previous brush, mix mode and pen come back with the
    // end of the scope.
    class BandScope {
    public:
        BandScope(CDC& dc, const CLine& line);
        ~BandScope();
        BandScope(const BandScope&) = delete;
        BandScope& operator=(const BandScope&) = delete;

    private:
        CDC& m_dc;
        CPen m_pen;
        CBrush m_brush;
        int m_rop;
    };
    // The 15-pixel cross at the reference point with the selected pen.
    void DrawReferenceCross(CDC* dc) const;
    // The distance between the integer screen points of two drawing points.
    static double ScreenDistance(CVector a, CVector b);
    // Steps 1 and 3 of the input machine (the first point of a segment);
    // lastInput is the reference of the 10-pixel continuation test.
    void InputFirstPoint(const CVector& point, const CVector& lastInput);
    // Clears both gates and the redraw mark.
    void ClearInputGates();
    // Adds a vertex with the parameter and an edge from previous (when not
    // null) to it; returns the vertex.
    static CVertex* AppendChainVertex(CMesh& mesh, CVertex* previous, const CVector& point, float param);
    // Mesh of one segment s to e with the parameters given.
    void MakeSegmentMesh(const CVector& s, const CVector& e, float paramS, float paramE);

    // The mesh while it is only the open chain through some points (see
    // m_chain): made from them on the first ask, read and written as its
    // record without being made.
    void MakePendingMesh() override;
    const CVector4* PendingMeshPoints(std::size_t& count) const override;
    float PendingMeshParam(std::size_t i) const override;
    void DropPendingMesh() override;
    bool TransformWaitingPoints(const double (*matrix)[4][4]) override;
    void OpenMeshRecord(ByteReader& file) override;
    void SaveMeshRecord(ByteWriter& file) override;

    // What the polyline input keeps between clicks, made by the first input
    // (or a read, which continues from the outline); until then it reads as
    // its defaults. A copy copies it only where either line has it.
    struct InputState {
        CVector lastInput{0, 0, 0, 1};    // end of the last completed segment
        std::vector<CVector> firstInputs;  // start of each segment, in input order
        std::vector<CVector> secondInputs; // end of each completed segment
    };
    InputState& Input();
    const InputState& InputOrDefault() const;
    void CopyInputFrom(const CLine& other);

    bool m_outlineOn = true;          // the mesh edges are drawn

private:
    // A read line's input state is the outline as read (list A, list B
    // empty) where that is the first points of the pending chain (all of
    // them, or the first alone as a segment made from its two ends writes
    // it): made from this many of them when first used (by Input), or
    // before the chain goes; 0 for none.
    std::uint32_t m_inputChainPoints = 0;
    void MakeInputFromChain();
    // How many of the pending chain's first points the input state, still
    // to be made, would be (list A alone): 0 when it is anything else.
    std::uint32_t InputChainPoints() const;

protected:

private:
    std::unique_ptr<InputState> m_input;

    // A mesh that is only the open chain through its points, edge i from
    // vertex i to vertex i + 1 (see CMesh::Chain), held as those points
    // until it is first asked for (m_meshPending; the mesh is empty till
    // then): a line made from points, or read from a file, and never looked
    // at closely, holds no vertex or edge. One heap block: a small header,
    // the points, then the parameters and texture coordinates where the
    // chain has them.
    struct PendingChain;
    PendingChain* m_chain = nullptr; // owned
    // A pending chain of count points (uninitialised), replacing any other.
    PendingChain& HoldChain(std::size_t count, bool read, bool params, bool tex);
    void DropChain();
    // The pending chain's mesh record, as its mesh would write it.
    void WriteChainRecord(ByteWriter& file) const;

protected:

    friend void BuildMeshFromPolylines(CLine& line, const std::vector<std::vector<CVector>>& polylines,
                                       COLORREF colour);
};

// Replaces the line's geometry by closed rings, one per list of more than two
// points (shorter ones are skipped), and makes it a filled shape of the colour
// without outline.
void BuildMeshFromPolylines(CLine& line, const std::vector<std::vector<CVector>>& polylines, COLORREF colour);
