// A selection of many figures read from a drawing file, as a user makes it:
// Select All, a click beside the figures, a window drawn round them, a move
// and its undo, and the automatic save. Figures that hold what their mesh and
// grips are made of keep it that way (a plain circle's mesh, a figure's grips
// and frame points are made only for the figure a user works on), and the
// frame shows what it shows with everything made.
#include "app/running_app.h"

#include "drawing/file/DrawingFiles.h"
#include "figures/base/NativeFileScope.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class CCadAppManySelectedTest : public RunningAppFixture {
protected:
    // 300 lines, circles and arcs in a grid (more than a press snapshots one
    // by one), written as the document's save writes them and dropped on
    // the program.
    void OpenGrid() {
        CDraw drawing;
        for (int i = 0; i < 300; ++i) {
            const CVector p(-280.0 + (i % 20) * 28, -180.0 + (i / 20) * 24, 0);
            if (i % 3 == 0) {
                drawing.AddFigure(new CLine(p, CVector(p.x + 12, p.y + 7, 0)));
            } else if (i % 3 == 1) {
                drawing.AddFigure(CCercle::FromCentreRadius(p, 4.0f + static_cast<float>(i % 5)).release());
            } else {
                auto arc = std::make_unique<CCercle>();
                MakeArcCurveDeferred(arc.get(), p, CVector(p.x + 8, p.y, 0), 0.4 + 0.1 * (i % 9));
                drawing.AddFigure(arc.release());
            }
        }
        path = folder.File("grid.ovd");
        std::string error;
        CDC dc;
        const NativeFileScope native;
        ASSERT_TRUE(SaveDrawingFile(drawing, &dc, path, error)) << error;
        StartApp();
        ASSERT_TRUE(app.OpenDroppedFile(path));
        Frame();
    }

    // Circles whose mesh was made, and figures whose grips were.
    int MadeMeshes() {
        int made = 0;
        for (int i = 0; i < Count(); ++i)
            if (Figure(i)->GetClassNameRef() == "CCercle" && !Figure(i)->IsMeshPending()) ++made;
        return made;
    }
    int MadeGrips() {
        int made = 0;
        for (int i = 0; i < Count(); ++i)
            if (!Figure(i)->GripsWait()) ++made;
        return made;
    }
    void Click(CPoint at) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void Drag(CPoint from, CPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 8; ++k)
            Mouse(QEvent::MouseMove, CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8},
                  Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // The drawing's record bytes, as the document's save writes them.
    std::vector<std::uint8_t> Record() {
        ByteWriter file;
        auto dc = View()->GetPreparedDC();
        const NativeFileScope native;
        EXPECT_TRUE(Drawing()->WriteDrawing(dc.get(), file));
        return file.Data();
    }
    // The frame, then the frame with every figure's grips and mesh made.
    void ExpectTheFrameOfEverythingMade(const std::string& what) {
        const QImage waiting = Frame();
        for (int i = 0; i < Count(); ++i) {
            Figure(i)->Grips();
            Figure(i)->GetMesh().VertexMap();
        }
        EXPECT_EQ(Frame(), waiting) << what;
    }

    std::string path;
};

TEST_F(CCadAppManySelectedTest, SelectAllAndAClickBesideItMakeNoMeshOrGrips) {
    OpenGrid();
    ASSERT_EQ(Count(), 300);
    ASSERT_EQ(MadeMeshes(), 0);
    ASSERT_EQ(MadeGrips(), 0);
    ASSERT_TRUE(Commands().Run(kIdEditSelectAll));
    Frame();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 300);
    EXPECT_EQ(MadeMeshes(), 0);
    EXPECT_EQ(MadeGrips(), 0);
    // A click with all of them selected tests every one for its handles.
    Click(CPoint{4, 4});
    EXPECT_EQ(MadeMeshes(), 0);
    EXPECT_EQ(MadeGrips(), 0);
    ASSERT_TRUE(Commands().Run(kIdEditSelectAll));
    ExpectTheFrameOfEverythingMade("every figure selected, its handles shown");
}

TEST_F(CCadAppManySelectedTest, AClickOnACircleSelectsItWithoutMakingAMesh) {
    OpenGrid();
    // The grid's second figure is a full circle.
    const int index = 1;
    ASSERT_EQ(Figure(index)->GetClassNameRef(), "CCercle");
    const CAABB box = Figure(index)->GetBoundingBox();
    Click(At(CVector(box.Center().x, box.max.y, 0)));
    ASSERT_EQ(Drawing()->ListedSelection(), std::vector<CFigure*>{Figure(index)});
    EXPECT_EQ(MadeMeshes(), 0);
    ExpectTheFrameOfEverythingMade("a circle clicked");
}

TEST_F(CCadAppManySelectedTest, AWindowRoundThemSelectsThemAsMadeMeshesWouldWithoutMakingThem) {
    OpenGrid();
    const CPoint from = At(CVector(-320, -220, 0)), to = At(CVector(290, 180, 0));
    Drag(CPoint{std::min(from.x, to.x), std::min(from.y, to.y)}, CPoint{std::max(from.x, to.x), std::max(from.y, to.y)});
    ASSERT_EQ(Drawing()->GetSelectedCount(), 300);
    EXPECT_EQ(MadeMeshes(), 0);
    EXPECT_EQ(MadeGrips(), 0);
    // The group's box is the box of the figures' vertices.
    CAABB made;
    for (int i = 0; i < Count(); ++i) {
        std::unique_ptr<CFigure> copy = Figure(i)->Clone();
        copy->GetMesh().VertexMap();
        made.Merge(copy->CalcBoundingBox());
    }
    const CAABB group = Figure(0)->GetBoundingBox();
    EXPECT_EQ(group.min.x, made.min.x);
    EXPECT_EQ(group.min.y, made.min.y);
    EXPECT_EQ(group.max.x, made.max.x);
    EXPECT_EQ(group.max.y, made.max.y);
    ExpectTheFrameOfEverythingMade("the window's selection");
}

TEST_F(CCadAppManySelectedTest, AMoveOfAllAndItsUndoGiveBackTheDrawingBitForBit) {
    OpenGrid();
    const std::vector<std::uint8_t> before = Record();
    ASSERT_TRUE(Commands().Run(kIdEditSelectAll));
    Frame();
    CCercle* circle = nullptr;
    for (int i = 0; i < Count() && !circle; ++i)
        if (Figure(i)->GetClassNameRef() == "CCercle") circle = static_cast<CCercle*>(Figure(i));
    ASSERT_NE(circle, nullptr);
    const CPoint on = At(circle->GetBoundingBox().Center());
    Drag(on, CPoint{on.x + 30, on.y + 20});
    EXPECT_NE(Record(), before) << "nothing moved";
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    Frame();
    EXPECT_EQ(Record(), before);
    ASSERT_TRUE(Commands().Run(kIdEditRedo));
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Record(), before);
}

TEST_F(CCadAppManySelectedTest, TheAutomaticSaveWritesWhatTheSaveWritesAndMakesNoMesh) {
    OpenGrid();
    View()->SetAutosaveFolder(folder.File("autosave"));
    ASSERT_TRUE(View()->Autosave());
    EXPECT_EQ(MadeMeshes(), 0);
    std::vector<std::uint8_t> saved;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(View()->AutosavePath(), saved, error)) << error;
    EXPECT_EQ(saved, Record());
}

} // namespace
