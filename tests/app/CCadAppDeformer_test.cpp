// Free-form deformer lattices as a user meets them: a spline and a surface
// selected with the mouse, "3x3x3" from the Modify menu, "Modify Selected
// Object", a lattice corner dragged with the node tool, Undo, and a save and
// reopen; read from the presented frame of the real main frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/lines/CLine.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

#include <QImage>
#include <QStatusBar>
#include <memory>

namespace {

class CCadAppDeformerTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }

    CPoint At(double x, double y) { return View()->WorldToClient(CVector(x, y, 0)); }
    void Drag(CPoint from, CPoint to) { DragOnView(View()->viewport(), from, to); }

    // Whether the two frames differ within 2 pixels of p.
    static bool ChangedNear(const QImage& a, const QImage& b, CPoint p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                if (x >= 0 && y >= 0 && x < a.width() && y < a.height() && a.pixel(x, y) != b.pixel(x, y))
                    return true;
            }
        return false;
    }

    CBezier* Curve(int i) { return dynamic_cast<CBezier*>(Figure(i)); }
    void BendAndMove(bool reopen);

    // Save As the drawing of two figures under name, start a new drawing, and open the file again.
    void SaveNewAndOpen(const char* name) {
        saveName = folder.File(name);
        ASSERT_TRUE(Commands().Run(kIdFileSaveAs));
        ASSERT_TRUE(Commands().Run(kIdFileNew));
        ASSERT_EQ(Count(), 0);
        openName = saveName;
        ASSERT_TRUE(Commands().Run(kIdFileOpen));
        ASSERT_EQ(Count(), 2);
    }
};

} // namespace

TEST_F(CCadAppDeformerTest, ALatticeBendsASplineOnTheFrameAndIsSavedWithIt) {
    for (unsigned id : {kIdModifyFfd2, kIdModifyFfd3, kIdModifyFfd4})
        EXPECT_TRUE(Commands().Update(id).enabled) << id;
    // A spline rising to its top-right end at (0, 40), and a sphere.
    auto spline = CBezier::FromControlPoints(
        3, {{-200, -100, 0}, {-150, -60, 0}, {-60, -20, 0}, {0, 40, 0}}, false, nullptr);
    auto sphere = std::make_unique<CBezier>();
    sphere->BuildSphereSurface(CVector(200, 0, 0), 60.0f);
    sphere->Tessellate(nullptr);
    ASSERT_TRUE(Drawing()->AddFigure(spline.release()));
    ASSERT_TRUE(Drawing()->AddFigure(sphere.release()));
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Drag(At(-300, -250), At(300, 250));
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);

    ASSERT_TRUE(Commands().Run(kIdModifyFfd3));
    for (int i : {0, 1}) {
        ASSERT_NE(Curve(i)->deformer, nullptr) << i;
        EXPECT_EQ(Curve(i)->deformer->kind, "3x3x3");
    }
    // Inner lattice lines, away from the spline and the selection frame:
    // none before the node tool, shown after it.
    const CAABB box = Curve(0)->deformer->LatticeBox();
    const double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
    const CPoint across = At(box.min.x + 0.1 * w, box.min.y + 0.5 * h);
    const CPoint down = At(box.min.x + 0.5 * w, box.min.y + 0.9 * h);
    const CAABB ball = Curve(1)->deformer->LatticeBox();
    const CPoint ballLine = At(ball.min.x + 0.5 * (ball.max.x - ball.min.x), ball.min.y);
    Curve(0)->SetSelectState(1);
    Curve(1)->SetSelectState(1);
    const QImage plain = Frame();
    ASSERT_TRUE(Commands().Run(kIdModifySelectedObject));
    const QImage latticed = Frame();
    EXPECT_TRUE(ChangedNear(plain, latticed, across)) << "the spline's lattice is shown";
    EXPECT_TRUE(ChangedNear(plain, latticed, down));
    EXPECT_TRUE(ChangedNear(plain, latticed, ballLine)) << "the surface's lattice is shown";

    // The node tool drags the lattice corner at the spline's end upwards.
    Drag(At(0, 40), At(0, 100));
    const QImage bent = Frame();
    EXPECT_TRUE(ChangedNear(latticed, bent, At(0, 100))) << "the spline's end followed its corner";
    const CVector end = Curve(0)->GetMesh().GetVertexPosition(Curve(0)->GetMesh().GetVertexCount() - 1);
    EXPECT_NEAR(end.y, 100, 4.0);

    // Undo puts the lattice and the spline back; the deformer stays.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    ASSERT_NE(Curve(0)->deformer, nullptr);
    const CVector back = Curve(0)->GetMesh().GetVertexPosition(Curve(0)->GetMesh().GetVertexCount() - 1);
    EXPECT_NEAR(back.y, 40, 1e-6);
    EXPECT_FALSE(ChangedNear(latticed, Frame(), At(0, 100)));

    // Bent again, saved and opened: both lattices come back as they were.
    Drag(At(0, 40), At(0, 100));
    const QImage again = Frame();
    ASSERT_TRUE(ChangedNear(latticed, again, At(0, 100)));
    std::vector<std::vector<CVector>> lattices;
    for (int i : {0, 1})
        lattices.push_back(Curve(i)->deformer->UpdateLatticePoints());
    ASSERT_NO_FATAL_FAILURE(SaveNewAndOpen("lattices.ovd"));
    for (int i : {0, 1}) {
        ASSERT_NE(Curve(i), nullptr);
        ASSERT_NE(Curve(i)->deformer, nullptr) << i;
        const std::vector<CVector>& read = Curve(i)->deformer->latticePoints;
        ASSERT_EQ(read.size(), lattices[static_cast<std::size_t>(i)].size());
        for (std::size_t k = 0; k < read.size(); ++k)
            EXPECT_TRUE(read[k].Equals(lattices[static_cast<std::size_t>(i)][k])) << i << " " << k;
    }
    const CVector reread = Curve(0)->GetMesh().GetVertexPosition(Curve(0)->GetMesh().GetVertexCount() - 1);
    EXPECT_NEAR(reread.y, end.y, 1e-6) << "the reopened spline is bent";

    // Moved with the Select tool, the bent spline keeps its shape.
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Drag(At(-300, -250), At(300, 250));
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);
    // Pressed on the middle of the curve: its start is a corner of its box,
    // where the press takes the corner handle and the drag scales.
    const CVector start = Curve(0)->GetMesh().GetVertexPosition(0);
    const CVector middle = Curve(0)->GetMesh().GetVertexPosition(Curve(0)->GetMesh().GetVertexCount() / 2);
    Drag(At(middle.x, middle.y), At(middle.x + 100, middle.y));
    const CVector startMoved = Curve(0)->GetMesh().GetVertexPosition(0);
    const CVector endMoved = Curve(0)->GetMesh().GetVertexPosition(Curve(0)->GetMesh().GetVertexCount() - 1);
    const double dx = startMoved.x - start.x;
    EXPECT_GT(dx, 90);
    EXPECT_NEAR(endMoved.x - reread.x, dx, 1e-6);
    EXPECT_NEAR(endMoved.y, reread.y, 1e-6) << "the end stays where the lattice put it";
}

TEST_F(CCadAppDeformerTest, NothingSelectedTakesNoLatticeAndTheStatusBarSaysSo) {
    ASSERT_TRUE(Commands().Run(kIdModifyFfd2));
    EXPECT_NE(app.MainFrame()->statusBar()->currentMessage().toStdString().find("lattice"), std::string::npos);
}

// A spline and a line selected, the spline bent by its 3x3x3 lattice (the
// corner at its end (0, 40) dragged to (0, 100)); with reopen, saved and
// opened; then both moved whole by the line with the Select tool.
void CCadAppDeformerTest::BendAndMove(bool reopen) {
    auto spline = CBezier::FromControlPoints(
        3, {{-200, -100, 0}, {-150, -60, 0}, {-60, -20, 0}, {0, 40, 0}}, false, nullptr);
    ASSERT_TRUE(Drawing()->AddFigure(spline.release()));
    auto line = std::make_unique<CLine>(std::vector<CVector>{CVector(100, -100, 0), CVector(200, -50, 0)});
    line->Refresh();
    Drawing()->AddOwnedFigure(std::move(line));
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Drag(At(-300, -250), At(300, 250));
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);
    ASSERT_TRUE(Commands().Run(kIdModifyFfd3));
    ASSERT_TRUE(Commands().Run(kIdModifySelectedObject));

    // The corner at the spline's end dragged up: at the release, before
    // anything is drawn, the end is where the lattice corner is.
    Drag(At(0, 40), At(0, 100));
    CMesh& mesh = Curve(0)->GetMesh();
    const int last = mesh.GetVertexCount() - 1;
    const CVertex* corner = Curve(0)->deformer->latticeMesh.GetVertex(26);
    ASSERT_NE(corner, nullptr);
    const CVector bent = mesh.GetVertexPosition(last);
    EXPECT_GT(bent.y, 90);
    EXPECT_NEAR(bent.y, corner->GetPosition().y, 1e-6) << "the curve follows the lattice's last step";
    EXPECT_NEAR(Curve(0)->deformer->latticePoints.back().y, corner->GetPosition().y, 1e-6);
    const CVector bentMiddle = mesh.GetVertexPosition(last / 2);

    if (reopen) {
        ASSERT_NO_FATAL_FAILURE(SaveNewAndOpen("bent.ovd"));
        ASSERT_NE(Curve(0), nullptr);
        const CVector read = Curve(0)->GetMesh().GetVertexPosition(last);
        EXPECT_NEAR(read.y, bent.y, 1e-6) << "the last step is saved";
    }
    // The spline and the line selected and moved whole by the line.
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Drag(At(-300, -250), At(300, 250));
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);
    const CVector before = Curve(0)->GetMesh().GetVertexPosition(last);
    EXPECT_NEAR(before.y, bent.y, 1e-6) << "selecting changes no shape";
    const double step = reopen ? 120 : 100;
    Drag(At(150, -75), At(150 + step, -75));
    const CVector start = Curve(0)->GetMesh().GetVertexPosition(0);
    const double dx = start.x + 200;
    EXPECT_NEAR(dx, step, 3);
    EXPECT_NEAR(start.y, -100, 1e-6);
    const CVector end = Curve(0)->GetMesh().GetVertexPosition(last);
    EXPECT_NEAR(end.x - bent.x, dx, 1e-6);
    EXPECT_NEAR(end.y, bent.y, 1e-6) << "the end stays where the lattice put it";
    const CVector middle = Curve(0)->GetMesh().GetVertexPosition(last / 2);
    EXPECT_NEAR(middle.x - bentMiddle.x, dx, 1e-6);
    EXPECT_NEAR(middle.y, bentMiddle.y, 1e-6);
}

TEST_F(CCadAppDeformerTest, ABentSplineFollowsItsLatticeAtOnceAndAMoveKeepsItsShape) {
    BendAndMove(false);
}

TEST_F(CCadAppDeformerTest, ABentSplineSavedAndOpenedKeepsItsShapeWhenMoved) {
    BendAndMove(true);
}
