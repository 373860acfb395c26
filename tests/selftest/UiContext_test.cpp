/*
 * Drives the ctx helper against a running app and judges it by three things: the mouse events that
 * reach the viewport, the figures left in the drawing and the text gathered in ctx.failure. The
 * fixture starts the app, binds ctx to it and hangs a MouseLog on the viewport, so a gesture can
 * be read back event by event. Failure messages are appended one after the other and compared as
 * whole strings, so a test clears ctx.failure before a step that must be judged alone. Dialog
 * answers are armed before the command that opens the dialog, and the pending answer is inspected
 * afterwards.
 */
#include "selftest/UiContext.h"

#include "app/CommandResources.h"
#include "app/dialog_answer_widgets.h"
#include "selftest/ui_case_app.h"
#include "figures/lines/CLine.h"
#include "platform/dialog_answer.h"
#include "selftest/UiGuards.h"
#include "ui/classic/CLayerD.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
// The mouse events the view's viewport receives, at client points.
struct MouseLog : QObject {
    // One event as received. The rounded position serves comparisons by pixel, the exact one
    // comparisons of fractional steps.
    struct Event {
        QEvent::Type type;
        QPoint at;
        // True while the left button is down during the event. Qt leaves the released button out
        // of buttons(), so a left release is logged with false.
        bool held;
        QPointF exact;
    };
    std::vector<Event> events;
    // Only watches: returning false lets the event go on to the view, which must still handle it
    // for selecting and drawing to work.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
            e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            events.push_back(
                {e->type(), m->position().toPoint(), bool(m->buttons() & Qt::LeftButton), m->position()});
        }
        return false;
    }
    int count(QEvent::Type type) const {
        int n = 0;
        for (const Event& e : events)
            n += e.type == type ? 1 : 0;
        return n;
    }
};

// A running app with ctx bound to it and a log of the mouse events that ctx causes.
class UiContextTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
        BindContext();
        // Comes last because the viewport exists only once the app has started; events from the
        // startup itself stay out of the log.
        View()->viewport()->installEventFilter(&mouse);
    }
    // The armed answer and the run guards live outside the fixture, so both are put back here,
    // before the app goes, or they would carry over into the next test.
    void TearDown() override {
        McpDisarmDialogAnswer();
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    CFigure* AddRectangle(double x0, double y0, double x1, double y1, bool filled) {
        return ctx.add(new CRectangle(MakeVector(x0, y0), MakeVector(x1, y1)), filled);
    }
    // The drawing x whose client pixel lies dx pixels right of the origin's.
    double XAtPixels(int dx) {
        // Walks right in steps of 0.01 until the client x has moved by dx pixels, so the result
        // lies at most about one step past the pixel's edge. The bound of 1000 ends the loop when
        // the view's scale never gets that far.
        const int origin = ctx.toClient(0, 0).x;
        double x = 0;
        while (ctx.toClient(x, 0).x < origin + dx && x < 1000)
            x += 0.01;
        return x;
    }
    MouseLog mouse;
};

// A drag must send fractional positions, not whole pixels, or short drags would lose their even
// steps.
TEST_F(UiContextTest, ADragGoesInEighthsBetweenTheExactClientPositionsOfItsEnds) {
    // Seven pixels and a fraction: the steps fall between pixels.
    const double x = XAtPixels(7) + 0.4;
    // p and q are the two ends in client coordinates with their fractions kept, the reference for
    // the checks below.
    const CPointF p = ctx.toClientF(0, 0), q = ctx.toClientF(x, 0);
    ctx.drag(0, 0, x, 0);
    std::vector<double> held;
    // Takes moves with the button down only, so a move made before the press does not count as a
    // step.
    for (const MouseLog::Event& e : mouse.events)
        if (e.type == QEvent::MouseMove && e.held) held.push_back(e.exact.x() - p.x);
    ASSERT_EQ(held.size(), 8u);
    // Step k lies k/8 of the way along. With a span of 7.6 pixels step 1 is at 0.95 and step 8 at
    // 7.6; positions rounded to pixels would miss the tolerance of 1e-9.
    for (int k = 1; k <= 8; ++k)
        EXPECT_NEAR(held[k - 1], (q.x - p.x) * k / 8, 1e-9) << k;
    // Keeps the loop above from passing on a collapsed span, where the wanted offsets would all be
    // zero.
    EXPECT_GT(q.x - p.x, 6);
    ASSERT_EQ(mouse.count(QEvent::MouseButtonPress), 1);
    ASSERT_EQ(mouse.count(QEvent::MouseButtonRelease), 1);
    for (const MouseLog::Event& e : mouse.events) {
        if (e.type == QEvent::MouseButtonPress) EXPECT_NEAR(e.exact.x(), p.x, 1e-9);
        if (e.type == QEvent::MouseButtonRelease) EXPECT_NEAR(e.exact.x(), q.x, 1e-9);
    }
    // The exact position is the drawing point's: the view maps it back there.
    const CVector back = View()->ClientToWorldF(q);
    EXPECT_NEAR(back.x, x, 1e-6);
    EXPECT_NEAR(back.y, 0, 1e-6);
}

// A path of one point still gives a full click: one event ahead of the press, then press and
// release on the same pixel. The progress count must not move.
TEST_F(UiContextTest, ADragPathOfOnePointPressesAndReleasesThereUnlogged) {
    const int logged = ProgressCount();
    ctx.dragPath({MakeVector(20, 10)});
    ASSERT_EQ(mouse.events.size(), 3u);
    EXPECT_EQ(mouse.events[1].type, QEvent::MouseButtonPress);
    EXPECT_EQ(mouse.events[2].type, QEvent::MouseButtonRelease);
    EXPECT_EQ(mouse.events[2].at, mouse.events[1].at);
    EXPECT_EQ(ProgressCount(), logged);
    // An empty path sends nothing, so the log stays at the three events from before.
    ctx.dragPath({});
    EXPECT_EQ(mouse.events.size(), 3u);
}

// The third argument of clickSelect is the number of figures that must be selected after the
// click. A miss is tried once more before the failure is written.
TEST_F(UiContextTest, ClickSelectTriesOnceMoreThenNamesTheDrawing) {
    // Counts presses on this one pixel, so presses that land elsewhere do not disturb the count.
    const auto pressesAt = [&](CPoint p) {
        int n = 0;
        for (const MouseLog::Event& e : mouse.events)
            n += e.type == QEvent::MouseButtonPress && e.at == QPoint(p.x, p.y);
        return n;
    };
    const CPoint spot = ctx.toClient(0, 0);
    // Nothing is selected on an empty drawing, which is what is wanted, so a single press is
    // enough.
    EXPECT_TRUE(ctx.clickSelect(0, 0, 0));
    EXPECT_EQ(pressesAt(spot), 1);
    // One selected figure cannot be had here: the first try and the retry add two presses to the
    // earlier one, which makes 3.
    EXPECT_FALSE(ctx.clickSelect(0, 0, 1));
    EXPECT_EQ(pressesAt(spot), 3);
    EXPECT_EQ(ctx.failure, "click at (0,0) selected 0, want 1 (drawing: empty); ");

    AddRectangle(-150, -100, 150, 100, true);
    ctx.failure.clear();
    // The point (150,0) is the middle of the rectangle's right side. The empty failure text shows
    // that a successful click writes nothing.
    EXPECT_TRUE(ctx.clickSelect(150, 0, 1));
    EXPECT_EQ(ctx.failure, "");
}

// expectNodes looks in both directions: a wanted point without a node fails, and so does a node
// that no wanted point covers. Order and repeats do not matter.
TEST_F(UiContextTest, NodesCompareBothWaysAsSets) {
    AddRectangle(-150, -100, 150, 100, false);
    const CVector a = MakeVector(-150, -100), b = MakeVector(150, -100), c = MakeVector(150, 100),
                  d = MakeVector(-150, 100);
    struct Row {
        std::vector<CVector> want;
        bool pass;
        std::string failure;
    };
    // Repeating a passes, as the points are compared as sets. (-148,99) stands in for d, since it
    // is 2 off in x and 1 in y against a tolerance of 3. Leaving d out reports the surplus node;
    // adding (0,0) reports the node that is lacking.
    const Row rows[] = {
        {{a, b, c, d}, true, ""},
        {{a, b, c, d, a}, true, ""},
        {{a, b, c, MakeVector(-148, 99)}, true, ""}, // within the tolerance
        {{a, b, c}, false, "corners: figure 0 has a node at (-150,100), not expected; "},
        {{a, b, c, d, MakeVector(0, 0)}, false, "corners: figure 0 has no node at (0,0); "},
    };
    for (const Row& row : rows) {
        ctx.failure.clear();
        EXPECT_EQ(ctx.expectNodes(0, row.want, "corners", 3), row.pass);
        EXPECT_EQ(ctx.failure, row.failure);
    }
    ctx.failure.clear();
    // The drawing holds only figure 0, so index 1 must end in a message and not in a read past the
    // end.
    EXPECT_FALSE(ctx.expectNodes(1, {a}, "corners", 3));
    EXPECT_FALSE(ctx.expectBox(1, Box{}, "box", 3));
    EXPECT_EQ(ctx.failure, "corners: no figure 1; box: no figure 1; ");
    // The search is one-way: two of the four corners are enough to find the figure, unlike in
    // expectNodes.
    EXPECT_EQ(ctx.findFigureWithNodes({a, c}, 3), 0);
    // Half a unit off is no match at tolerance 0, and -1 stands for "none found".
    EXPECT_EQ(ctx.findFigureWithNodes({MakeVector(-150.5, -100)}, 0), -1);
    // An empty list asks for nothing, so the first figure fits.
    EXPECT_EQ(ctx.findFigureWithNodes({}, 0), 0);
    EXPECT_EQ(ctx.findFigureWithNodes({a}, 0), 0) << "exact coordinates at tolerance 0";
}

// With no figure to try, even the empty list, which any figure would satisfy, gives -1.
TEST_F(UiContextTest, NoFigureHasTheNodesOfAnEmptyDrawing) {
    EXPECT_EQ(ctx.findFigureWithNodes({}, 3), -1);
    EXPECT_EQ(ctx.findFigureWithNodes({MakeVector(0, 0)}, 3), -1);
}

// expectTransformed maps the earlier points with the given function, then compares either the
// nodes or, when the flag is true, the box around the mapped points.
TEST_F(UiContextTest, ExpectTransformedJudgesNodesBothWaysOrTheMappedBox) {
    const std::vector<CVector> before = {MakeVector(-150, -100), MakeVector(150, -100), MakeVector(150, 100)};
    Box box;
    for (const CVector& p : before)
        box.add(p);
    // The figure with its last node moved by hand.
    auto* line = new CLine(std::vector<CVector>{before[0], before[1], MakeVector(150, 130)});
    line->Refresh();
    ctx.add(line, false);
    const auto same = [](const CVector& p) { return p; };
    // The identity map still wants (150,100), but that node now lies at (150,130). Just the
    // lacking node is reported, although the moved one is unexpected too.
    ctx.expectTransformed(0, before, box, same, false, "moved by hand");
    EXPECT_EQ(ctx.failure, "moved by hand: figure 0 has no node at (150,100); ");
    ctx.failure.clear();
    // Every mapped node is there, but the moved one was not expected.
    const auto ontoSecond = [](const CVector& p) { return p.y > 0 ? MakeVector(150, -100) : p; };
    // The map puts the third point onto (150,-100), so the wanted set shrinks to two points. Both
    // are present, which leaves (150,130) as the surplus node.
    ctx.expectTransformed(0, before, box, ontoSecond, false, "two nodes");
    EXPECT_EQ(ctx.failure, "two nodes: figure 0 has a node at (150,130), not expected; ");
    ctx.failure.clear();
    // By the box: within 4 of the mapped corners' box.
    const auto grown = [](double d) {
        // Shifts only points above y = 0, so the box's top moves and its bottom stays.
        return [d](const CVector& p) { return MakeVector(p.x, p.y > 0 ? p.y + d : p.y); };
    };
    // The top is mapped to 100 + 33 = 133, which is 3 from the real 130 and passes. With 25 it is
    // 125, which is 5 away and fails.
    ctx.expectTransformed(0, before, box, grown(33), true, "box");
    EXPECT_EQ(ctx.failure, "");
    ctx.expectTransformed(0, before, box, grown(25), true, "box");
    // Searched for, not compared whole, so text after the wanted box does not matter.
    EXPECT_NE(ctx.failure.find("box: figure 0 at (-150,-100)-(150,130), want (-150,-100)-(150,125)"), std::string::npos)
        << ctx.failure;
}

TEST_F(UiContextTest, DescribeNamesEachFigureWithItsBoxAndNodes) {
    EXPECT_EQ(ctx.describe(), "empty");
    CFigure* box = AddRectangle(-150, -100, 150, 100, false);
    ctx.addLine(0, 0, 100, 0);
    // The rectangle's node count is taken from the figure itself, so the test does not fix how
    // many nodes a rectangle has.
    EXPECT_EQ(ctx.describe(), "CRectangle (-150,-100)-(150,100) " + std::to_string(NodeCount(box)) +
                                  " nodes; CLine (0,0)-(100,0) 2 nodes");
    ctx.failure.clear();
    // The line is flat and the wanted box is 10 high, which is beyond the tolerance of 3. The
    // message then carries the whole drawing's description.
    EXPECT_FALSE(ctx.expectBox(1, Box{0, 0, 100, 10}, "line", 3));
    EXPECT_EQ(ctx.failure,
              "line: figure 1 at (0,0)-(100,0), want (0,0)-(100,10) (drawing: " + ctx.describe() + "); ");
}

// reset also drops added layers, leaving the one row "Normal".
TEST_F(UiContextTest, ResetEmptiesTheDrawingUnlessTheDeselectingClickSelects) {
    ASSERT_TRUE(ctx.addLayer("Roof"));
    ctx.addLine(0, 0, 100, 0);
    ctx.reset();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(ctx.layerRows(), (std::vector<std::string>{"Normal"}));

    // A line under the deselecting click stays, selected, and so does the rest.
    const CVector corner = View()->ClientToWorld(CPoint(15, View()->viewport()->height() - 15));
    // The line runs 50 units to either side of the point 15 pixels in from the viewport's left and
    // bottom edges, so the click there hits it.
    ctx.addLine(corner.x - 50, corner.y, corner.x + 50, corner.y);
    ctx.addLine(0, 0, 100, 0);
    ctx.reset();
    EXPECT_EQ(Count(), 2);
    // The undo history is emptied even though the two figures stayed.
    EXPECT_EQ(Drawing()->UndoEntryCount(), 0u);
}

// A command that cannot be given returns false and adds its label to the failure text, so a wrong
// step shows up by name.
TEST_F(UiContextTest, CommandsGoOnlyWhenEnabledAndRightClickOnesOnlyFromTheirMenu) {
    EXPECT_FALSE(ctx.command(kIdShapeUnion, "Shape > Union"));
    EXPECT_FALSE(ctx.popupCommand(kIdDrawArc3Points, "Arc 3 point"));
    EXPECT_FALSE(ctx.commandWithDialog(kIdShapeUnion, "Union", {{kAddLayerName, "x"}}));
    EXPECT_EQ(ctx.failure,
              "Shape > Union is disabled; Arc 3 point is not on the right-click menu; Union is disabled; ");

    ctx.failure.clear();
    ctx.addLine(0, 0, 100, 0);
    // The line must be selected first, since Delete is expected on the right-click menu of a
    // selected figure.
    ASSERT_TRUE(ctx.clickSelect(50, 0, 1));
    EXPECT_TRUE(ctx.popupCommand(kIdEditDelete, "Delete"));
    EXPECT_EQ(Count(), 0);
    // A command that opens no dialog.
    EXPECT_FALSE(ctx.commandWithDialog(kIdEditSelect, "Select", {{kAddLayerName, "x"}}));
    EXPECT_EQ(ctx.failure, "Select: dialog not answered; ");
}

// The control named last in ArmDialogAnswer is read before the fields are filled in, so a test can
// see what the dialog showed when it opened.
TEST_F(UiContextTest, TheAnswerReadsTheDialogBackBeforeTyping) {
    SetFigureName(ctx.addLine(-200, 0, 200, 0), "wall");
    ASSERT_TRUE(ctx.clickSelect(-100, 0, 1));
    ArmDialogAnswer({{kPropertiesName, "door"}}, kControlOk, kPropertiesName);
    ASSERT_TRUE(ctx.command(kIdProperties, "Properties"));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    // The old name, although the same answer typed the new one into that same control.
    EXPECT_EQ(McpPendingDialogAnswer().readBackText, "wall");
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "door");

    PropertiesAnswer answer;
    answer.setName = true;
    answer.name = "gate";
    ASSERT_TRUE(ctx.properties(answer));
    // The name read is the one the previous dialog stored, which shows that its change reached the
    // figure.
    EXPECT_EQ(LastPropertiesAnswer().nameRead, "door");
    EXPECT_TRUE(LastPropertiesAnswer().listBefore.empty());
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "gate");
}

// One armed answer serves one dialog. A dialog that lacks the answer's control must be passed
// over, even when it was shown first.
TEST_F(UiContextTest, OfTwoMatchingDialogsOneIsAnsweredAndOneWithoutTheKeyControlNone) {
    QDialog first, second, other;
    for (QDialog* d : {&other, &first, &second}) {
        auto* edit = new QLineEdit("old", d);
        // The control's id, written in decimal as the object name, is what the answer finds the
        // field by.
        edit->setObjectName(QString::number(d == &other ? kPropertiesName : kAddLayerName));
        d->show();
    }
    ArmDialogAnswer({{kAddLayerName, "Roof"}}, kControlOk, 0);
    // The tick is called directly, so the test need not wait for a timer; the events it queues are
    // handled next.
    McpAnswerDialogTick();
    QApplication::processEvents();
    const auto text = [](QDialog& d) { return d.findChild<QLineEdit*>()->text().toStdString(); };
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    // Which of the two is answered is left open. The sum of the two comparisons must be 1, so
    // answering both or neither fails.
    EXPECT_EQ((text(first) == "Roof") + (text(second) == "Roof"), 1);
    EXPECT_EQ((text(first) == "old") + (text(second) == "old"), 1);
    EXPECT_EQ(text(other), "old");
}

TEST_F(UiContextTest, LayerRowsAreSelectedByTheirExactName) {
    ASSERT_TRUE(ctx.addLayer("Roof"));
    const std::vector<std::string> rows = ctx.layerRows();
    ASSERT_EQ(rows.size(), 2u);
    // Differs from the row in case alone and must not select it; the message lists the rows there
    // are.
    EXPECT_FALSE(ctx.selectLayerRow("roof"));
    EXPECT_EQ(ctx.failure, "no layer row 'roof' (rows: " + rows[0] + ", " + rows[1] + "); ");
    EXPECT_TRUE(ctx.selectLayerRow("Roof"));
    // The row's place is looked up, so the test does not depend on how the layer bar orders its
    // rows.
    const int roof = rows[0] == "Roof" ? 0 : 1;
    EXPECT_EQ(ctx.frame->LayerBar()->SelectedRow(), roof);
    EXPECT_EQ(JoinList({}), "");
}

TEST_F(UiContextTest, TheScreenScansReadWhatTheViewPresents) {
    AddRectangle(-50, -50, 50, 50, true);
    struct Row {
        double x, y;
        bool ink, notWhite;
    };
    // On the square's right side there is ink, inside it only the fill, which is not white but no
    // ink either, and at (200,200) blank paper.
    const Row rows[] = {{50, 0, true, true}, {0, 0, false, true}, {200, 200, false, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(ctx.inkOnScreen(row.x, row.y), row.ink) << row.x << "," << row.y;
        EXPECT_EQ(ctx.notWhiteOnScreen(row.x, row.y), row.notWhite) << row.x << "," << row.y;
    }
    ctx.hover(0, 0);
    EXPECT_EQ(mouse.events.back().type, QEvent::MouseMove);
    // A hover moves the pointer without a button, otherwise the view would take it for a drag.
    EXPECT_FALSE(mouse.events.back().held);

    // The render picture goes into a "render" folder beside the file named by ctx.picture, so this
    // path has to be set first.
    ctx.picture = folder.File("ui_cmd_key_gdi.png");
    ctx.saveRenderPicture("case_done.png", Box{-60, -60, 60, 60}, true);
    EXPECT_TRUE(std::ifstream(folder.File("render/case_done.png")).good());
}

TEST_F(UiContextTest, TheMenuBarIsReadWithoutAmpersands) {
    const std::vector<MenuItemData>* menu = ctx.mainMenu();
    ASSERT_NE(menu, nullptr);
    const MenuItemData& popup = menu->front();
    const MenuItemData* entry = nullptr;
    // Takes the first command whose label contains an ampersand, as a label without one could not
    // show that ampersands are dropped.
    for (const MenuItemData& item : popup.items)
        if (!entry && item.id != 0 && item.label.find('&') != std::string::npos) entry = &item;
    ASSERT_NE(entry, nullptr);
    std::string top = popup.label, label = entry->label;
    std::erase(top, '&');
    std::erase(label, '&');
    EXPECT_TRUE(ctx.menuHasItem(top.c_str(), label.c_str(), int(entry->id)));
    // The id, the menu's name and the entry's label must all fit exactly. One changed at a time, a
    // neighbouring id, the popup's raw label or a trailing space, gives no match.
    EXPECT_FALSE(ctx.menuHasItem(top.c_str(), label.c_str(), int(entry->id) + 1));
    EXPECT_FALSE(ctx.menuHasItem(popup.label.c_str(), label.c_str(), int(entry->id)));
    EXPECT_FALSE(ctx.menuHasItem(top.c_str(), (label + " ").c_str(), int(entry->id)));
}

TEST_F(UiContextTest, SaveAndOpenReadsTheDrawingBackWithoutHistory) {
    SetFigureName(ctx.addLine(-200, 0, 0, 0), "wall");
    SetFigureName(ctx.addLine(50, 0, 150, 100), "door");
    // The argument is where reading starts; 0 takes the whole file. Names and the order of the
    // figures survive the round trip.
    EXPECT_TRUE(ctx.saveAndOpen(0));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "wall");
    EXPECT_EQ(Figure(1)->GetNameRecord().name, "door");
    EXPECT_EQ(Drawing()->UndoEntryCount(), 0u);
    EXPECT_TRUE(ctx.saveAndOpen(1 << 20)); // nothing left to read
    // The call returned true and yet read no figure, so its result alone does not tell that a
    // drawing came back.
    EXPECT_EQ(Count(), 0);
}
} // namespace
