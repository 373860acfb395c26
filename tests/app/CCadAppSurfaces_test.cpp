// Surfaces as a user makes them: profiles drawn and selected with the mouse,
// the surface commands by id with the thickness dialog answered, the Box,
// Sphere and Plane tools by clicks, the shading switch, Undo, and a save and
// reopen; read from the presented frame of the real main frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "app/dialog_answer_widgets.h"
#include "drawing/CDraw.h"
#include "figures/curves/CBezier.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QStatusBar>
#include <cmath>
#include <cstdlib>

namespace {

// Each test starts with a running main frame and drives it as a user does: a command is run by id,
// the mouse is dragged over the viewport, and the result is read from the drawing's figures or
// from the pixels of Frame(). A dialog's answer has to be set before the command that opens the
// dialog, since Run returns only after the command is done. Figure pointers belong to the drawing,
// so tests fetch them again after a step that may replace the figures.
class CCadAppSurfacesTest : public RunningAppFixture {
protected:
    // ShellFixture::SetUp is named directly, then the application is started and the finder
    // installed that lets McpAnswerDialog reach the dialogs. Tests here therefore need no StartApp
    // of their own.
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        InstallDialogAnswerFinder();
    }

    // Takes a point of the drawing at z = 0 and gives the viewport pixel under the current view,
    // so a change of zoom makes earlier results stale. Declared here, it hides an At of the base
    // fixture for code in this class.
    CPoint At(double x, double y) { return View()->WorldToClient(CVector(x, y, 0)); }

    // Pixels that differ between the frame with and without the figure.
    int Ink(CFigure* figure) {
        // The figure must be visible on entry: the first frame is taken as it stands, and the
        // figure is left shown at the end whatever it was before. Each differing pixel adds one,
        // wherever on the frame it lies.
        const QImage with = Frame();
        figure->SetHidden(true);
        const QImage without = Frame();
        figure->SetHidden(false);
        int count = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                count += with.pixel(x, y) != without.pixel(x, y);
        return count;
    }

    void Drag(CPoint from, CPoint to) { DragOnView(View()->viewport(), from, to); }
    // Press and release fall on the same pixel, so a tool that needs an extent gets none. The
    // plane test relies on this.
    void Click(CPoint p) { Drag(p, p); }
    // Draws a line with the line tool and ends its chain.
    void DrawLine(CVector a, CVector b) {
        // An ASSERT in a void helper leaves only the helper, so the calling test goes on after a
        // failure here. Tests that need the line check the figure count themselves.
        ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
        Drag(At(a.x, a.y), At(b.x, b.y));
        // Switching to the Select tool is what ends the chain; otherwise the next drag could
        // continue the polyline.
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
    }
    // Selects everything inside the frame from a to b with the Select tool.
    void FrameSelect(CVector a, CVector b) {
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        Drag(At(a.x, a.y), At(b.x, b.y));
    }
    // Looks at the newest figure only, relying on new figures being appended to m_figures. An
    // older surface is not found once something else has been added after it, and a command that
    // added nothing returns the previous surface if that one is last.
    CBezier* LastSurface() {
        if (Drawing()->GetFigureCount() == 0) return nullptr;
        auto* surface = dynamic_cast<CBezier*>(Drawing()->m_figures.back());
        return surface && surface->IsSurface() ? surface : nullptr;
    }
    std::string Status() { return app.MainFrame()->statusBar()->currentMessage().toStdString(); }
    // Copies of the figures, then Save As, New and Open of the file: each
    // figure read back equals its copy.
    std::vector<std::unique_ptr<CFigure>> SaveAndReopen(const std::string& name) {
        // The copies are taken first because New discards the drawing they are compared with. The
        // returned vector owns them.
        std::vector<std::unique_ptr<CFigure>> saved;
        for (CFigure* figure : Drawing()->m_figures)
            saved.push_back(figure->Clone());
        // saveName and openName are the file names the fixture hands to the file dialogs, so each
        // is set before its command is run.
        saveName = folder.File(name);
        EXPECT_TRUE(Commands().Run(kIdFileSaveAs));
        // New empties the drawing in between, so the figures compared below can only come from the
        // file.
        EXPECT_TRUE(Commands().Run(kIdFileNew));
        openName = saveName;
        EXPECT_TRUE(Commands().Run(kIdFileOpen));
        // The loop stops at the shorter of the two lists and so does not notice a lost or extra
        // figure. Callers compare the counts themselves.
        for (std::size_t k = 0; k < saved.size() && k < Drawing()->m_figures.size(); ++k)
            EXPECT_TRUE(saved[k]->IsSameAs(Drawing()->m_figures[k])) << k;
        return saved;
    }

};

TEST_F(CCadAppSurfacesTest, ALoftFromTwoSelectedLinesIsShownAndUndone) {
    // The drawing is still empty here, so the commands must be enabled without any selection.
    for (unsigned id : {kIdDrawLoftSurface, kIdDrawRevolvedSurface, kIdDrawExtrusionSurface,
                        kIdDrawRevolvedSurface2, kIdDrawExtrusionSurface3, kIdDrawGeneralExtrusion,
                        kIdDrawBox, kIdDrawSphere, kIdDrawPlane, kIdViewGouraud})
        EXPECT_TRUE(Commands().Update(id).enabled) << id;
    DrawLine(CVector(-150, -100, 0), CVector(150, -100, 0));
    // This line slopes from y = 100 to y = 50, so the two profiles are not parallel.
    DrawLine(CVector(-150, 100, 0), CVector(150, 50, 0));
    ASSERT_EQ(Drawing()->GetFigureCount(), 2);
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);

    McpAnswerDialog({{kThicknessValue, "0"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawLoftSurface));
    // Shows that the command really opened the dialog and took the answer, rather than building
    // the surface without asking.
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    ASSERT_EQ(Drawing()->GetFigureCount(), 3);
    CBezier* surface = LastSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(surface->GetMesh().GetTriangleCount(), 0);
    EXPECT_GT(Ink(surface), 300) << "its edges on the presented frame";

    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Drawing()->GetFigureCount(), 2);

    // Cancelled, the loft is still built, without thickness.
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    McpAnswerDialog({{kThicknessValue, "12"}}, kControlCancel);
    ASSERT_TRUE(Commands().Run(kIdDrawLoftSurface));
    ASSERT_NE(LastSurface(), nullptr);
    // Zero means a single sheet with no second layer, although 12 stood in the field when the
    // dialog was cancelled. A loft with a thickness has 1 here, as the save test shows.
    EXPECT_EQ(LastSurface()->wControlCount, 0);

    // Two profiles about an axis: one surface per further profile, one undo step.
    DrawLine(CVector(-150, 150, 0), CVector(150, 150, 0));
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    const int before = Drawing()->GetFigureCount();
    // The selection also holds the loft built above. With three lines and that loft selected it is
    // 4: one line is the axis and the loft is no profile, so 4 - 2 = 2 surfaces are added, and the
    // one Undo has to remove both.
    const std::size_t profiles = Drawing()->m_selection.size();
    McpAnswerDialog({}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawRevolvedSurface));
    EXPECT_EQ(Drawing()->GetFigureCount(), before + static_cast<int>(profiles) - 2) << "the surface is no profile";
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Drawing()->GetFigureCount(), before);

    // Too few profiles for a corner patch: nothing, and the status bar says why.
    McpAnswerDialog({}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawCoonsSurface));
    EXPECT_EQ(Drawing()->GetFigureCount(), before);
    // Only part of the message is sought, so the rest of its wording may change without breaking
    // the test.
    EXPECT_NE(Status().find("at least 4"), std::string::npos) << Status();
}

TEST_F(CCadAppSurfacesTest, AnExtrusionOfARectangleTakesTheTypedLengthAndCancelBuildsNothing) {
    ASSERT_TRUE(Commands().Run(kIdDrawRectangle));
    Drag(At(-100, -60), At(100, 60));
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    ASSERT_EQ(Drawing()->m_selection.size(), 1u);

    McpAnswerDialog({{kThicknessValue, "0"}, {kThicknessExtrusion, "50"}}, kControlCancel);
    // Unlike the loft, a cancelled extrusion builds nothing, so the rectangle stays the only
    // figure.
    ASSERT_TRUE(Commands().Run(kIdDrawExtrusionSurface));
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);

    McpAnswerDialog({{kThicknessValue, "0"}, {kThicknessExtrusion, "50.9"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawExtrusionSurface));
    ASSERT_EQ(Drawing()->GetFigureCount(), 2);
    CBezier* surface = LastSurface();
    ASSERT_NE(surface, nullptr);
    // uControlCount is the highest index along u, so a row holds one point more. The grid is
    // stored row by row: controlGrid[cols + i] lies one step along the extrusion from
    // controlGrid[i].
    const std::size_t cols = static_cast<std::size_t>(surface->uControlCount) + 1;
    CVector normal;
    normal.SetToPlaneNormal();
    for (std::size_t i = 0; i < cols; ++i) {
        // The dot product measures the step along the plane's normal with its sign, so an
        // extrusion to the wrong side would give -50 and fail. The typed 50.9 must arrive as 50.
        const CVector d = CVector::Sub(surface->controlGrid[cols + i], surface->controlGrid[i]);
        EXPECT_NEAR(d.Dot(normal), 50.0, 1e-9) << "the length truncated to 50";
    }
}

TEST_F(CCadAppSurfacesTest, BoxSphereAndPlaneByCommandAndClicksAndShadedPixels) {
    ASSERT_TRUE(Commands().Run(kIdDrawBox));
    Click(At(-200, 0));
    CBezier* box = LastSurface();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMesh().GetVertexCount(), 8);
    // Points 0 and 7 differ along x by the full width, which one click sets to 200 without any
    // size being typed.
    EXPECT_NEAR(box->controlGrid[7].x - box->controlGrid[0].x, 200, 1e-3);
    // The button is no longer pressed, so placing one box has ended the tool.
    EXPECT_FALSE(Commands().Update(kIdDrawBox).radio);

    ASSERT_TRUE(Commands().Run(kIdDrawSphere));
    Click(At(150, 0));
    CBezier* sphere = LastSurface();
    ASSERT_NE(sphere, nullptr);
    // If the click had made nothing, LastSurface would return the box again and the null check
    // alone would pass.
    ASSERT_NE(sphere, box);
    EXPECT_EQ(sphere->GetMesh().GetVertexCount(), 54);

    ASSERT_TRUE(Commands().Run(kIdDrawPlane));
    // Counted after the command but before the click, so that both the click and the drag are
    // measured against the same number. The drag follows without running the command again: the
    // empty click leaves the plane tool active.
    const int count = Drawing()->GetFigureCount();
    Click(At(0, 200));
    EXPECT_EQ(Drawing()->GetFigureCount(), count) << "a click makes no plane";
    Drag(At(-60, 150), At(60, 250));
    ASSERT_EQ(Drawing()->GetFigureCount(), count + 1);
    ASSERT_NE(LastSurface(), nullptr);
    EXPECT_EQ(LastSurface()->GetMesh().GetVertexCount(), 4);

    // Shaded, the sphere's inside is painted; wireframe, its middle stays paper.
    const CPoint middle = At(150 + 7, 3);
    // The pixel near the frame's corner stands for the empty background, so nothing may be drawn
    // there.
    const QColor paper = Frame().pixelColor(8, 8);
    ASSERT_TRUE(Commands().Run(kIdViewGouraud));
    const QColor shaded = Frame().pixelColor(middle.x, middle.y);
    EXPECT_NE(shaded, paper);
    // Rules out a nearly white pixel, which would differ from the paper without being visibly
    // shaded.
    EXPECT_LT(shaded.lightness(), 250);
    ASSERT_TRUE(Commands().Run(kIdViewWireframe));
    EXPECT_EQ(Frame().pixelColor(middle.x, middle.y), paper);
    ASSERT_TRUE(Commands().Run(kIdViewFlatShaded));
    EXPECT_NE(Frame().pixelColor(middle.x, middle.y), paper);
    ASSERT_TRUE(Commands().Run(kIdViewWireframe));
}

TEST_F(CCadAppSurfacesTest, TheReviewDrawingShowsItsSurfacesShaded) {
    // The environment variable names the data folder. Without it, "data" is taken relative to the
    // working directory, so the test depends on where it is started.
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    openName = std::string(named != nullptr ? named : "data") + "/drawings/surfaces.ovd";
    ASSERT_TRUE(Commands().Run(kIdFileOpen));
    int surfaces = 0;
    for (CFigure* figure : Drawing()->m_figures)
        if (auto* curve = dynamic_cast<CBezier*>(figure); curve && curve->IsSurface()) {
            ++surfaces;
            // Reading a surface from the file must also build its triangles, as a surface with an
            // empty mesh would have nothing to shade.
            EXPECT_GT(curve->GetMesh().GetTriangleCount(), 0);
        }
    EXPECT_GE(surfaces, 4);
    const QImage wire = Frame();
    ASSERT_TRUE(Commands().Run(kIdViewGouraud));
    // Compares whole images, so one changed pixel is enough; it shows that shading has an effect,
    // not that it is right.
    EXPECT_NE(Frame(), wire);
    ASSERT_TRUE(Commands().Run(kIdViewWireframe));
}

TEST_F(CCadAppSurfacesTest, SurfacesSurviveASaveAndReopen) {
    ASSERT_TRUE(Commands().Run(kIdDrawSphere));
    Click(At(0, 0));
    DrawLine(CVector(-150, -100, 0), CVector(150, -100, 0));
    DrawLine(CVector(-150, 100, 0), CVector(150, 50, 0));
    // This frame holds the lower line at y = -100 but not the upper one, which runs from y = 100
    // to 50. The next frame spans both.
    FrameSelect(CVector(-200, -180, 0), CVector(200, -50, 0));
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    McpAnswerDialog({{kThicknessValue, "4"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawLoftSurface2));
    ASSERT_NE(LastSurface(), nullptr);
    // The typed thickness adds a second layer of control points, so this surface also carries the
    // w direction through the file.
    EXPECT_EQ(LastSurface()->wControlCount, 1);
    const std::vector<std::unique_ptr<CFigure>> saved = SaveAndReopen("surfaces.ovd");
    // Needed before the loop, which indexes the new figures by the number of saved ones.
    ASSERT_EQ(Drawing()->GetFigureCount(), static_cast<int>(saved.size()));
    for (std::size_t k = 0; k < saved.size(); ++k) {
        // Surfaces with samples along w are left out because the formula below holds for a single
        // sheet only. A sheet of 4 by 3 cells has 12 cells, hence 24 triangles and 60 edges. Edges
        // are counted per cell, so neighbours do not share them: two cells give 10, not 9.
        CFigure* now = Drawing()->m_figures[k];
        // The cells come back in tessellation order: five edges and two triangles each.
        if (auto* curve = dynamic_cast<CBezier*>(now); curve && curve->IsSurface() && curve->wSampleCount == 0) {
            const int cells = curve->uSampleCount * curve->vSampleCount;
            EXPECT_EQ(curve->GetMesh().GetTriangleCount(), 2 * cells) << k;
            EXPECT_EQ(curve->GetMesh().GetEdgeCount(), 5 * cells) << k;
        }
    }
}

// The caps, smoothing and volume commands on an extrusion of a rectangle.
TEST_F(CCadAppSurfacesTest, CapsSmoothingAndVolumesOfAnExtrusion) {
    for (unsigned id : {kIdModifySurfaceCap, kIdModifySurfaceSmoothing, kIdDrawVolumeFromSurface})
        EXPECT_TRUE(Commands().Update(id).enabled) << id;
    ASSERT_TRUE(Commands().Run(kIdDrawRectangle));
    Drag(At(-100, -60), At(100, 60));
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));

    // "Top" of the thickness dialog closes the far end of the extrusion.
    McpAnswerDialog({{kThicknessValue, "0"}, {kThicknessExtrusion, "50"}, {kThicknessTop, "1"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawExtrusionSurface));
    CBezier* capped = LastSurface();
    ASSERT_NE(capped, nullptr);
    const CMesh& cappedMesh = capped->GetMesh();
    // Sample counts are numbers of intervals, so each direction has one more vertex than its
    // count. Vertices with ids from this product upward are not part of the grid and come from the
    // cap.
    const int grid = (capped->uSampleCount + 1) * (capped->vSampleCount + 1) * (capped->wSampleCount + 1);
    ASSERT_GT(cappedMesh.GetVertexCount(), grid);
    // The last grid vertex lies at the far end and vertex 0 at the profile end. Every cap vertex
    // must share the far z, which shows that the cap was put on the right end.
    const double far = cappedMesh.GetVertex(grid - 1)->GetPosition().z;
    EXPECT_NE(far, cappedMesh.GetVertex(0)->GetPosition().z);
    for (int id = grid; id < cappedMesh.GetVertexCount(); ++id)
        ASSERT_DOUBLE_EQ(cappedMesh.GetVertex(id)->GetPosition().z, far) << id;
    // Removes the capped extrusion, so the rectangle is again the only figure to select;
    // cappedMesh must not be used from here on.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));

    // Without caps, the extrusion seen from the front shows paper inside the ring.
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    McpAnswerDialog({{kThicknessValue, "0"}, {kThicknessExtrusion, "50"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDrawExtrusionSurface));
    CBezier* surface = LastSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(Commands().Run(kIdViewGouraud));
    const CPoint inside = At(30, 20);
    // Read at the inside pixel itself, already in the shaded view and without a cap, so the later
    // difference can come only from the cap.
    const QColor paper = Frame().pixelColor(inside.x, inside.y);

    // "Top" of the cap dialog by polygons closes the profile end: no vertex
    // is added, and the inside is shaded.
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    // Taken before the command because the cap changes this same surface instead of adding a
    // figure.
    const int vertices = surface->GetMesh().GetVertexCount();
    const int triangles = surface->GetMesh().GetTriangleCount();
    McpAnswerDialog({{kCapTop, "1"}, {kCapPolygon, "1"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdModifySurfaceCap));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(surface->GetMesh().GetVertexCount(), vertices);
    EXPECT_GT(surface->GetMesh().GetTriangleCount(), triangles);
    EXPECT_NE(Frame().pixelColor(inside.x, inside.y), paper);
    ASSERT_TRUE(Commands().Run(kIdViewWireframe));

    // Cancel changes nothing, and the selected rectangle is no surface to cap or smooth.
    const int capTriangles = surface->GetMesh().GetTriangleCount();
    McpAnswerDialog({{kCapTop, "1"}}, kControlCancel);
    ASSERT_TRUE(Commands().Run(kIdModifySurfaceCap));
    EXPECT_EQ(surface->GetMesh().GetTriangleCount(), capTriangles);
    // The rectangle was drawn first and has stayed at index 0. It is selected together with the
    // surface, so the cap command meets both and must pass over this one.
    CFigure* rectangle = Drawing()->m_figures[0];
    ASSERT_EQ(rectangle->GetClassName(), "CRectangle");
    const int rectangleVertices = rectangle->GetMesh().GetVertexCount();
    McpAnswerDialog({{kSmoothU, "9"}}, kControlCancel);
    ASSERT_TRUE(Commands().Run(kIdModifySurfaceSmoothing));
    EXPECT_EQ(surface->GetMesh().GetTriangleCount(), capTriangles);
    McpAnswerDialog({{kCapTop, "1"}, {kCapGrid, "1"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdModifySurfaceCap));
    EXPECT_EQ(rectangle->GetMesh().GetVertexCount(), rectangleVertices);
    EXPECT_EQ(rectangle->GetMesh().GetTriangleCount(), 0);
    // Only the grid cap is taken back here; the polygon cap from the earlier command must stay.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(surface->GetMesh().GetTriangleCount(), capTriangles) << "the grid cap undone";

    // Save and reopen: the caps come back with the surface.
    const std::vector<std::unique_ptr<CFigure>> saved = SaveAndReopen("caps.ovd");
    ASSERT_EQ(Drawing()->GetFigureCount(), static_cast<int>(saved.size()));
    for (std::size_t k = 0; k < saved.size(); ++k) {
        // Triangles are compared for each figure, including the rectangle, so a cap lost in the
        // file shows up as a smaller number.
        EXPECT_EQ(Drawing()->m_figures[k]->GetMesh().GetTriangleCount(), saved[k]->GetMesh().GetTriangleCount())
            << k;
    }
    // New and Open have replaced the figures, so the old pointer no longer belongs to the drawing.
    surface = LastSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetMesh().GetTriangleCount(), capTriangles);

    // Smoothing to U = 4 makes the mesh again at that count; Undo brings the caps back.
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    // Only U is typed, so V and W must keep their values. Four intervals along U give five
    // columns: with V = 1 and W = 0 that would be 5 * 2 * 1 = 10 vertices.
    const int V = surface->vSampleCount, W = surface->wSampleCount;
    McpAnswerDialog({{kSmoothU, "4"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdModifySurfaceSmoothing));
    EXPECT_EQ(surface->uSampleCount, 4);
    EXPECT_EQ(surface->GetMesh().GetVertexCount(), 5 * (V + 1) * (W + 1));
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    // Fetched again because Undo may put another object in the surface's place.
    surface = LastSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetMesh().GetTriangleCount(), capTriangles);

    // A volume from the selected surface, drawn on the frame.
    FrameSelect(CVector(-200, -180, 0), CVector(200, 180, 0));
    const int figures = Drawing()->GetFigureCount();
    ASSERT_TRUE(Commands().Run(kIdDrawVolumeFromSurface));
    ASSERT_EQ(Drawing()->GetFigureCount(), figures + 1);
    // Cast directly instead of through LastSurface, which would also demand IsSurface of the
    // volume.
    auto* volume = dynamic_cast<CBezier*>(Drawing()->m_figures.back());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isVolume);
    EXPECT_GT(Ink(volume), 100);
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Drawing()->GetFigureCount(), figures);
}

} // namespace
