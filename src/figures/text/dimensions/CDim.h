#pragma once
// The dimension: one figure class for eight kinds of annotation (vertical,
// horizontal and aligned lengths, diameter, radius, angle, leader and a pair
// of parallel lines). A dimension is a block: what is drawn, hit, moved and
// stored is its list of child figures, plain lines, an arc and texts built
// from the template figures it embeds. The drawing's dimension tools make it
// (CDrawDimTools.cpp); constraints of the kinds 10 to 12 keep it on the
// figures it measures through the follow operations below.
//
// Children by kind (the operations address them by index):
//   linear   0 arrow 1, 1 dimension line, 2 arrow 2, 3 and 4 extension lines, 5 value
//   radial   0 arrow, 1 leader segment, 2 shelf, 3 value
//   angular  0 arrow 1, 1 arrow 2, 2 arc, 3 and 4 extension lines, 5 value
//   leader   0 arrow, 1 first segment, 2 second segment, 3 label (one more per build)
//   multline 0 and 1 the two lines
//
// The record (type code 8) is the kind and the block record; a copy (Clone)
// is a plain block, so a duplicated dimension no longer follows anything.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/text/dimensions/CDimParts.h"

class ByteReader;
class ByteWriter;
class CDC;

enum DimKind : int {
    kDimV = 0,
    kDimH = 1,
    kDimF = 2,
    kDimD = 3,
    kDimR = 4,
    kDimA = 5,
    kDimLeader = 6,
    kDimMultiline = 7,
};

class CDim : public CLibS {
public:
    CDim();
    // The copy the undo snapshots keep (CloneForUndo): everything, the
    // children cloned.
    CDim(const CDim& other);
    CDim& operator=(const CDim&) = delete;
    ~CDim() override;

    // A dimension read from its record (the kind, then the block record);
    // null, with the reader failed, for a damaged record or a kind outside 0 to 7.
    static std::unique_ptr<CFigure> FromStream(ByteReader& file, CDC* dc);

    // ---- Kind and bookkeeping --------------------------------------------------

    // The kind of a tool name ("DimV" ... "multline", exact); another name
    // leaves the kind as it is.
    void KindFromName(const std::string& name);
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool IsLinear() const { return m_kind == kDimV || m_kind == kDimH || m_kind == kDimF; }
    bool IsRadial() const { return m_kind == kDimD || m_kind == kDimR; }
    bool IsAngular() const { return m_kind == kDimA; }
    // Waiting for its build (the tools' test).
    bool IsPending() const { return !m_regenerated; }
    // Appends a hit record's points to the picks.
    void AddPicks(const std::vector<CVector>& record);
    const std::vector<CVector>& GetPicks() const { return m_picks; }
    // Remembers a figure that lay under the cursor while the dimension was
    // placed (once; the figure is a key only, never read).
    void AddMeasuredPick(CFigure* figure, const std::vector<CVector>& record);
    const std::vector<const CFigure*>& GetMeasuredFigures() const { return m_measuredFigures; }
    // The radius a radial build shows (set by the radial tool).
    void SetRadius(float radius) { m_radius = radius; }
    float GetRadius() const { return m_radius; }
    // The value text of the value child (empty without one).
    std::string GetValueText() const;
    CVector GetDimDirection() const { return m_dimDirection; }
    CVector GetLastCursor() const { return m_lastCursor; }

    // ---- Build (CDimBuild.cpp) ---------------------------------------------------

    // The arc between the two picked edges whose angle holds the cursor, at
    // the cursor's distance from their meeting point; all three the cursor
    // with fewer than two records, parallel edges or the cursor on the corner.
    void ArcFromLines(CVector& centre, CVector& start, CVector& end, CVector cursor) const;
    // The segment from `from` to 30 units beyond `to` as the figure's mesh
    // (just the two points when they coincide).
    static void SetExtensionLine(CFigure* line, CVector from, CVector to);

    // ---- Following the measured figures (CDimFollow.cpp) -------------------------

    // The measured ends: the starts of the extension lines, else the stored points.
    void MeasuredPoints(CVector& first, CVector& second) const;
    // Degrees for the angle, the radius (twice for a diameter), the distance.
    double MeasuredValue() const;
    // The angle arc's centre, unit start and end directions and radius: the
    // cache, else fitted to the arc child; false when there is no arc.
    bool ArcGeometry(CVector& centre, CVector& startDir, CVector& endDir, double& radius) const;
    double ArcAngleDegrees() const;
    void CacheArc(CVector centre, CVector startPoint, CVector endPoint);
    // Moves the measured end (0 or 1) to the point and lays the linear
    // dimension out again.
    void SetEndPoint(int which, CVector point);
    void RelayoutLinear();
    // The radial dimension onto the circle, its leader ending at the point.
    void FollowCircle(CVector centre, double radius, CVector leaderPoint);
    // The outer end of the radial leader (origin without one).
    CVector LeaderEnd() const;
    // The angular dimension rebuilt on the arc; nothing without a label host.
    void SetArc(CVector centre, CVector startDir, CVector endDir, double radius);
    // No children, or a leader whose first segment (a multiline whose first
    // line) is shorter than 1 in x and y.
    bool IsDegenerate() const;

    // ---- Figure slots -------------------------------------------------------------

    // Ignores every message: dimensions follow through their constraints.
    void Update(const std::string& name, void* data) override;
    // The build of the kind (CDimBuild.cpp); a second call only clears the flag.
    bool Regenerate(CDC* dc) override;
    CAABB CalcBoundingBox() override;
    void OnCreateButtonDown(const CVector& point) override;
    void OnCreateButtonUp(const CVector& point) override;
    bool HitTest(CVector point) override;
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    void Save(ByteWriter& file) override;
    // The block's: a plain CLibS.
    std::unique_ptr<CFigure> Clone() const override;
    std::unique_ptr<CFigure> CloneForUndo() const override;
    bool IsComposite() override { return true; }

private:
    // The number of children, for the const readers.
    int PartCount() const { return const_cast<CDim*>(this)->ChildCount(); }
    // The build steps by kind (CDimBuild.cpp).
    bool BuildLinear(CDC* dc);
    bool BuildRadial(CDC* dc);
    bool BuildAngular(CDC* dc);
    bool BuildLeader(CDC* dc);
    // The placement drags (CDimCreate.cpp).
    bool PlaceLinear(CVector cursor);
    bool PlaceRadial(CVector cursor);
    bool PlaceAngular(CDC* dc, CVector cursor);
    // The arc child and arrows, extension lines and label on an arc (shared by
    // the angular placement and SetArc).
    void LayOutArc(CDC* dc, CVector centre, CVector start, CVector end);

    float m_radius = -1.0f;
    CVector m_arcCenter;
    CVector m_arcStart;
    CVector m_arcEnd;
    double m_arcRadius = 0.0;
    bool m_arcCached = false;
    CLine m_dimLine;
    CLine m_extLine1;
    CLine m_extLine2;
    CDimArrow m_arrow1;
    CDimArrow m_arrow2;
    CCercle m_arc;
    CTextCad m_leaderText;
    CDimText m_valueText;
    int m_kind = -1;
    CVector m_measured1;
    CVector m_measured2;
    std::vector<CVector> m_picks;
    std::vector<const CFigure*> m_measuredFigures;
    bool m_regenerated = false;
    CVector m_dimDirection;
    CVector m_lastCursor;
};

// The first outline polyline of a figure (empty without one).
std::vector<CVector> FirstPolyline(const CFigure* figure);
// The figure's mesh becomes the one polyline.
void SetPolyline(CFigure* figure, const std::vector<CVector>& points);
// The device context of the text host (the view), prepared as the view
// prepares its own; null without a host.
std::unique_ptr<CDC> LabelHostDC();
