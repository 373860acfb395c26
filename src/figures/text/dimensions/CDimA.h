#pragma once
// The angular dimension block: from five reference points on two straight
// lines it builds an arc around the lines' meeting point, an arrowhead and a
// short cross mark at each arc end and a label with the angle in degrees.
// The file keeps it as a plain block record under type code 9.
//
// It is also the work object of fillet and chamfer: two picked lines (hit
// records from CFigure::HitInfoAt, four vectors each) go in with
// AddPickedLine, then MakeFillet writes the arc of the class-wide radius
// tangent to both lines, or MakeChamfer makes the line that cuts the corner
// at the class-wide distance; both bring a picked line that falls short of
// the new part up to it and cut one that runs on past it back to it. In that role it never joins a drawing.
//
// Ownership: the template parts are the block's own; Regenerate adds
// clones of them as children (CLibS::AddChild). The picked figures are
// borrowed.

#include <memory>
#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"

class ByteReader;
class CDC;
class CMesh;

// The foot of the perpendicular from p to the line through a and b, in x and
// y (z and w are p's); p itself when a and b coincide in x and y.
CVector FootOnLine(CVector a, CVector b, CVector p);

class CDimA : public CLibS {
public:
    static constexpr const char* kClassName = "CDimA";

    // An empty block named "CDimA", no picks, no reference points.
    CDimA();
    ~CDimA() override;
    CDimA(const CDimA&) = delete;
    CDimA& operator=(const CDimA&) = delete;

    // The figure factory's reader of code 9: the block record, then the
    // class name. Null, with the reader failed, for a damaged record.
    static std::unique_ptr<CFigure> ReadFigure(ByteReader& file, CDC* dc);

    // ---- The work object of fillet and chamfer ------------------------------

    // Appends the hit record's entries to the picks and puts the figure in the
    // next entry of the two-entry ring.
    void AddPickedLine(const std::vector<CVector>& hitRecord, CFigure* figure);
    void AddRefPoints(std::vector<CVector> points);
    std::vector<CVector> GetPicks() const { return m_picks; }
    const std::vector<CVector>& GetRefPoints() const { return m_refPoints; }
    CFigure* PickedFigure(int ring) const { return ring == 0 || ring == 1 ? m_pickedFigures[ring] : nullptr; }
    int NextPick() const { return m_nextPick; }
    bool IsTextHit() const { return m_textHit; }
    // The arc back to a full circle, the lines' input and the label's frame
    // and outline lists emptied.
    void ResetParts();

    // The class-wide fillet radius and chamfer distance (0 at start).
    static double SetFilletRadius(double radius);
    static double SetChamferDistance(double distance);
    static double FilletRadius();
    static double ChamferDistance();

    // Writes the arc of the fillet radius tangent to both picked lines into
    // the curve (a circle figure the caller owns) and lengthens or trims the
    // picked figures to it. False, changing nothing, without two picks, for a curve
    // that is not a circle figure, for parallel lines and for a radius that
    // is not above 0. Picks on one figure only lose its loose vertices.
    bool MakeFillet(CFigure* curve);
    // The line cutting the corner at the chamfer distance from it, the picked
    // figures lengthened or trimmed to it. None, changing nothing, without two picks,
    // for parallel lines and a distance that is not above 0; none, the
    // figure only losing its loose vertices, when both picks are on one figure.
    std::unique_ptr<CLine> MakeChamfer();

    // ---- Figure slots ---------------------------------------------------------

    // The arc, arrowheads, end marks and label from the reference points.
    // False, building nothing, without five reference points, for parallel
    // lines, or when the arc has fewer than four hit points.
    bool Regenerate(CDC* dc) override;
    void ApplyValue(double value) override;
    void OnCreateButtonUp(const CVector& point) override;
    void OnCreateButtonDown(const CVector& point) override;
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    // A hit on the label (child 5) sets the label mark (never cleared); then
    // the block's test.
    bool HitTest(CVector point) override;
    // With the label mark only the label follows; otherwise the block.
    void DragPreview(int mode, CDC* dc, CVector from, CVector to) override;
    // The children and the figure part, as an angular dimension.
    std::unique_ptr<CFigure> Clone() const override;

private:
    // The two picks' lines, their corner and the picks' directions from it.
    // False for fewer than two picks or parallel lines.
    bool Corner(CVector& corner, CVector& u1, CVector& u2) const;
    // Asks for the memory of the picked figures that the end of a fillet or
    // chamfer reads, so that it arrives while the new part is made (it
    // matters when many corners are made in a row, each figure far from the
    // last in memory). A pick asks for its figure; then each level follows
    // pointers that the one before brought in: 0 the meshes, outlines and
    // grip sources, 1 their edge and vertex tables, 2 the end edges and
    // vertices.
    void PrefetchPicked(int level) const;
    // PrefetchPicked for the arc layout's pauses.
    static void PrefetchStep(const void* work, int step);
    // The picked figures brought to the chord (extend lengthens a figure's
    // mesh to it), or the one figure picked twice cleared of loose vertices.
    template <typename Extend> void AdjustPicked(Extend extend);
    // Cuts each of two picked figures back from the corner to the one of
    // the new part's ends a and b that lies on its line.
    void TrimPicked(const CVector& corner, const CVector& a, const CVector& b);

    // The template parts, made when first used: the work object of fillet
    // and chamfer, made and dropped once per corner, never needs them.
    struct Parts {
        CLine extLine1;
        CLine extLine2;
        CLine arrowhead1;
        CLine arrowhead2;
        CTextCad valueText;
        CCercle arc;
    };
    Parts& P();
    std::unique_ptr<Parts> m_parts;
    bool m_textHit = false;
    std::vector<CVector> m_refPoints;
    std::vector<CVector> m_picks;
    CFigure* m_pickedFigures[2] = {nullptr, nullptr};
    int m_nextPick = 0;
};
