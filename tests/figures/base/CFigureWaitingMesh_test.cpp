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
#include "platform/bytes.h"

#include <gtest/gtest.h>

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
        made->GetMesh();
        ASSERT_FALSE(made->IsMeshPending());
        EXPECT_TRUE(SameBox(waiting->CalcBoundingBox(), made->CalcBoundingBox()));
        EXPECT_TRUE(waiting->IsMeshPending()) << "the box made the mesh";
    }
}

TEST(CFigureWaitingMesh, ACopyOfAWaitingCurveWaitsAndMakesWhatTheSourceMakes) {
    RegisterFigureTypes();
    for (Row& row : Rows()) {
        if (row.code != kFigureCercle) continue;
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
        for (CFigure* copy : {clone.get(), onto.get()}) {
            EXPECT_TRUE(copy->IsMeshPending());
            EXPECT_EQ(RecordOf(row.code, *copy), bytes);
        }
        // The copy of a made mesh is what the copies make.
        std::unique_ptr<CFigure> made = ReadBack(row.code, bytes);
        made->GetMesh();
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

} // namespace
