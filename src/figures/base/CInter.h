#pragma once
// A helper figure made as a local object: the group copies, the window-box
// test and the curve split are called on one. Its class name stays "CFigure";
// it has no type code and is never stored.
//
// The block walkers copy the members of a block under a transform, member by
// member in member order, going into nested blocks. Members of the classes
// "CLine", "CRectangle", "CCercle" and "CBezier" are copied (the class name
// compared exactly); every other class (quick lines, pictures, dimensions,
// subclasses with names of their own) has no copy. A copy is the member
// copied into a new figure of its class and then transformed as a whole
// (mesh, control points, reference point), so lines and curves alike keep
// their shape. The source block is never changed; results belong to the
// caller. (The walkers are a library: no command calls them yet.)

#include <cstdint>
#include <memory>
#include <vector>

#include "figures/base/CFigure.h"

class CBezier;
class CDC;
class CLibS;

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

    // Whether the figure lies wholly inside the rubber band as seen on the
    // screen: the screen rectangle enclosing the eight projected corners of the
    // figure's box lies inside the one of the band's box (shared edges count as
    // inside). False for a null figure or band, or an empty box.
    static bool FigureBoxInsideSelection(CFigure* figure, CFigure* band);

    // ---- Block walkers (figures/blocks/CInterCopies.cpp) ----------------------

    // A block with the source's figure attributes (not its names) holding a
    // copy of every copied member scaled by the factor about the centre of the
    // source block's box (nested blocks too, about the same centre); each copy's
    // reference point is the point, scaled with it. Null for a null block or a
    // factor or point that is not finite.
    static std::unique_ptr<CLibS> ScaledBlockCopy(CVector point, float factor, CLibS* block);
    // The rotated copies of the block about the reference point: the step is
    // the angle from the block's centre to the target as seen from the
    // reference point, and the copies turn by 1, 2, ... steps until a whole
    // turn is made. Block n holds the n-th copy of every copied member, in
    // member order (nested blocks as blocks; with keepOrientation the copies
    // are only moved to where the turn takes the block's centre). Rectangles
    // come out as plain lines. Nested results are drawn on the context when
    // one is given. None for a null block, a step below 1e-6 radians or input
    // that is not finite.
    static std::vector<std::unique_ptr<CLibS>> RotatedBlockCopies(CDC* dc, CVector reference, CVector target,
                                                                  bool keepOrientation, CLibS* block);
    // The path's edges: edge i runs from entry i of its first outline list to
    // entry i of its second (the second's last entry repeating when it is
    // shorter). The target's mesh becomes one piece per edge and outline
    // polyline of the source: reflected in the edge's line about the foot of
    // the source's first outline point (MirrorCopyAcrossPath), or moved so
    // that the source's centre lands on its reflection (ShiftCopyAcrossPath).
    // Edges of no length, and for the reflection edges whose line holds that
    // point, add nothing. The path is not changed; the shift refreshes the
    // source. Nothing for a null figure.
    static void MirrorCopyAcrossPath(CFigure* path, CFigure* source, CFigure* target);
    static void ShiftCopyAcrossPath(CFigure* path, CFigure* source, CFigure* target);
    // A bare block holding, for every copied member in member order, its
    // reflection in every edge of the path (as MirrorCopyAcrossPath, each a
    // figure of the member's class); nested blocks give nested blocks.
    static std::unique_ptr<CLibS> MirroredBlockCopy(CFigure* path, CLibS* block);

    // ---- Curve split (figures/curves/CInterSplit.cpp) -------------------------

    // Cuts the B-spline of degree p over the knots U and the control points P
    // (weights in w) at u by inserting u until its multiplicity is p: the part
    // before u and the part after it, each of degree p with the knots and
    // control points it needs (not yet built: Rebuild them before showing
    // them); they meet at the curve's point at u. None when
    // u lies outside [U[0], U[m]] (m = P.size() + p), already has multiplicity p
    // or more, no span before it holds p knots, the knot list is shorter than
    // m + 1, the degree is below 1 or not below the point count, or a value is
    // not finite.
    static std::vector<std::unique_ptr<CBezier>> SplitCurveAt(double u, int p, const std::vector<double>& U,
                                                              const std::vector<CVector>& P);

private:
    std::vector<std::uint64_t> m_values; // stays empty
};
