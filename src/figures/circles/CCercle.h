#pragma once
// The figure of every circle, arc and ellipse: a CBezier whose curve is a
// circle, or a piece of one. A circle is first laid out as the nine-point
// rational quadratic (degree 2, uControlCount 8 as the last index, corners
// weighted 1/sqrt 2, knots 0 0 0 .25 .25 .5 .5 .75 .75 1 1 1) and finished
// as a chain of four cubic Bezier segments (13 points, 17 knots) whose
// handles are kappa * r long. The kind tag (the figure's rare auxText) says which
// tool made it ("Circle", "Ellipse", "Arc", ...); no record keeps it.
//
// Construction that can fail (non-finite input, three points without a
// centre) is by factories that return null.

#include <memory>
#include <string>
#include <vector>

#include "figures/curves/CBezier.h"

class ByteReader;
class ByteWriter;
class DxfWriter;

// The handle length of a cubic quarter circle of radius 1.
inline constexpr double kCircleKappa = 0.5522847498307936;

class CCercle : public CBezier {
public:
    // The samples a circle takes when its record gives none.
    static constexpr int kDefaultSamples = 150;
    // The preview figures' start: the nine-point layout's degree, count and
    // first twelve knots (the knot vector keeps its 50 entries); no points.
    CCercle();
    CCercle(const CCercle& other);
    // Every field of both classes.
    CCercle& operator=(const CCercle& other);
    ~CCercle() override;

    // The full circle around the centre (radius in the work plane; a
    // negative one gives |radius|). Null for a non-finite centre or radius.
    static std::unique_ptr<CCercle> FromCentreRadius(CVector centre, double radius);
    // The circle with a and b at the ends of a diameter; null for a
    // non-finite point. The flag is not used.
    static std::unique_ptr<CCercle> FromTwoPoints(CVector a, CVector b, bool unused = false);
    // The circle through the three points, starting at c; null when they
    // have no centre (collinear or coincident) or one is not finite.
    static std::unique_ptr<CCercle> FromThreePoints(CVector a, CVector b, CVector c);
    // A circle read from its record; null (the reader failed) for a damaged one.
    static std::unique_ptr<CCercle> FromStream(ByteReader& file);

    // The source's centre, then CopyFrom.
    static void CopyCircle(CCercle& destination, const CCercle& source);

    CVector GetCentre() const { return centre; }
    // |centre - first working control point| in the work plane, in single
    // precision; 0 without control points.
    float GetRadius() const;
    // The rotation angle: an arc's sweep.
    double GetSweep() const { return m_rotation; }
    // The arc cut's record of the sweep.
    void SetSweep(double sweep) { m_rotation = sweep; }
    // Readies a preview figure for the next tool use.
    void SetFullCircle();
    // The button-up step of a three-click tool: true (and back to 0) at the third.
    bool AdvanceClick();
    void SetRadiusVector(CVector v) { radiusVector = v; }

    // ---- Virtual operations, in slot order ----------------------------------

    // 10. The concentric copy at radius r - distance (inward for a positive
    // distance, left of the counter-clockwise travel); nothing for a radius
    // that would not stay positive.
    void OffsetInto(float distance, CFigure* target) override;
    // 11. The curve's transform, and the centre with it: the measures, the
    // offsets and the record read it.
    void ApplyTransform() override;
    // The curve's copy, and a circle's centre with it (undo restores through it).
    void CopyFrom(const CFigure& source) override;
    // 13.
    std::unique_ptr<CFigure> Clone() const override;
    // 52 to 54: a full circle gives pi r^2 and 2 pi r; an arc (one open
    // outline polyline that passes the circle test) r^2 phi / 2 and r phi.
    CFigure* CalcArea() override;
    // 46. In screen pixels on the curve's own samples: a control point
    // within 10 pixels (not while group-selected) picks the vertex state, or
    // the handles when it is the outline's second point; else a sample
    // segment within 5 pixels of the point. An outline hit leaves the centre,
    // control point 0 minus the centre and the nearest hit sample as the hit
    // points. A surface takes the base test.
    bool HitTestOutline(CVector point) override;
    // 53. Stores 0 as the measured angle; the rotation angle (the sweep) stays.
    CFigure* CalcAngle(CVector a, CVector b) override;
    double CalcLength() override;
    // 67. The base outline hit test, then the hit-point list.
    std::vector<CVector> HitInfoAt(CVector point) override;
    // 68. The kind tag.
    void SetTag(std::string tag) override;
    const std::string& GetTag() const;
    // 86.
    bool HitTest(CVector point) override;
    // 96. Samples the circle when a build is pending.
    void Build(CDC* dc) override;
    // The same: a circle needs no device context.
    void BuildOnFirstAsk() override { Build(nullptr); }
    // A pending plain circle or arc: one not clipped, deformed, a surface,
    // group selected or filled with a picture.
    bool BuildsOffUiThread() override;
    // While the build is pending, the outline it would give (its samples,
    // when nothing clips or deforms them) without building; false when the
    // circle is built or its build would give more than its samples.
    bool OutlineBeforeBuild(std::vector<CVector>& out) const;
    // The outline polylines: OutlineBeforeBuild's when it has one, otherwise
    // the built mesh's (GetOutlinePolylines).
    std::vector<std::vector<CVector>> OutlineForExport() const;
    // 103, 105, 106: the centre block, the arc first sample, the curve record.
    bool OpenLegacy(ByteReader& file) override;
    bool Open(ByteReader& file) override;
    void Save(ByteWriter& file) override;
    // 108. CIRCLE or ARC when the outline is one; otherwise the curve's output.
    void ExportDxf(DxfWriter& dxf) override;
    // 112.
    void SetOutline(std::vector<CVector> listA, std::vector<CVector> listB) override;
    // 116. The curve's close, then filled and highlighted as a handle pick
    // (state 4); the caller's repaint draws it.
    bool IsClosed(CVector point) override;
    // 125. The press point as the first or second click point.
    void OnCreateButtonDown(const CVector& point) override;
    // 127. count points evenly over the curve's parameter range.
    bool SampleSpline(std::vector<CVector>& out, int count) override;
    // 128.
    void ExtraHook(void* unused) override;

    // ---- Own fields ------------------------------------------------------------

    CVector centre;
    CVector radiusVector;  // centre minus a point of the circle (each writer's own)
    CVector currentPoint;  // latest preview mouse point; the circle's point at angle 0
    CVector firstClick;
    CVector secondClick;
    std::int32_t clickCount = 0;
    std::int32_t arcFirstSample = 0; // kept by the record, used by nothing else

    // Lays out the nine-point circle counter-clockwise from angle a0 (plane
    // angle of P0 from the centre), radius rho, in the work plane.
    void LayOutNinePoints(double a0, double rho);
    // From the nine-point layout: the cubic chain with kappa * rho handles,
    // the working points, the samples and the rebuild. withEvalPoints also
    // fills the sample array (S + 1 points, the last at t = 1).
    void FinishFromNinePoints(double rho, bool withEvalPoints);
    // The first step of it: the cubic chain with kappa * rho handles and the
    // working points, nothing sampled.
    void LayOutCubicChain(double rho);

private:
    // A circle about to be read: the own fields' defaults on a curve whose
    // knot vectors and control polygon the record brings.
    explicit CCercle(ForReading);
    // The default construction's own fields (shared by every constructor).
    void InitOwnFields(bool withStyle);
};

// The point of the rational B-spline of degree p over the first n points and
// the knots at t (weights in w). The origin (w 1) for 0 > p, p >= n, p >= 15,
// short lists or a zero weight sum. Allocation-free.
CVector EvaluateNurbsPointFast(int p, const std::vector<CVector>& P, int n, double t,
                               const std::vector<double>& U);

// The counter-clockwise span from a to b in degrees, in [0, 360).
double AngleSpanDegrees(double a, double b);

// What the outline of a circle figure says: one polyline whose points lie
// within 0.5 % of a common radius (centre from three of its points).
struct CircleOutlineFit {
    bool isCircle = false;
    bool closed = false;
    CVector centre;
    double radius = 0.0;
    // Start and end angles in degrees of the arc read counter-clockwise.
    double startDegrees = 0.0;
    double endDegrees = 0.0;
};
CircleOutlineFit FitCircleOutline(const CCercle& circle);

// The centre and radius the circle was made with (its kept centre and its
// first control point, which lies on the curve), in place of those fitted to
// its samples (cx, cy, r) when the two agree within the samples' spread; the
// fit only says whether the outline is a circle. False, nothing changed,
// when they do not agree.
bool UseConstructedCircle(const CCercle& circle, double& cx, double& cy, double& r);

// The first build's comparison of the two evaluators is made once per
// process; tests put the flag back.
void ResetCircleCheck();
