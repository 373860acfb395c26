// Figures read from a drawing file whose mesh waits to be made from what they
// hold (a plain circle's or arc's samples, a line's chain): their box, their
// copies and their frame points answer as the made mesh would, without
// making it.
#include "figures/base/CFigure.h"
#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/render_builders.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <list>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> RecordOf(int code, CFigure& figure) {
    ByteWriter w;
    const NativeFileScope native;
    EXPECT_TRUE(WriteFigureRecord(code, figure, w, nullptr));
    return w.Take();
}

std::unique_ptr<CFigure> ReadBack(int code, const std::vector<std::uint8_t>& bytes) {
    ByteReader r(bytes);
    const NativeFileScope native;
    std::unique_ptr<CFigure> read = ReadFigureOfType(code, r, nullptr);
    EXPECT_NE(read, nullptr) << r.Error();
    if (read) read->BuildOnFirstAsk();
    return read;
}

std::vector<std::uint8_t> MeshBytes(const CMesh& mesh) {
    ByteWriter w;
    mesh.Save(w);
    return w.Take();
}

// Makes a figure's waiting mesh elements, as any call that needs one does.
void MakeElements(CFigure& figure) {
    figure.GetMesh().VertexMap();
}

bool Same(const CVector& a, const CVector& b) {
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
           std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z) &&
           std::bit_cast<std::uint64_t>(a.w) == std::bit_cast<std::uint64_t>(b.w);
}

bool SameBox(const CAABB& a, const CAABB& b) {
    const double x[6] = {a.min.x, a.min.y, a.min.z, a.max.x, a.max.y, a.max.z};
    const double y[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
    return std::memcmp(x, y, sizeof x) == 0;
}

struct Row {
    std::string what;
    int code;
    std::unique_ptr<CFigure> figure;
};

// A circle round the origin (its samples cross the axes, -0 among them), an
// arc, a circle far out, a line and a polyline with a negative zero.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back({"circle at the origin", kFigureCercle, CCercle::FromCentreRadius(CVector(0, 0, 0), 5.0f)});
    rows.push_back({"circle far out", kFigureCercle, CCercle::FromCentreRadius(CVector(1e6, -3e5, 0), 0.25f)});
    auto arc = std::make_unique<CCercle>();
    MakeArcCurveDeferred(arc.get(), CVector(3, 4, 0), CVector(9, 4, 0), 2.1);
    rows.push_back({"arc", kFigureCercle, std::move(arc)});
    rows.push_back({"line", kFigureLine, std::make_unique<CLine>(CVector(-2, 7, 0), CVector(5, -1, 0))});
    rows.push_back({"polyline", kFigureLine,
                    std::make_unique<CLine>(std::vector<CVector>{CVector(-0.0, 0, 0), CVector(0, -0.0, 0),
                                                                 CVector(4, 2, 0), CVector(1, 9, 0)})});
    return rows;
}

TEST(CFigureWaitingMesh, TheBoxOfAWaitingMeshIsTheBoxOfTheMadeOne) {
    RegisterFigureTypes();
    for (Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint8_t> bytes = RecordOf(row.code, *row.figure);
        std::unique_ptr<CFigure> waiting = ReadBack(row.code, bytes), made = ReadBack(row.code, bytes);
        ASSERT_TRUE(waiting && made);
        ASSERT_TRUE(waiting->IsMeshPending());
        MakeElements(*made);
        ASSERT_FALSE(made->IsMeshPending());
        EXPECT_TRUE(SameBox(waiting->CalcBoundingBox(), made->CalcBoundingBox()));
        EXPECT_TRUE(waiting->IsMeshPending()) << "the box made the mesh";
    }
}

TEST(CFigureWaitingMesh, ACopyOfAWaitingFigureWaitsAndMakesWhatTheSourceMakes) {
    RegisterFigureTypes();
    for (Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint8_t> bytes = RecordOf(row.code, *row.figure);
        std::unique_ptr<CFigure> source = ReadBack(row.code, bytes);
        ASSERT_TRUE(source && source->IsMeshPending());
        // A clone, and a copy onto a figure whose mesh was made (an undo's restore).
        std::unique_ptr<CFigure> clone = source->Clone();
        std::unique_ptr<CFigure> onto = ReadBack(row.code, bytes);
        onto->GetMesh().SetSelectionMode(1);
        onto->CopyFrom(*source);
        EXPECT_TRUE(source->IsMeshPending());
        // What the source writes (a read line writes its list A refreshed).
        const std::vector<std::uint8_t> written = RecordOf(row.code, *source);
        if (row.code == kFigureCercle) EXPECT_EQ(written, bytes);
        for (CFigure* copy : {clone.get(), onto.get()}) {
            EXPECT_TRUE(copy->IsMeshPending());
            EXPECT_EQ(RecordOf(row.code, *copy), written);
        }
        // The copy of a made mesh is what the copies make.
        std::unique_ptr<CFigure> made = ReadBack(row.code, bytes);
        MakeElements(*made);
        std::unique_ptr<CFigure> ofMade = made->Clone();
        ASSERT_FALSE(ofMade->IsMeshPending());
        const std::vector<std::uint8_t> mesh = MeshBytes(ofMade->GetMesh());
        EXPECT_EQ(MeshBytes(clone->GetMesh()), mesh);
        EXPECT_EQ(MeshBytes(onto->GetMesh()), mesh);
        EXPECT_EQ(MeshBytes(source->GetMesh()), mesh);
        EXPECT_EQ(onto->GetMesh().GetSelectionMode(), 1) << "the target's own mesh setting went";
        EXPECT_EQ(clone->GetOutlineA().size(), made->GetOutlineA().size());
    }
}

TEST(CFigureWaitingMesh, FramePointsReadWhileTheGripsWaitAreTheMadeOnes) {
    RegisterFigureTypes();
    for (Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CFigure> figure = ReadBack(row.code, RecordOf(row.code, *row.figure));
        figure->Refresh();
        ASSERT_TRUE(figure->GripsWait());
        std::vector<CVector> scratch;
        const std::vector<CVector> waiting = figure->FramePointsAsMade(scratch);
        EXPECT_TRUE(figure->GripsWait());
        const std::vector<CVector>& made = figure->FramePoints();
        ASSERT_EQ(waiting.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(waiting[i].x, made[i].x) << i;
            EXPECT_EQ(waiting[i].y, made[i].y) << i;
            EXPECT_EQ(waiting[i].z, made[i].z) << i;
            EXPECT_EQ(waiting[i].w, made[i].w) << i;
        }
        // A group box set on the figure: the grips wait for it and are made
        // from it as set.
        CAABB box;
        box.Update(CVector(-3, -4, 0));
        box.Update(CVector(8, 6, 0));
        figure->SetBoundingBox(box);
        EXPECT_TRUE(figure->GripsWait());
        const std::array<CVector, 9>& grips = figure->Grips();
        EXPECT_EQ(grips[0].x, -3);
        EXPECT_EQ(grips[0].y, -4);
        EXPECT_EQ(grips[8].x, 2.5);
        EXPECT_EQ(grips[8].y, 1);
        EXPECT_EQ(figure->FramePoints().size(), 16u);
    }
}

// A mesh handed out while its elements wait answers the counts, positions,
// edge picks and drawing from the points, as its elements answer them, and
// makes the same elements on the first call that needs one.
TEST(CFigureWaitingMesh, AMeshAskedForWaitsAndAnswersAsItsElementsWould) {
    RegisterFigureTypes();
    UseIdentityView();
    // The figures read back, then two not read from a file: a circle as the
    // idle builder builds it and a line as made.
    std::vector<Row> rows = Rows();
    const auto idleCircle = [] {
        auto circle = CCercle::FromCentreRadius(CVector(20, -10, 0), 12.0f);
        circle->Build(nullptr);
        return circle;
    };
    const auto line = [] { return std::make_unique<CLine>(CVector(1, 2, 0), CVector(40, 30, 0)); };
    rows.push_back({"idle-built circle", kFigureCercle, idleCircle()});
    rows.push_back({"line as made", kFigureLine, line()});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        SCOPED_TRACE(row.what);
        const bool read = r + 2 < rows.size();
        const std::vector<std::uint8_t> bytes = RecordOf(row.code, *row.figure);
        std::unique_ptr<CFigure> waiting = read ? ReadBack(row.code, bytes) : std::move(row.figure);
        std::unique_ptr<CFigure> made = read                       ? ReadBack(row.code, bytes)
                                        : row.code == kFigureLine ? std::unique_ptr<CFigure>(line())
                                                                  : std::unique_ptr<CFigure>(idleCircle());
        ASSERT_TRUE(waiting && made);
        ASSERT_TRUE(waiting->IsMeshPending());
        MakeElements(*made);
        ASSERT_FALSE(made->IsMeshPending());
        CMesh& w = waiting->GetMesh();
        CMesh& m = made->GetMesh();
        ASSERT_TRUE(w.IsWaiting());
        EXPECT_EQ(w.GetVertexCount(), m.GetVertexCount());
        EXPECT_EQ(w.GetEdgeCount(), m.GetEdgeCount());
        EXPECT_EQ(w.EdgeTableSize(), m.EdgeMap().size());
        EXPECT_EQ(w.GetTriangleCount(), 0);
        const int n = m.GetVertexCount();
        ASSERT_GE(n, 2);
        for (int id = -1; id <= n; ++id)
            EXPECT_TRUE(Same(w.GetVertexPosition(id), m.GetVertexPosition(id))) << id;
        const std::list<CVector> wp = w.GetVertexPositions(), mp = m.GetVertexPositions();
        ASSERT_EQ(wp.size(), mp.size());
        EXPECT_TRUE(std::equal(wp.begin(), wp.end(), mp.begin(), Same));
        RecordingEdgeSink ws, ms;
        w.DrawEdges(ws);
        m.DrawEdges(ms);
        EXPECT_EQ(ws.calls, ms.calls);
        EXPECT_EQ(ws.points, ms.points);
        // Picks on each vertex, beside it, between two and far off.
        std::vector<CVector> probes{CVector(1e7, 1e7, 0)};
        for (int id = 0; id < n; ++id) {
            const CVector p = m.GetVertexPosition(id);
            const CVector q = m.GetVertexPosition(std::min(id + 1, n - 1));
            probes.push_back(p);
            probes.push_back(CVector(p.x + 0.3, p.y - 0.2, 0));
            probes.push_back(CVector((p.x + q.x) / 2, (p.y + q.y) / 2 + 0.1, 0));
        }
        for (const CVector& probe : probes) {
            CVector wf, mf, wh, mh;
            float wt = -7, mt = -7;
            const bool wFound = w.NearestEdge(probe, wf, wt, wh);
            const bool mFound = m.NearestEdge(probe, mf, mt, mh);
            ASSERT_EQ(wFound, mFound) << probe.x << ", " << probe.y;
            EXPECT_EQ(w.GetSelectionMode(), m.GetSelectionMode());
            if (!mFound) continue;
            EXPECT_TRUE(Same(wf, mf));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(wt), std::bit_cast<std::uint32_t>(mt));
            EXPECT_EQ(wh.x, mh.x);
            EXPECT_EQ(wh.y, mh.y);
            EXPECT_EQ(wh.z, mh.z);
        }
        EXPECT_TRUE(w.IsWaiting()) << "an answer made the elements";
        EXPECT_TRUE(waiting->IsMeshPending());
        // The first call that needs an element makes them: the made mesh.
        ASSERT_NE(w.GetVertex(0), nullptr);
        EXPECT_FALSE(w.IsWaiting());
        EXPECT_FALSE(waiting->IsMeshPending());
        EXPECT_EQ(MeshBytes(w), MeshBytes(m));
        EXPECT_EQ(RecordOf(row.code, *waiting), RecordOf(row.code, *made));
    }
}

// What changes a figure's samples while its mesh waits (a move, a scale, a
// drag's translation), and a copy of the waiting mesh, leave what a mesh made
// at once leaves: for figures read back, and for lines made from their points
// whose mesh was never asked for.
TEST(CFigureWaitingMesh, AWaitingMeshFollowsItsFigure) {
    RegisterFigureTypes();
    std::vector<std::pair<std::unique_ptr<CFigure>, std::unique_ptr<CFigure>>> pairs;
    std::vector<std::string> names;
    for (Row& row : Rows()) {
        const std::vector<std::uint8_t> bytes = RecordOf(row.code, *row.figure);
        pairs.emplace_back(ReadBack(row.code, bytes), ReadBack(row.code, bytes));
        pairs.back().first->GetMesh();
        ASSERT_TRUE(pairs.back().first->GetMesh().IsWaiting());
        names.push_back(row.what);
    }
    const std::vector<CVector> points{CVector(-0.0, 1, 0), CVector(4, 2, 0), CVector(1, 9, 0)};
    pairs.emplace_back(std::make_unique<CLine>(points), std::make_unique<CLine>(points));
    names.push_back("polyline as made");
    pairs.emplace_back(std::make_unique<CLine>(CVector(1, 2, 0), CVector(4, 6, 0)),
                       std::make_unique<CLine>(CVector(1, 2, 0), CVector(4, 6, 0)));
    names.push_back("segment as made");
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(names[k]);
        CFigure& waiting = *pairs[k].first;
        CFigure& made = *pairs[k].second;
        const int code = dynamic_cast<CLine*>(&waiting) ? kFigureLine : kFigureCercle;
        ASSERT_TRUE(waiting.IsMeshPending());
        MakeElements(made);
        for (CFigure* figure : {&waiting, &made}) {
            figure->Move(CVector(3.5, -2, 0));
            figure->Scale(1.5f, 0);
            figure->Rotate(30.0f, 3);
        }
        if (code == kFigureLine) {
            EXPECT_TRUE(waiting.IsMeshPending()) << "a move made the line's mesh";
            const auto& a = static_cast<CLine&>(waiting);
            const auto& b = static_cast<CLine&>(made);
            const std::vector<CVector> aa = a.GetFirstInputs(), bb = b.GetFirstInputs();
            ASSERT_EQ(aa.size(), bb.size());
            EXPECT_TRUE(std::equal(aa.begin(), aa.end(), bb.begin(), Same));
        }
        EXPECT_EQ(RecordOf(code, waiting), RecordOf(code, made));
        const CMesh copy(waiting.GetMesh());
        EXPECT_EQ(MeshBytes(copy), MeshBytes(made.GetMesh()));
        EXPECT_EQ(MeshBytes(waiting.GetMesh()), MeshBytes(made.GetMesh()));
        EXPECT_EQ(RecordOf(code, waiting), RecordOf(code, made));
    }
}

} // namespace
