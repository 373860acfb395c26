#pragma once
// The free-form deformer: a lattice of points in a box around one curve or
// surface, its target, that bends the target when its points move. Every
// point of the target is kept once in coordinates relative to the box (its
// local coordinates, 0 to 1 across the box on each axis); the target is then
// drawn at the value that a B-spline over the lattice takes there. An
// unedited lattice gives every point back where it was.
//
// The deformer is a figure but never in the drawing's list: its target owns
// it (CBezier::deformer), draws it and hands it the vertex picks, drags,
// moves and rotations while the target is in vertex state, and writes its
// record after its own. What the user picks and drags is the lattice mesh;
// the lattice points follow it at the next deformation (UpdateLatticePoints).
//
// Lattice index of the point i-th along x, j-th along y, k-th along z:
// i + (nx + 1)(j + (ny + 1) k).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"

class ByteReader;
class ByteWriter;
class CBezier;
class CDC;

class CFFD : public CFigure {
public:
    // The lattice record: at most this many points (a 4x4x4 lattice holds
    // 64); more is a damaged record however many bytes back it.
    static constexpr std::int64_t kMaxLatticePoints = 1 << 20;

    // The eight corners of the box around the target's current points, last
    // indices and degrees 1, knots 0, 0, 1, 1; the kind is only kept (the
    // lattice of the kind comes with BuildLattice). A curve without samples
    // (or a null target) leaves the box and the lattice empty.
    CFFD(CBezier* target, std::string kind);
    ~CFFD() override;

    // A copy of the whole deformer (lattice, knots, degrees, local
    // coordinates, lattice mesh with its picks) for another target.
    std::unique_ptr<CFFD> CopyFor(CBezier* target) const;

    // ---- The lattice -------------------------------------------------------

    // Everything again from the target's current points and the kind: box,
    // lattice points, lattice mesh, outline lists, knots. Edits are lost.
    void BuildLattice();
    // Subdivides the corner lattice into bx x by x bz points (each at least 2).
    void MakeLatticePoints(int bx, int by, int bz);
    // The lattice mesh from the lattice points as they stand (after a read).
    void BuildLatticeMesh();
    // The lattice mesh's vertex positions back into the lattice points, and
    // the outline lists through them; returns the lattice points.
    const std::vector<CVector>& UpdateLatticePoints();
    const std::vector<double>& GetKnotsX() const { return knotsX; }
    const std::vector<double>& GetKnotsY() const { return knotsY; }
    const std::vector<double>& GetKnotsZ() const { return knotsZ; }
    // The local coordinates sized to (su + 1)(sv + 1)(sw + 1) of the target.
    void SizeLocalCoordinates();
    // The box the lattice was built in (the figure's box).
    const CAABB& LatticeBox() const { return m_box; }
    // The point's coordinates in the box: 0 to 1 across it on each axis (y
    // not flipped), 1e15 along an axis the box is flat in; (-1, -1, -1) for a
    // point outside it (bounds inclusive).
    static CVector LocalCoordinate(const CAABB& box, const CVector& p);
    // Whether every lattice point is a finite point.
    bool LatticeIsFinite() const;
    // The current transform applied to the lattice (its points and mesh),
    // with the box around the result: the lattice follows its target's moves.
    void TransformLattice();
    int PointCount() const;

    // ---- Figure slots ------------------------------------------------------

    // 30. The picked lattice vertices through the current transform; the
    // delta is not used.
    void MoveControls(const CVector& delta) override;
    bool MovesMeshOnly() const override { return false; }
    // 36. Mode 0 picks the lattice vertices near the point, mode 1 adds those
    // of the same x knot, mode 2 of the same y knot; a pick sets the drag
    // scope to 1 (picked only). Nothing found: selection state 3.
    bool HitTestVertex(CVector point, unsigned mode) override;
    // 86. The figure's test on the lattice outline; a hit drags every vertex.
    bool HitTest(CVector point) override;
    // 88. The lattice mesh with the figure's pen (green brush), its
    // highlight and the reference cross.
    void Draw(CDC* dc) override;
    // 103. The older record: kind, counts, degrees and local coordinates
    // kept, the lattice passed over; no lattice mesh.
    bool OpenLegacy(ByteReader& file) override;
    // 105. The deformer record; false, the reader failed and the deformer as
    // it was, for a damaged or cut one.
    bool Open(ByteReader& file) override;
    // 106. The deformer record.
    void Save(ByteWriter& file) override;
    // 121. Turns the picked lattice vertices about the target's reference
    // point (mode 1 about x, 2 about y, else z); with drag scope 0 the whole
    // lattice about its centre.
    void RotateToward(int mode, CVector from, CVector to) override;
    // 124. Moves the lattice vertices in the drag scope by to - from.
    void DragPreview(int unused, CDC* dc, CVector from, CVector to) override;

    // ---- Members, in declaration order --------------------------------------

    std::vector<CVector> latticePoints;
    std::vector<CVector> localCoords;
    std::vector<double> knotsX;
    std::vector<double> knotsY;
    std::vector<double> knotsZ;
    std::uint32_t degreeX = 1;
    std::uint32_t degreeY = 1;
    std::uint32_t degreeZ = 1;
    std::int32_t lastX = 1;
    std::int32_t lastY = 1;
    std::int32_t lastZ = 1;
    std::string kind;
    CBezier* target = nullptr; // not owned
    CMesh latticeMesh;

private:
    // The box of the target's points: its mesh vertices (a surface) or its
    // sample array points 0 to su (a curve). False when there are none.
    bool TargetBox(CAABB& box) const;
    // The box of the target as the lattice box and its eight corners, in
    // corner order, as the lattice points; false (nothing set) without points.
    bool BoxCorners();
    void SetOutlinesToLattice();
    void MakeLatticeMesh(bool withParameters);
};
