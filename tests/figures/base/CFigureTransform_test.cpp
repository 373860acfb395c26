/*
 * Moves, turns, scales, mirrors and aligns small vertex chains and compares the resulting
 * coordinates with values worked out by hand. `MakeChain` fills the mesh and refreshes the figure,
 * an operation changes it, and `VertexAt` reads the vertices back. Two tests instead compare a
 * move bit for bit with the translation of `CTVector`, whose transform is state shared beyond one
 * object. The hook returned by `PreTransformHook` is shared as well, so a test that sets it must
 * reset it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "figures/base/FigureTransformState.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

constexpr double kPi = 3.14159265358979;

// A figure on the chain through the points, curve parameters 0, 1, 2, ...
void MakeChain(FigureProbe& f, std::initializer_list<std::pair<double, double>> points, bool closed = false) {
    // Vertex ids follow the order of the points, starting at 0, which is what `VertexAt` relies
    // on. `Refresh` then brings the box up to date; `ScaleByHandle` refuses to work without it.
    AddChain(f.GetMesh(), points, closed);
    f.Refresh();
}

CVector VertexAt(const FigureProbe& f, int id) {
    return f.GetMesh().GetVertexPosition(id);
}

class FigureTransformTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

TEST_F(FigureTransformTest, RotateQuarterTurnAboutTheReferencePoint) {
    FigureProbe f;
    MakeChain(f, {{10, 0}, {10, 5}});
    // The old value 3 must neither add to the turn nor survive it. The vertices turn by the
    // quarter passed in, and `m_rotation` is replaced by that angle as a float widened to double.
    f.m_rotation = 3;
    f.SetReferencePoint(CVector(5, 0, 0));
    f.Rotate(static_cast<float>(kPi / 2), 0);
    // Offset (5, 0) from the reference point turns to (0, 5), giving (5, 5). Offset (5, 5) turns
    // to (-5, 5), giving (0, 5).
    ExpectPoint(VertexAt(f, 0), 5, 5, 1e-6);
    ExpectPoint(VertexAt(f, 1), 0, 5, 1e-6);
    ExpectPoint(f.m_refPoint, 5, 0, 1e-9);
    EXPECT_EQ(f.m_rotation, static_cast<double>(static_cast<float>(kPi / 2)));
}

TEST_F(FigureTransformTest, ScaleAlongOneAxisOrAll) {
    struct Case {
        int axis;
        double x, y, z;
    };
    // Axis codes 1, 2 and 3 scale x, y and z alone, and 7 scales the three together. The factor
    // applies from the origin: 3 becomes 6, 4 becomes 8, 5 becomes 10.
    for (const Case& c : {Case{1, 6, 4, 5}, Case{2, 3, 8, 5}, Case{3, 3, 4, 10}, Case{7, 6, 8, 10}}) {
        FigureProbe f;
        AddPoint(f.GetMesh(), 0, 0);
        f.GetMesh().AddVertex(new CVertex(CVector(3, 4, 5), 1, 0, -1));
        f.Refresh();
        f.Scale(2, c.axis);
        ExpectNear(VertexAt(f, 1), c.x, c.y, c.z);
    }
}

TEST_F(FigureTransformTest, MirrorVerticalAndHorizontal) {
    FigureProbe f;
    MakeChain(f, {{3, 8}});
    // True reflects y across the height of the point: 2 x 5 - 8 = 2. False reflects x across its
    // x: 2 x 0 - 3 = -3.
    f.Mirror(true, CVector(0, 5, 0));
    ExpectPoint(VertexAt(f, 0), 3, 2);
    FigureProbe g;
    MakeChain(g, {{3, 8}});
    g.Mirror(false, CVector(0, 5, 0));
    ExpectPoint(VertexAt(g, 0), -3, 8);
}

TEST_F(FigureTransformTest, MoveKeepsThePreviousListsAndTellsNobody) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    f.m_outline2 = {CVector(1, 1, 0)};
    MoveListener listener;
    listener.AttachTo(&f);
    f.Move(CVector(5, 5, 0));
    // The stored lists hold the points from before the move, so entry 1 is still (10, 0) while the
    // vertex is at (15, 5).
    ASSERT_EQ(f.Rare().prevOutline.size(), 2u);
    ExpectPoint(f.Rare().prevOutline[1], 10, 0);
    ASSERT_EQ(f.Rare().prevOutline2.size(), 1u);
    ExpectPoint(VertexAt(f, 1), 15, 5);
    EXPECT_EQ(listener.moves, 0);
    // Unlike `Move`, these three notify listeners, once per call.
    f.Rotate(0.5f, 0);
    f.Scale(2, 0);
    f.Mirror(false, CVector());
    EXPECT_EQ(listener.moves, 3);
}

int g_hookCalls = 0;
CVector g_seenByHook;
// Notes where vertex 0 is at the moment of the call, which tells whether the mesh has already been
// transformed. A later call overwrites the earlier position.
void RecordingHook(CFigure* figure) {
    ++g_hookCalls;
    g_seenByHook = figure->GetMesh().GetVertexPosition(0);
}

TEST_F(FigureTransformTest, HookRunsBeforeTheMeshMovesAndTheCallersPairSurvives) {
    FigureProbe f;
    MakeChain(f, {{1, 2}});
    // Sets up a transform as a caller would and keeps its matrix. The figure's own operations must
    // leave it unchanged to the last bit.
    CTVector builder;
    builder.Translate(CVector(7, 0, 0));
    builder.Apply();
    double before[16];
    builder.GetTransformMatrix(before);
    g_hookCalls = 0;
    PreTransformHook() = &RecordingHook;
    f.Move(CVector(10, 0, 0));
    f.Rotate(1.0f, 0);
    // The hook stays installed until it is cleared, and would otherwise run in later tests.
    PreTransformHook() = nullptr;
    EXPECT_EQ(g_hookCalls, 2);
    // The second call came from `Rotate`. It saw the vertex after the move by 10 but before the
    // turn: (1 + 10, 2).
    ExpectPoint(g_seenByHook, 11, 2);
    double after[16];
    builder.GetTransformMatrix(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

void NoHook(CFigure*) {}

// A move without a hook maps the vertices itself: bit for bit what the
// builder's translation gives them (which a hook makes the move take).
TEST_F(FigureTransformTest, AMoveGivesTheBuildersBitsWithOrWithoutIt) {
    const double tiny = 3e-300, huge = 7.5e250;
    const CVector moves[] = {CVector(10, -3.25, 0),   CVector(-0.0, 0.0, -0.0), CVector(-1e-9, 2e12, 5),
                             CVector(tiny, -tiny, 0), CVector(huge, -huge, 1), CVector(0.1, 0.2, 0.3)};
    for (const CVector& d : moves) {
        FigureProbe viaBuilder, direct;
        for (FigureProbe* f : {&viaBuilder, &direct}) {
            MakeChain(*f, {{1.5, -2}, {-0.0, 3e-7}, {123456.789, 0.1}});
            f->SetReferencePoint(CVector(-4.75, 0.3, 0));
        }
        // Set around the first move alone, so one figure goes through the builder and the other
        // maps its vertices directly.
        PreTransformHook() = &NoHook;
        viaBuilder.Move(d);
        PreTransformHook() = nullptr;
        direct.Move(d);
        // Compares bits, because == treats -0.0 and 0.0 as equal. Copying the four coordinates
        // first keeps the comparison to exactly those values.
        const auto same = [](const CVector& a, const CVector& b) {
            const double pa[4] = {a.x, a.y, a.z, a.w}, pb[4] = {b.x, b.y, b.z, b.w};
            return std::memcmp(pa, pb, sizeof pa) == 0;
        };
        for (int id = 0; id < 3; ++id)
            EXPECT_TRUE(same(VertexAt(viaBuilder, id), VertexAt(direct, id))) << d.x << " " << id;
        EXPECT_TRUE(same(viaBuilder.m_refPoint, direct.m_refPoint)) << d.x;
    }
}

TEST_F(FigureTransformTest, DashPatterns) {
    struct Case {
        int width;
        std::uint32_t style;
        std::vector<double> dashes;
    };
    // Width 0 gives the same lengths as width 1. Solid and null pens have no pattern.
    const Case cases[] = {
        {0, PS_DASH, {18, 6}},
        {1, PS_DASH, {18, 6}},
        {2, PS_DOT, {6, 6}},
        {1, PS_DASHDOT, {9, 6, 3, 6}},
        {3, PS_DASHDOTDOT, {27, 9, 9, 9, 9, 9}},
        {3, PS_SOLID, {}},
        {3, PS_NULL, {}},
    };
    for (const Case& c : cases) {
        FigureProbe f;
        f.m_penWidth = c.width;
        f.m_penStyle = PS_GEOMETRIC | c.style;
        // The leftover 42 must be gone afterwards, also for the styles that produce an empty
        // pattern.
        std::vector<double> out{42};
        f.BuildDashPattern(out);
        EXPECT_EQ(out, c.dashes) << c.width << " " << c.style;
    }
    FigureProbe custom;
    custom.m_penStyle = PS_GEOMETRIC | PS_DASH;
    // The figure's own lengths take precedence over the pattern of the dash style, which would be
    // {18, 6}.
    custom.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{4, 2}));
    std::vector<double> out;
    custom.BuildDashPattern(out);
    EXPECT_EQ(out, (std::vector<double>{4, 2}));
}

TEST_F(FigureTransformTest, PlaceAtMovesThePointThereAndFlipsHalfATurn) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    f.SetReferencePoint(CVector(10, 0, 0));
    // The move is (10, 20), which takes vertex 0 to (10, 20). Half a turn about (20, 20) then puts
    // it at (30, 20).
    f.PlaceAt(CVector(20, 20, 0), 1, true);
    // Vertex 1 and the reference point moved to (20, 20), then the half turn about it.
    ExpectPoint(VertexAt(f, 1), 20, 20, 1e-5);
    ExpectPoint(VertexAt(f, 0), 30, 20, 1e-5);
}

TEST_F(FigureTransformTest, MoveParamPointToReappliesConstraintsOnlyInModeZero) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    FigureProbe other;
    MakeChain(other, {{0, 5}, {10, 5}});
    ASSERT_TRUE(f.AddVectorConstraint({&f, 0}, {&other, 0}));
    CConstraint* c = f.GetLastConstraint();
    const int calls = c->ApplyCalls();
    // Mode 0 moves the vertex at parameter 1 alone, returns the step (2, 3) and applies the
    // constraint once more.
    const CVector d = f.MoveParamPointTo(CVector(12, 3, 0), 1, 0);
    ExpectPoint(d, 2, 3);
    ExpectPoint(VertexAt(f, 1), 12, 3);
    ExpectPoint(VertexAt(f, 0), 0, 0);
    EXPECT_EQ(c->ApplyCalls(), calls + 1);
    // Mode 1 carries the whole figure: vertex 1 goes from (12, 3) to (14, 6) as well, and the
    // constraint is not applied.
    f.MoveParamPointTo(CVector(2, 3, 0), 0, 1);
    ExpectPoint(VertexAt(f, 0), 2, 3);
    ExpectPoint(VertexAt(f, 1), 14, 6);
    EXPECT_EQ(c->ApplyCalls(), calls + 1);
    // For mode 5 the step is computed and returned, but nothing moves.
    const CVector none = f.MoveParamPointTo(CVector(0, 0, 0), 0, 5);
    ExpectPoint(none, -2, -3);
    ExpectPoint(VertexAt(f, 0), 2, 3);
}

TEST_F(FigureTransformTest, CalcBoundingBoxChangesNothing) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    // Writing the position directly leaves `m_box` outdated. The computed box sees the new
    // position, while the stored one must stay at (10, 0).
    f.GetMesh().GetVertex(1)->m_position = CVector(30, 40, 0);
    f.m_groupSelected = 1;
    f.m_selectState = 2;
    const CAABB box = f.CalcBoundingBox();
    ExpectPoint(box.max, 30, 40);
    ExpectPoint(f.m_box.max, 10, 0);
    EXPECT_EQ(f.m_groupSelected, 1);
    EXPECT_EQ(f.m_selectState, 2);
    FigureProbe empty;
    // Without vertices the result is the box the figure already holds.
    empty.m_box.Update(CVector(1, 2, 0));
    ExpectPoint(empty.CalcBoundingBox().min, 1, 2);
}

TEST_F(FigureTransformTest, RotateTowardTwiceEqualsOnce) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    f.RotateToward(-1, CVector(), CVector(0, 10, 0));
    const CVector once = VertexAt(f, 1);
    ExpectPoint(once, 0, 10, 1e-5);
    // The target direction is absolute. The second call finds the figure already turned and adds
    // nothing, so `m_rotation` stays at a quarter turn.
    f.RotateToward(-1, CVector(), CVector(0, 10, 0));
    ExpectPoint(VertexAt(f, 1), once.x, once.y, 1e-5);
    EXPECT_EQ(f.m_rotation, static_cast<double>(static_cast<float>(kPi / 2)));
}

TEST_F(FigureTransformTest, ParamDirectionNeedsTwoParameters) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    // Until two parameters are set the result is a zero vector. Its w of 0 marks a direction and
    // not a point, as it does for the real result below.
    const CVector none = f.GetParamDirection(0);
    EXPECT_EQ(none.w, 0);
    ExpectNear(none, 0, 0, 0);
    f.SetParams(0, 1);
    const CVector d = f.GetParamDirection(0);
    // The difference of the two points, not scaled to unit length.
    ExpectNear(d, 10, 0, 0);
    EXPECT_EQ(d.w, 0);
}

TEST_F(FigureTransformTest, AlignToMovesOntoTheOtherAndTurnsPerpendicular) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    f.SetParams(0, 1);
    FigureProbe other;
    MakeChain(other, {{100, 100}, {100, 110}});
    other.SetParams(0, 1);
    // The figure runs along +x and is turned a quarter to follow the other. Its point at (10, 0)
    // therefore ends 10 above (100, 100), and the reference point moves along.
    f.AlignTo(&other, 0, 0, 2); // parallel: both along +y
    ExpectPoint(VertexAt(f, 0), 100, 100, 1e-5);
    ExpectPoint(VertexAt(f, 1), 100, 110, 1e-5);
    ExpectPoint(f.m_refPoint, 100, 100, 1e-9);
}

TEST_F(FigureTransformTest, ScaleByHandleScalesFromTheFrameAndRefusesNoExtent) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}, {10, 10}});
    f.SetReferencePoint(CVector(0, 0, 0));
    // Frame centre (5, 5): the handle goes from 5 to 15 units right of it, factor 3 in x.
    f.ScaleByHandle(1, CVector(10, 5, 0), CVector(20, 5, 0));
    // The scaling runs from the reference point at the origin, so x goes from 10 to 30; from the
    // frame centre it would be 20. The handle stays level with the centre, and y is unchanged.
    ExpectPoint(VertexAt(f, 2), 30, 10, 1e-9);
    ExpectPoint(f.m_box.max, 30, 10, 1e-9);

    FigureProbe flat;
    MakeChain(flat, {{0, 0}, {10, 0}});
    // A frame without height is refused altogether, even though its width could be scaled.
    flat.ScaleByHandle(0, CVector(10, 0, 0), CVector(20, 30, 0));
    ExpectPoint(VertexAt(flat, 1), 10, 0);
    FigureProbe unrefreshed;
    // `Refresh` is left out on purpose: the vertices have an extent, but the box does not know it
    // yet.
    AddChain(unrefreshed.GetMesh(), {{0, 0}, {10, 10}});
    unrefreshed.ScaleByHandle(1, CVector(10, 0, 0), CVector(20, 30, 0));
    ExpectPoint(VertexAt(unrefreshed, 1), 10, 10);
}

TEST_F(FigureTransformTest, ScaleCopyIntoScalesItselfAndHandsTheChainOn) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}, {10, 10}});
    FigureProbe target;
    EXPECT_EQ(f.ScaleCopyInto(2, &target), &target);
    // The source itself is scaled, about its box centre (5, 5): corner (0, 0) goes to (-5, -5).
    ExpectPoint(VertexAt(f, 0), -5, -5, 1e-9);
    ASSERT_EQ(target.OutlineList().size(), 2u);
    ASSERT_EQ(target.m_outline2.size(), 2u);
    // Entry 1 stands for the second edge: `OutlineList()` has its start (15, -5) and `m_outline2`
    // its end (15, 15).
    ExpectPoint(target.OutlineList()[1], 15, -5, 1e-9);
    ExpectPoint(target.m_outline2[1], 15, 15, 1e-9);
}

TEST_F(FigureTransformTest, StepMoveAlongThePlaneAxes) {
    struct Case {
        int code;
        double x, y, z;
    };
    // One step is 10 units. Codes 1 and 2 go along x, 11 and 12 along y, 21 and 22 along z; a code
    // such as 5 moves nothing.
    for (const Case& c : {Case{1, -10, 0, 0}, Case{2, 10, 0, 0}, Case{11, 0, 10, 0}, Case{12, 0, -10, 0},
                          Case{21, 0, 0, 10}, Case{22, 0, 0, -10}, Case{5, 0, 0, 0}}) {
        FigureProbe f;
        MakeChain(f, {{0, 0}});
        f.StepMove(nullptr, c.code);
        ExpectNear(VertexAt(f, 0), c.x, c.y, c.z);
    }
}

TEST_F(FigureTransformTest, EmptyMeshesAndBadNumbersLeaveTheFigureAlone) {
    FigureProbe f;
    f.CenterAt(CVector(5, 5, 0));
    f.Move(CVector(1, 1, 0));
    f.Rotate(1, 0);
    f.MoveVertex(CVector(1, 1, 0), 3);
    f.ScaleByHandle(0, CVector(), CVector());
    FigureProbe target;
    f.ScaleCopyInto(2, &target);
    EXPECT_TRUE(target.OutlineList().empty());
    EXPECT_TRUE(f.GetMesh().GetVertices().empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FigureProbe g;
    MakeChain(g, {{0, 0}, {10, 10}});
    // A NaN handle yields no usable factor, and applying it would spoil the coordinates, so the
    // vertices have to stay.
    g.ScaleByHandle(1, CVector(nan, 0, 0), CVector(nan, 0, 0));
    ExpectPoint(VertexAt(g, 1), 10, 10);
}

TEST_F(FigureTransformTest, OrientToTurnsByTheAngleBetweenTheDirections) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 0}});
    FigureProbe other;
    MakeChain(other, {{0, 0}, {0, 10}});
    other.SetSpan(0, 1);
    // From the box centre (5, 0) to the point at 1 runs along +x; the other's
    // span along +y: a quarter turn back about the reference point (origin).
    f.OrientTo(&other, 1);
    // A turn in the opposite sense would give (0, 10), so this also fixes the sign of the angle.
    ExpectPoint(VertexAt(f, 1), 0, -10, 1e-5);
}

TEST_F(FigureTransformTest, CenterAtAndCenterReferencePoint) {
    FigureProbe f;
    MakeChain(f, {{0, 0}, {10, 20}});
    f.CenterAt(CVector(100, 100, 0));
    // The box centre (5, 10) goes to (100, 100), a step of (95, 90) that the reference point takes
    // too.
    ExpectPoint(VertexAt(f, 0), 95, 90);
    f.m_pivotShown = 1;
    f.CenterReferencePoint();
    ExpectPoint(f.m_refPoint, 95, 90); // moved with the figure; the pivot is shown, so it stays
    f.m_refPoint = CVector(1, 1, 0);
    f.CenterReferencePoint();
    ExpectPoint(f.m_refPoint, 1, 1);
    f.m_pivotShown = 0;
    f.CenterReferencePoint();
    ExpectPoint(f.m_refPoint, 100, 100);

    FigureProbe copy;
    copy.SetMeshFrom(f.GetMesh());
    EXPECT_EQ(copy.OutlineList().size(), 2u);
    ExpectPoint(copy.m_box.max, 105, 110);
}

} // namespace

namespace {
// What a move of one vertex by d gives through the transform builder.
CVector TranslatedByBuilder(const CVector& p, const CVector& d) {
    // `MulTransformProjective` is not given the builder, so it uses the shared transform and must
    // run after `Apply` and before `PopTransform`. Pushing and resetting to identity keep the
    // result dependent on `d` alone, and popping restores the previous transform.
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    builder.Translate(d);
    builder.Apply();
    CVector out = p;
    out.MulTransformProjective(p);
    builder.PopTransform();
    return out;
}
} // namespace

// A vertex moves exactly as the transform builder's translation moves it,
// signed zeros, weights and non-finite steps included.
TEST_F(FigureTransformTest, MoveVertexMatchesTheBuildersTranslation) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<CVector> positions = {CVector(3, 4, 0),           CVector(-0.0, 0.0, -0.0),
                                            CVector(1e300, -1e-300, 5), CVector(-0.0, -1, -0.0),
                                            CVector(2, 3, 4, 2),        CVector(2, 3, 4, 0),
                                            CVector(-7, 0, 1, -0.5)};
    const std::vector<CVector> steps = {CVector(1, 2, 0),     CVector(-0.0, -0.0, -0.0), CVector(0, 0, 0),
                                        CVector(-1e-310, 1e308, -3), CVector(inf, 0, 0),      CVector(0, -inf, 1)};
    // Pairs each of the 7 positions with each of the 6 steps on a new figure, so no result carries
    // over into the next.
    for (const CVector& p : positions) {
        for (const CVector& d : steps) {
            FigureProbe f;
            MakeChain(f, {{0, 0}, {1, 0}});
            CVertex* v = f.GetMesh().VertexAtParam(1);
            ASSERT_NE(v, nullptr);
            // Written directly so that unusual weights such as 0 and -0.5 reach the move
            // unchanged.
            v->m_position = p;
            f.MoveVertex(d, 1);
            // The step is mapped onto the work plane's axes first (inf times 0 gives NaN there).
            const CVector expected = TranslatedByBuilder(p, WorkPlaneMap(d.x, d.y, d.z));
            const CVector got = v->m_position;
            // Bits are compared because NaN never equals itself under ==, and because == would
            // hide a wrong sign on zero.
            for (auto [a, b] : {std::pair{got.x, expected.x}, {got.y, expected.y}, {got.z, expected.z}, {got.w, expected.w}})
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
                    << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ") by (" << d.x << ", " << d.y << ", " << d.z
                    << "): " << a << " against " << b;
        }
    }
}
