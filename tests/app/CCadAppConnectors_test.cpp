// Connectors, their heads and pins as a user meets them: the connector
// commands by id, clicks near ports, shapes dragged with the Select tool, a
// connector's end dragged into another shape, heads from the menu, the Add
// Pin dialog answered, Undo and Redo, a save and reopen; read from the
// figures and the presented frame.

#include "app/strokes_app.h"

#include "app/dialog_answer_widgets.h"
#include "figures/blocks/CLibS.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"

#include <cstdlib>

namespace {

// Drives the running app with command ids, clicks and drags, then reads connector outlines,
// constraints and pixels back. Figures are addressed by index, so the order in which a test adds
// them matters: after AddBoxesAB, Connect makes figure 2. A typical test adds shapes, ties them
// with Connect, moves them with DragShape and compares the result through ExpectPoints. Connect
// and DragShape both end with nothing selected, so that the next step does not act on what the
// last one picked.
class CCadAppConnectorsTest : public StrokesAppFixture {
protected:
    // Box A (figure 0) and box B (figure 1).
    void AddBoxesAB() {
        // The facing sides are at x = -150 and x = 150, so a connector between their middle ports
        // runs along y = 0 and is 300 long. Many expected numbers below rest on these coordinates.
        AddRectangle(-250, -50, -150, 50, true);
        AddRectangle(150, -50, 250, 50, true);
    }
    // Gives false before any click when the command is refused, hence the ASSERT_TRUE at the
    // callers. Going back to Select matters because the clicks that follow are meant to pick
    // figures, not to place connector ends.
    bool Connect(unsigned id, double x1, double y1, double x2, double y2) {
        if (!Command(id)) return false;
        Click(x1, y1);
        Click(x2, y2);
        EXPECT_TRUE(Command(kIdEditSelect));
        Deselect();
        return true;
    }
    // Gives the first polyline only, and an empty vector for a missing figure or an empty outline.
    // Check the size before calling front() or back() on the result.
    std::vector<CVector> Points(int i) {
        CFigure* figure = Figure(i);
        if (figure == nullptr) return {};
        const OutlinePolylines outline = figure->GetOutlinePolylines();
        return outline.empty() ? std::vector<CVector>{} : outline.front();
    }
    // Each wanted point within 1.5 of the figure's, in order.
    void ExpectPoints(int i, const std::vector<CVector>& wanted, const char* what, double tolerance = 1.5) {
        const std::vector<CVector> got = Points(i);
        // The text is built before the size check, so that a wrong number of points prints the
        // points actually found. That check also guards the indexing in the loop; when it fails it
        // leaves this helper only, and the calling test runs on.
        std::string text;
        for (const CVector& p : got) text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        ASSERT_EQ(got.size(), wanted.size()) << what << ":" << text;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, wanted[k].x, tolerance) << what << " point " << k;
            EXPECT_NEAR(got[k].y, wanted[k].y, tolerance) << what << " point " << k;
        }
    }
    // A connector tied at both ends counts 2, one with a free end counts 1. Asked of a box, the
    // same list holds the connectors tied to it.
    int Attachments(int i) { return static_cast<int>(Drawing()->ConstraintsOf(Figure(i)).size()); }
    // A drag of the Select tool from a point of a figure, after a click selects it.
    void DragShape(double x, double y, double dx, double dy) {
        // The click has to come first, since the drag moves what is selected. Callers press on an
        // edge away from its middle, such as (-250, 25) on box A, to stay clear of the port there.
        ClickSelect(x, y);
        Drag(x, y, x + dx, y + dy);
        Deselect();
    }
};
// The drawing's grid fits the view of the classic shell alone, as the
// pixels these cases read were chosen for.
class ClassicConnectorsTest : public CCadAppConnectorsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that whatever it starts already sees the variable.
        setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
        CCadAppConnectorsTest::SetUp();
    }
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    void TearDown() override { unsetenv("ORVOCAD_NO_NEW_SHELL"); }
};

TEST_F(CCadAppConnectorsTest, AStraightConnectorJoinsTwoPortsAndFollowsBothShapes) {
    AddBoxesAB();
    EXPECT_FALSE(Checked(kIdDrawStraightConnector));
    ASSERT_TRUE(Command(kIdDrawStraightConnector));
    EXPECT_TRUE(Checked(kIdDrawStraightConnector));
    EXPECT_FALSE(Checked(kIdDrawElbowConnector));
    ASSERT_TRUE(Command(kIdEditSelect));
    // Both clicks miss the ports by 2 or 3 units; the end points at exactly (-150, 0) and (150, 0)
    // show that they snapped.
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -152, 3, 153, -2));
    ASSERT_EQ(Count(), 3);
    EXPECT_TRUE(Figure(2)->IsConnectorLine());
    ExpectPoints(2, {{-150, 0, 0}, {150, 0, 0}}, "connector");
    EXPECT_EQ(Attachments(2), 2);
    EXPECT_TRUE(DarkNear(Frame(), 0, 0));

    // Only the end tied to the moved box may follow: A goes up 100 and takes the start along,
    // while the end at B stays at y = 0.
    DragShape(-250, 25, 0, 100);
    ExpectPoints(2, {{-150, 100, 0}, {150, 0, 0}}, "after moving A");
    DragShape(250, 25, 0, -100);
    ExpectPoints(2, {{-150, 100, 0}, {150, -100, 0}}, "after moving B");

    // Dragging the connector itself moves no box.
    ClickSelect(0, 0);
    // The line now runs from (-150, 100) to (150, -100), so its middle is still at (0, 0) and the
    // click there hits it.
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    Drag(60, 0, 60, 80);
    Deselect();
    ExpectPoints(2, {{-150, 100, 0}, {150, -100, 0}}, "still on the ports");
    // A spanned y from -50 to 50 and was moved up by 100 once, so its lower edge is at 50 unless
    // the connector's drag pulled it along.
    EXPECT_NEAR(Figure(0)->GetBoundingBox().min.y, 50, 3);
}

TEST_F(CCadAppConnectorsTest, UndoRemovesANewConnectorWithItsEndsAndRedoTiesItAgain) {
    AddBoxesAB();
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    ASSERT_EQ(Count(), 3);
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 2);
    ASSERT_TRUE(Command(kIdEditRedo));
    ASSERT_EQ(Count(), 3);
    // Redo has to bring back both constraints with the figure; a bare line would look the same
    // until a box moves, which the next drag tries.
    EXPECT_EQ(Attachments(2), 2);
    DragShape(250, 25, 0, 100);
    EXPECT_NEAR(Points(2).back().y, 100, 1.5) << "tied again";
    // The first Undo takes back the drag of B, the second the connector itself.
    ASSERT_TRUE(Command(kIdEditUndo));
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 2);
    DragShape(-250, 25, 0, 100);
    EXPECT_NEAR(Figure(0)->GetBoundingBox().min.y, 50, 3) << "moving A afterwards is fine";
}

TEST_F(CCadAppConnectorsTest, AnElbowRunsAcrossUpAndAcrossAndKeepsItsRouteThroughSaveAndOpen) {
    AddRectangle(-250, -50, -150, 50, true);
    AddRectangle(150, 150, 250, 250, true);
    ASSERT_TRUE(Connect(kIdDrawElbowConnector, -150, 0, 150, 200));
    // The upright part lies halfway between the ends: (-150 + 150) / 2 = 0. After A has moved 100
    // to the left it is (-250 + 150) / 2 = -50.
    ExpectPoints(2, {{-150, 0, 0}, {0, 0, 0}, {0, 200, 0}, {150, 200, 0}}, "elbow");
    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 3);
    // The drag moves A by whole pixels of the view (about 2.6 units each).
    DragShape(-250, 25, -100, 0);
    ExpectPoints(2, {{-250, 0, 0}, {-50, 0, 0}, {-50, 200, 0}, {150, 200, 0}}, "after opening and moving A", 3);
}

TEST_F(CCadAppConnectorsTest, AFreeEndStaysWhereClickedAndADeletedShapeOnlyLosesItsEnd) {
    AddBoxesAB();
    // (-200, 50) is the middle of A's top edge and gives a port; (0, 200) is empty paper, so that
    // end has no constraint.
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -200, 50, 0, 200));
    ExpectPoints(2, {{-200, 50, 0}, {0, 200, 0}}, "free end");
    EXPECT_EQ(Attachments(2), 1);

    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    ClickSelect(-250, 0);
    ASSERT_TRUE(Command(kIdEditClear));
    // Four figures less A. The indexes move down by one, so figure 2 is now the second connector,
    // which was figure 3.
    ASSERT_EQ(Count(), 3);
    ExpectPoints(2, {{-150, 0, 0}, {150, 0, 0}}, "after deleting A");
    DragShape(250, 25, 0, 100);
    ExpectPoints(2, {{-150, 0, 0}, {150, 100, 0}}, "after moving B");
    // Undo brings A back tied to both connectors.
    ASSERT_TRUE(Command(kIdEditUndo));
    // The first Undo reverses the move of B, this one the deletion.
    ASSERT_TRUE(Command(kIdEditUndo));
    ASSERT_EQ(Count(), 4);
    // The restored box comes back at the end of the list, not at its old index 0.
    CFigure* a = Figure(3);
    EXPECT_EQ(Drawing()->ConstraintsOf(a).size(), 2u);
}

TEST_F(CCadAppConnectorsTest, AClickInsideAShapeFloatsOnTheSideFacingTheOtherEnd) {
    AddBoxesAB();
    // (205, 22) is inside B but not near a port, so this end is attached to the shape as a whole
    // and its place depends on where the other end lies.
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -152, 3, 205, 22));
    EXPECT_EQ(Attachments(2), 2);
    ExpectPoints(2, {{-150, 0, 0}, {150, 0, 0}}, "straight to B's facing side");
    DragShape(250, 25, 0, 300);
    const std::vector<CVector> q = Points(2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[1].x, 150, 3);
    // B's centre is now (200, 300). The line from (-150, 0) toward it climbs 300 over 350 and
    // meets B's left side, x = 150, after 300 across: 300 * 300 / 350 = 257.14.
    EXPECT_NEAR(q[1].y, 257.14285714285717, 4) << "on B's left side, toward A";
}

TEST_F(CCadAppConnectorsTest, AFlippedShapeKeepsTheConnectorOnItsPort) {
    AddBoxesAB();
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    float port = -2;
    // On a connector's constraint m_paramB below 0.5 means the connector's start, and m_paramA is
    // then the port on the shape. This finds which port of A the start is tied to.
    for (const auto& [owner, c] : Drawing()->ConstraintsOf(Figure(2)))
        if (c->IsConnector() && c->m_paramB < 0.5f) port = c->m_paramA;
    ClickSelect(-250, 0);
    ASSERT_TRUE(Command(kIdTransformFlipHorizontally));
    Deselect();
    // The port's place is asked for after the flip, so the check holds wherever the flip puts that
    // port.
    const CVector want = Figure(0)->GetPortPoint(port);
    ASSERT_FALSE(Points(2).empty());
    EXPECT_NEAR(Points(2).front().x, want.x, 1.5);
    EXPECT_NEAR(Points(2).front().y, want.y, 1.5);
}

TEST_F(CCadAppConnectorsTest, AnEndDraggedIntoAnotherShapeFloatsThereAndUndoPutsItBack) {
    AddBoxesAB();
    AddRectangle(150, 150, 250, 250, true);
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    ClickSelect(-100, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    // The selected connector shows its ends on the frame.
    Drag(150, 0, 205, 215);
    Deselect();
    ASSERT_EQ(Count(), 4);
    ASSERT_TRUE(Figure(3)->IsConnectorLine());
    const std::vector<CVector> r = Points(3);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].x, -150, 1.5);
    EXPECT_NEAR(r[1].x, 150, 1.5);
    // C's centre is (200, 200), so the line from (-150, 0) crosses C's left side at 300 * 200 /
    // 350 = 171.43.
    EXPECT_NEAR(r[1].y, 171.42857142857142, 2) << "on C's side facing A";
    // The end must change owner: a constraint to C is added and the one to B goes. Keeping both
    // would tie one end to two shapes.
    bool onC = false, onB = false;
    for (const auto& [owner, c] : Drawing()->ConstraintsOf(Figure(3))) {
        onC = onC || c->Involves(Figure(2));
        onB = onB || c->Involves(Figure(1));
    }
    EXPECT_TRUE(onC);
    EXPECT_FALSE(onB);

    ASSERT_TRUE(Command(kIdEditUndo));
    ASSERT_EQ(Count(), 4);
    // Looked up by its kind, since after an Undo the old index need not hold. The pointer is then
    // used for the remaining steps.
    CFigure* connector = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Figure(i)->IsConnectorLine()) connector = Figure(i);
    ASSERT_NE(connector, nullptr);
    const OutlinePolylines back = connector->GetOutlinePolylines();
    ASSERT_EQ(back.front().size(), 2u);
    EXPECT_NEAR(back.front().back().x, 150, 1.5);
    EXPECT_NEAR(back.front().back().y, 0, 1.5);
    bool tiedToB = false;
    for (const auto& [owner, c] : Drawing()->ConstraintsOf(connector)) tiedToB = tiedToB || c->Involves(Figure(1));
    EXPECT_TRUE(tiedToB);

    // A click on the end changes nothing.
    ClickSelect(-100, 0);
    Click(150, 0);
    // A press and release without movement must not detach the end, so both constraints are still
    // there.
    EXPECT_EQ(Drawing()->ConstraintsOf(connector).size(), 2u);
    Deselect();

    // Into empty paper: free there, one attachment left.
    ClickSelect(-100, 0);
    Drag(150, 0, 40, -200);
    Deselect();
    const OutlinePolylines freed = connector->GetOutlinePolylines();
    EXPECT_NEAR(freed.front().back().x, 40, 1.5);
    EXPECT_NEAR(freed.front().back().y, -200, 1.5);
    EXPECT_EQ(Drawing()->ConstraintsOf(connector).size(), 1u);
}

TEST_F(CCadAppConnectorsTest, AWireEndingOnAWireGetsAJunctionDotThatMovesWithIt) {
    AddBoxesAB();
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    AddRectangle(10, -250, 110, -150, true);
    // The second click is 2 units off the first wire and attaches to it at (60, 0). The new box is
    // figure 3, so this wire is figure 4.
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, 60, -150, 60, 2));
    ExpectPoints(4, {{60, -150, 0}, {60, 0, 0}}, "W2");
    const QImage frame = Frame();
    // The sample lies 8 units beside the wire, where the dot reaches but the line alone does not;
    // the same offset at x = 100 is the counter-check.
    EXPECT_TRUE(DarkNear(frame, 60, 8, 40)) << "the junction dot";
    EXPECT_FALSE(DarkNear(frame, 100, 8, 60)) << "no dot elsewhere on W1";
    DragShape(-250, 25, 0, 100);
    ExpectPoints(2, {{-150, 100, 0}, {150, 0, 0}}, "W1");
    // The junction keeps its fraction along the first wire: (60 + 150) / 300 = 0.7. With the start
    // raised to 100 and the end at 0, the height there is 100 * (1 - 0.7) = 30.
    ExpectPoints(4, {{60, -150, 0}, {60, 30, 0}}, "W2 keeps its place along W1");
}

TEST_F(CCadAppConnectorsTest, TheToolShowsThePortsUnderTheCursorAndThePreview) {
    AddBoxesAB();
    ASSERT_TRUE(Command(kIdDrawStraightConnector));
    Move(-198, 2, false);
    EXPECT_EQ(Drawing()->m_hoverShape, Figure(0));
    // The parameter -1 stands for the port at the centre of the shape; the cursor is about 3 units
    // from A's centre at (-200, 0).
    EXPECT_FLOAT_EQ(Drawing()->m_portParam, -1.0f);
    QApplication::processEvents();
    View()->viewport()->repaint();
    const QImage hover = View()->PresentedFrame().copy();
    const QRgb centre = PixelAt(hover, -200, 0);
    EXPECT_LE(std::abs(qRed(centre) - 0x00), 40);
    EXPECT_LE(std::abs(qGreen(centre) - 0xAA), 40);
    EXPECT_LE(std::abs(qBlue(centre) - 0x46), 40) << "the centre port filled green";

    Click(-152, 3);
    Move(60, 140, false);
    const CRect preview = CDraw::ConnectorPreviewRect();
    QApplication::processEvents();
    View()->viewport()->repaint();
    // Read after the repaint, as this is the rectangle that is tested. It has to reach the first
    // end across and the cursor's height, both in view pixels.
    const CRect shown = CDraw::ConnectorPreviewRect();
    const CPoint a = At(-150, 0), b = At(60, 140);
    EXPECT_TRUE(shown.left <= a.x && a.x <= shown.right && shown.top <= b.y && b.y <= shown.bottom)
        << "the preview from the first end to the cursor";
    (void)preview;
    Key(VK_ESCAPE);
    // Esc has to drop the first end, or the next click would finish a connector begun earlier.
    EXPECT_FALSE(Drawing()->m_connectorStarted);
    ASSERT_TRUE(Command(kIdEditSelect));
    Move(-198, 2, false);
    EXPECT_FALSE(Drawing()->m_showPorts) << "no ports with the Select tool";
}

TEST_F(CCadAppConnectorsTest, HeadsFromTheMenuAreDrawnCheckedUndoneAndSaved) {
    AddBoxesAB();
    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    // Points beside the line (8 above it) that a head covers and the line does not.
    EXPECT_FALSE(DarkNear(Frame(), 128, 8, 60)) << "no head without head kinds";
    ClickSelect(0, 0);
    ASSERT_TRUE(Command(kIdConnectorEndArrow));
    EXPECT_TRUE(Checked(kIdConnectorEndArrow));
    EXPECT_FALSE(Checked(kIdConnectorEndNone));
    Deselect();
    QImage frame = Frame();
    EXPECT_TRUE(DarkNear(frame, 128, 8, 60)) << "the arrow at the end";
    EXPECT_FALSE(DarkNear(frame, -128, 8, 60)) << "an end head alone";
    ClickSelect(0, 0);
    ASSERT_TRUE(Command(kIdConnectorStartDot));
    Deselect();
    // The head kinds as stored: 0 is none, 1 the arrow, 3 the dot. Each end keeps its own, so the
    // Undo below clears the start and leaves the end at 1.
    EXPECT_EQ(Figure(2)->GetEndHead(), 1);
    EXPECT_EQ(Figure(2)->GetStartHead(), 3);
    EXPECT_TRUE(DarkNear(Frame(), -144, 8, 60)) << "the dot at the start";
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Figure(2)->GetStartHead(), 0);
    EXPECT_EQ(Figure(2)->GetEndHead(), 1);

    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Figure(2)->GetEndHead(), 1);
    DragShape(250, 25, 0, 100);
    frame = Frame();
    // 20 back from the moved end along the line and 8 to its side.
    const double len = std::hypot(300.0, 100.0), ux = 300 / len, uy = 100 / len;
    // The length is 316.2, so ux is 0.949 and uy 0.316, and the sample is near (128.5, 101.3). It
    // repeats the sample at (128, 8) on the line as it now slopes.
    EXPECT_TRUE(DarkNear(frame, 150 - 20 * ux - 8 * uy, 100 - 20 * uy + 8 * ux, 60)) << "the arrow at the moved end";
}

TEST_F(ClassicConnectorsTest, TheHeadsOfADrawingStayOnTheFrameWhileItsFiguresAreFastDragged) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    // Without the variable the path is relative to the working directory.
    const std::string data = named != nullptr ? named : "data";
    ASSERT_TRUE(app.Document()->OnOpenDocument(data + "/drawings/heads.ovd"));
    ASSERT_GT(Count(), 300);
    View()->OnZoomToFit();
    // The filled arrow at the end of the level line from (-900, -390) to
    // (-840, -390): a pixel inside it, beside the line.
    const auto inside = [&](double dy) {
        // The tip is converted at each call, so the view's current zoom applies. The offset is in
        // pixels, not drawing units; dy shifts the arrow in drawing units.
        const CPoint tip = At(-840, -390 + dy);
        return CPoint{tip.x - 7, tip.y - 2};
    };
    QImage frame = Frame();
    CPoint p = inside(0);
    EXPECT_LT(qGray(frame.pixel(p.x, p.y)), 100) << "the arrow as opened";

    // A frame around the grid of lines selects them.
    ASSERT_TRUE(Command(kIdEditSelect));
    Drag(-1050, -500, 1050, 520);
    ASSERT_GE(Drawing()->GetSelectedCount(), 300);
    const CPoint from = At(-900, -390), to = At(-900, -290);
    // The view's handlers are called directly so that the button stays down while the frame is
    // read. Drag would release it and end the state under test.
    View()->OnLButtonDown(MK_LBUTTON, from);
    // Eight equal steps in integer pixels; the last one, k = 8, lands exactly on the target, so
    // the offset used for the moved arrow is exact.
    for (int k = 1; k <= 8; ++k)
        View()->OnMouseMove(MK_LBUTTON, CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8});
    ASSERT_TRUE(View()->IsFastDragging());
    View()->viewport()->repaint();
    QApplication::processEvents();
    frame = View()->PresentedFrame().copy();
    p = inside(0);
    const CPoint moved{p.x + to.x - from.x, p.y + to.y - from.y};
    EXPECT_LT(qGray(frame.pixel(moved.x, moved.y)), 100) << "the arrow moves with the drag";
    EXPECT_GT(qGray(frame.pixel(p.x, p.y)), 180) << "and is gone from where it was";
    View()->OnLButtonUp(0, to);
    frame = Frame();
    // The drag went from y = -390 to -290, so the dropped arrow is looked for 100 units higher.
    p = inside(100);
    EXPECT_LT(qGray(frame.pixel(p.x, p.y)), 100) << "the arrow after the drop";
}

TEST_F(CCadAppConnectorsTest, APinAddedToABlockIsAPortThatConnectorsFollow) {
    InstallDialogAnswerFinder();
    AddRectangle(-200, -20, -100, 20, true);
    AddLine(-100, 0, -60, 0);
    // Groups the box and its lead line, so the block is figure 0, the other box figure 1 and the
    // later connector figure 2.
    CFigure* block = Drawing()->GroupFiguresFrom(0, "R1");
    ASSERT_NE(block, nullptr);
    CFigure* other = AddRectangle(150, -50, 250, 50, true);
    Drawing()->SelectFigures({other}, nullptr);
    EXPECT_FALSE(Command(kIdDrawAddPin)) << "only a block takes pins";
    Deselect();
    EXPECT_FALSE(Command(kIdDrawAddPin));

    // Cancelled: no pin, no entry.
    Drawing()->SelectFigures({block}, nullptr);
    ASSERT_TRUE(Command(kIdDrawAddPin));
    const std::size_t entries = Drawing()->m_undoNames.size();
    // The answer is queued before the click, because the dialog opens during the click and holds
    // it until answered.
    McpAnswerDialog({{kAddPinName, "-"}}, kControlCancel);
    Click(-60, 0);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    EXPECT_EQ(Drawing()->m_undoNames.size(), entries);

    Drawing()->SelectFigures({block}, nullptr);
    ASSERT_TRUE(Command(kIdDrawAddPin));
    McpAnswerDialog({{kAddPinName, "+"}}, kControlOk);
    Click(-60, 0);
    ASSERT_TRUE(McpPendingDialogAnswer().answered);
    Deselect();
    // Far outside the drawing, so that a block without a port named "pin +" fails the checks
    // below.
    CVector pin(1e9, 1e9, 0);
    for (float t : block->GetPortParameters())
        if (block->GetPortName(t) == "pin +") pin = block->GetPortPoint(t);
    EXPECT_NEAR(pin.x, -60, 3);
    EXPECT_NEAR(pin.y, 0, 3);

    ASSERT_TRUE(Connect(kIdDrawStraightConnector, -62, 2, 150, 0));
    ASSERT_EQ(Count(), 3);
    // Compared with the pin's own point, not (-60, 0), since the click that placed it may be a few
    // units off.
    ExpectPoints(2, {pin, {150, 0, 0}}, "from the pin");
    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 3);
    DragShape(-150, 20, 0, -100);
    ExpectPoints(2, {{pin.x, pin.y - 100, 0}, {150, 0, 0}}, "after opening and moving the block");
}

TEST_F(CCadAppConnectorsTest, OnePortClickedTwiceOrPointsThatAreNoNumbersMakeNothingHalfDone) {
    AddBoxesAB();
    ASSERT_TRUE(Command(kIdDrawStraightConnector));
    // Handed straight to the drawing, as a mouse click cannot produce such a point.
    Drawing()->OnConnectorClick(CVector(std::nan(""), 0, 0), 0);
    EXPECT_FALSE(Drawing()->m_connectorStarted);
    Click(-150, 0);
    Click(-151, 1);
    // (-151, 1) snaps to the port the first click took, so both ends would be the same point. The
    // attempt is dropped as a whole, first end included.
    EXPECT_EQ(Count(), 2) << "a connector from a port to itself";
    EXPECT_FALSE(Drawing()->m_connectorStarted);
    // A shape deleted between the two clicks leaves the first end free.
    Click(-150, 0);
    Drawing()->SelectFigures({Figure(0)}, nullptr);
    Drawing()->DeleteSelection(nullptr);
    Click(150, 0);
    ASSERT_EQ(Count(), 2);
    // With A gone B is figure 0 and the connector figure 1. Only its end at B is attached.
    EXPECT_EQ(Attachments(1), 1);
}

} // namespace
