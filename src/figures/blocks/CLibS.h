#pragma once
// The block: a composite figure that owns an ordered list of child figures and
// behaves as one figure towards the drawing. Blocks come from the Group
// command, the block libraries, connector pins (a pin is a small child whose
// name begins "pin:") and the file readers. The dimension figures derive from
// it and keep most of what it does.
//
// Most operations pass the call to every child in child order and then run the
// base operation on the block itself. The block has no geometry of its own:
// its box is the union of its children's boxes; its mesh and outline lists
// stay empty unless a record brought them in.
//
// Ownership: the block owns its children. AddChild stores a clone, never the
// caller's figure; copies (Clone, CopyFrom, assignment) clone the children,
// never share them.
//
// The block record (Save, ReadBlock): the child count, each child's type code
// and record (through the figure factory, so blocks nest), the block name, the
// second name, then the block's own figure record. What could not be read back
// is never written: a child class without a registered type code, a block
// copy carrying another class's name, or nesting deeper than kMaxDepth makes
// Save fail the writer and write nothing. Reading checks every count before it
// allocates and fails cleanly on a damaged record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"

class ByteReader;
class ByteWriter;
class CDC;

class CLibS : public CFigure {
public:
    // The deepest nesting of blocks that is written or read.
    static constexpr int kMaxDepth = 100;

    // Base defaults, both names empty, no children, class name "CLibS".
    CLibS();
    // As the default; the block name and the figure's own name become the name.
    explicit CLibS(std::string name);
    // As the default, then ReadBlock. A damaged record leaves the reader failed
    // and the block holding exactly the children it read.
    CLibS(ByteReader& file, CDC* dc);
    // The figure part, the names and clones of the children.
    CLibS(const CLibS& other);
    // The block CopyFrom (children cloned, never shared; nothing for itself),
    // then the block name and the second name.
    CLibS& operator=(const CLibS& other);
    // Deletes every child.
    ~CLibS() override;

    // ---- The children ---------------------------------------------------------

    // Appends a clone of the figure, marked embedded, not group-selected and
    // highlight-suppressed, refreshes the block and returns the new count. The
    // caller keeps its figure. Null adds nothing.
    int AddChild(const CFigure* figure);
    // AddChild for each figure in order with one refresh at the end, so a
    // group of thousands stays linear; nulls are skipped.
    int AddChildren(const std::vector<CFigure*>& figures);
    // Appends the figures themselves (the block takes them, marked as AddChild
    // marks its clones) with one refresh at the end; nulls are skipped.
    int AdoptChildren(std::vector<std::unique_ptr<CFigure>> figures);
    // The child at the index; null outside 0 .. count - 1.
    CFigure* Child(int index) const;
    int ChildCount() override { return m_childCount; }
    CFigure* ChildAt(int index) override { return Child(index); }
    std::string GetName() const { return m_name; }
    std::string GetSecondName() const { return m_secondName; }
    void SetSecondName(std::string name) { m_secondName = std::move(name); }
    // Deletes every child; count 0.
    void ClearChildren();
    // Clones of the other block's children in place of the children held (which
    // the caller has deleted: CopyFrom and ClearChildren do), then the base
    // CopyFrom. The names are not copied.
    void DeepCopy(const CLibS& other);
    // One free-standing clone per child, in order (not embedded, not
    // group-selected, highlight mark cleared); the caller owns them and the
    // block is unchanged.
    std::vector<std::unique_ptr<CFigure>> CopyChildrenOut() const;
    // Adds a connection pin at the point: a line child drawing a cross with
    // arms of 4 units out from the point and back, not filled, named "pin:"
    // and the name, on the block's layer.
    void AddPin(const CVector& point, const std::string& name);
    // Whether the child is a connection pin (its name begins "pin:").
    static bool IsPin(const CFigure* child);

    // ---- The record -----------------------------------------------------------

    // Reads the block record into a block without children, in the scope
    // "block.open". False, with the reader failed, for a damaged record: a
    // count below 0 or above what the bytes left can hold, an unknown or
    // unregistered type code, nesting deeper than kMaxDepth, or a cut record.
    bool ReadBlock(ByteReader& file, CDC* dc);
    // Whether the block and everything below it can be written and read back;
    // the error names the class that cannot.
    bool CanSave(std::string* error) const;
    // The figure factory's reader and record writer of the block.
    static std::unique_ptr<CFigure> ReadFigure(ByteReader& file, CDC* dc);
    static void WriteFigure(CFigure& figure, ByteWriter& file, CDC* dc);

    // ---- Figure slots ---------------------------------------------------------

    // "Transparency" reaches every child, then the block; other messages the block only.
    void Update(const std::string& name, void* data) override;
    // The child distance of smallest magnitude (ties to the later child); 100000 without children.
    float DistanceTo(CVector point) override;
    // Child i into the target's child i, for as many children as both have.
    void OffsetInto(float distance, CFigure* target) override;
    // The children only.
    void ApplyTransform() override;
    bool MovesMeshOnly() const override { return false; }
    // Every child takes the box; the block's own boxes stay.
    void SetBoundingBox(CAABB box) override;
    // A plain block with clones of the children and the figure part; no names.
    std::unique_ptr<CFigure> Clone() const override;
    // The same for the classes built on the block: a plain "CLibS" of their
    // children, whatever class name they carry.
    std::unique_ptr<CFigure> PlainBlockCopy() const;
    // Every child moves by the point less the block's box centre.
    void CenterAt(CVector target) override;
    void BeginEditAt(const CVector& point) override;
    // Nothing; null.
    CFigure* ScaleCopyInto(double factor, CFigure* target) override;
    // Each child about its own reference point, then the block's refresh.
    void Scale(float factor, int axis) override;
    // Each child about the block's reference point; the block's angle stays.
    void Rotate(float angle, int axis) override;
    void Mirror(bool vertical, CVector point) override;
    void Move(CVector delta) override;
    void ScaleByHandle(int axis, CVector from, CVector to) override;
    // The union of the children's boxes; empty without children.
    CAABB CalcBoundingBox() override;
    void SetFillImageFile(std::string fileName, CDC* dc) override;
    void SetFillMapping(bool tile) override;
    CFigure* SetFillKind(int menuIndex) override;
    // From another block: its children cloned in place of these (nothing for
    // itself); from any other figure: the figure part only.
    void CopyFrom(const CFigure& source) override;
    void SetSelectState(int state) override;
    // True at the first child whose outline is hit.
    bool HitTestOutline(CVector point) override;
    void SetEmbedded(int embedded) override;
    void SetTransformMode(unsigned mode) override;
    void SetIgnoreHandles(std::uint8_t ignore) override;
    // Nothing; false.
    bool MeasureAngleAt(CVector point) override;
    void SetPicked(int picked) override;
    // The hit points of the first child that has some; empty otherwise.
    std::vector<CVector> HitInfoAt(CVector point) override;
    void SetDragVector(CVector start, CVector end) override;
    // Every child takes the points; the block's grips take as many of the
    // first nine as there are.
    void SetFramePoints(std::vector<CVector> points) override;
    void ChildrenHook() override;
    void SetColorCmyk(std::uint32_t mask, std::uint32_t cmyk) override;
    void SetColorByLayer(std::uint32_t flags) override;
    void SetColors(CDC* dc, COLORREF stroke, COLORREF fill) override;
    void SetStrokeColor(COLORREF colour) override;
    void SetFillColor(CDC* dc, COLORREF colour) override;
    // The base handles, then every child takes the block's reference point.
    void DrawTransformHandles(CDC* dc, CVector unused, CVector pivot) override;
    void SetTransformHandles(std::uint8_t on) override;
    // The box becomes the union of the children's boxes, then the grips.
    void Refresh() override;
    void DrawPreviewSegment(CDC* dc, const CVector& a, const CVector& b) override;
    // Selects the block when a child's outline is hit (stopping there, every
    // child in outline state) or a transform handle is (every child then takes
    // the block's box, mode and reference point and ignores handles).
    bool HitTest(CVector point) override;
    // The children, then the block's highlight and the pivot cross.
    void Draw(CDC* dc) override;
    // Ports: -1 and 2 + i for every pin child i; without pins, the base ports.
    std::vector<float> GetPortParameters() override;
    CVector GetPortPoint(float t) override;
    std::string GetPortName(float t) override;
    // The block's highlight and pivot cross only.
    void DrawSelection(CDC* dc) override;
    // True for a plain block (the dimension classes answer for themselves).
    bool IsComposite() override;
    // A plain block draws nothing of its own through the renderer (no
    // overlay), so its children may each go to a painting thread as they
    // would outside it; each still answers for itself.
    bool PaintsOffUiThread() override;
    // The block record (see above); a block that cannot be read back fails the
    // writer and writes nothing.
    void Save(ByteWriter& file) override;
    // One INSERT at the origin when the writer has defined the block under a
    // name; otherwise the children's own entities, in order.
    void ExportDxf(DxfWriter& dxf) override;
    void AfterAssignOutline() override;
    void SetGroupSelected(std::uint8_t groupSelected) override;
    void BreakBetween(CVector p, CVector q) override;
    // The children are asked (and their answers dropped); the block's own mesh answers.
    bool IsClosed(CVector point) override;
    // Nothing.
    void AppendEndPoints() override;
    void SetReferencePoint(CVector point) override;
    void RotateToward(int axis, CVector unused, CVector target) override;
    void ReshapeOutline(CVector point) override;
    void AfterTransform(CDC* dc) override;
    // In R2_NOTXORPEN: the old box erased, every child's step, the new box drawn.
    void DragPreview(int mode, CDC* dc, CVector from, CVector to) override;
    void SetLayer(const LayerRecord& layer) override;
    // Every child; 0. The block keeps no clips of its own.
    int RemoveClipFigure(CFigure* figure) override;

protected:
    // For the classes that put a kind before the block record (dimensions):
    // the kind, which must lie in 0 .. lastKind, then the block record; false,
    // the reader failed with a sentence naming `what`, for a damaged record.
    // The class name becomes className again.
    bool ReadKindAndBlock(ByteReader& file, CDC* dc, int lastKind, const char* what, const char* className,
                          std::int32_t& kind);
    // The kind, then the block record.
    void SaveKindAndBlock(ByteWriter& file, std::int32_t kind);
    // The block's own box from its children, its group mark and selection
    // state kept as they were.
    CAABB OwnBoxKeepingMarks();

private:
    // The clone AddChild appends, without the refresh.
    void AppendChildClone(const CFigure& figure);
    void AppendChild(std::unique_ptr<CFigure> child);
    void DrawPivotCross(CDC* dc);
    bool CheckStorable(int depth, std::string* error) const;

    std::string m_name;       // the block name of libraries, the block list and DXF
    std::string m_secondName; // carried by the record only
    std::vector<std::unique_ptr<CFigure>> m_children;
    std::int32_t m_childCount = 0; // always m_children.size()
};
