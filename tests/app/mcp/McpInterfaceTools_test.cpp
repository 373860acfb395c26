// The MCP tools that work the interface, called as an agent calls them:
// through the running program's frame on the user-interface thread. Menu
// commands reach the program's own handlers, their dialogs are answered by
// the dialog answerer, and the steps are played into the view's mouse
// handlers.

#include "app/mcp/McpInterfaceTools.h"

#include "app/CommandResources.h"
#include "app/dialog_answer_widgets.h"
#include "app/mcp/McpObjectTools.h"
#include "app/mcp/mcp_app.h"
#include "drawing/display/DrawDisplay.h"
#include "figures/base/CFigure.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "platform/ui_timer.h"
#include "scripting/McpMenuCommands.h"
#include "scripting/McpServer.h"
#include "scripting/McpToolCall.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMenuBar>

#include <cmath>

namespace {

using Answer = McpAnswer;

class McpInterfaceToolsTest : public McpAppFixture {
protected:
    CFigure* Line(std::vector<CVector> points) { return Drawing()->CreatePolyline(points); }
    std::string IdOf(int i) {
        // Figures made straight through the drawing may not have an id yet, so ids are handed out
        // before one is read.
        EnsureFigureIds(*Drawing());
        return Figure(i)->GetId();
    }
};

// The calls a step text makes on the view's handlers.
struct RecordedMouse : McpMouseSink {
    struct Call {
        char kind;
        unsigned flags;
        CPoint p;
    };
    std::vector<Call> calls;
    void Move(unsigned flags, CPoint p) override { calls.push_back({'m', flags, p}); }
    void Down(unsigned flags, CPoint p) override { calls.push_back({'d', flags, p}); }
    void Up(unsigned flags, CPoint p) override { calls.push_back({'u', flags, p}); }
    // Joins the kinds into one word, so a click followed by a move reads "mdmum": move there,
    // press, move while held, release, move on.
    std::string Kinds() const {
        std::string kinds;
        for (const Call& call : calls) kinds += call.kind;
        return kinds;
    }
    int HeldMoves() const {
        int moves = 0;
        for (const Call& call : calls) moves += call.kind == 'm' && call.flags == MK_LBUTTON;
        return moves;
    }
};

} // namespace

// ---- Steps -------------------------------------------------------------------------------

TEST_F(McpInterfaceToolsTest, StepsReachTheHandlersInOrderWithTheButtonHeld) {
    // Millimetres per pixel at the view's zoom: a drag 12 pixels long.
    const CPoint o = McpDrawingToClient(View(), 0, 0);
    const CPoint e = McpDrawingToClient(View(), 100, 0);
    // If 100 mm span 50 pixels this is 2 mm per pixel, and 12 * perPixel below is a drag of 24 mm.
    // The lengths are given in pixels because the number of held moves of a stroke depends on
    // them, whatever the zoom.
    const double perPixel = 100.0 / std::abs(e.x - o.x);
    struct Case {
        std::string steps;
        std::string kinds;
        int heldMoves;
    };
    // Blank pieces between semicolons are skipped, and a line break separates steps as well. A
    // drag plays six held moves. A stroke plays more the longer it is: one for 5 pixels, ten for
    // 63, and a second leg of 5 pixels (63 to 68) adds one, so a short leg still gets its own
    // move.
    const Case cases[] = {
        {"click 10 20; ;  ;move 30 40", "mdmum", 1},
        {"click 1 2\nmove 3 4", "mdmum", 1},
        {Format("drag 0 0 %g 0", 12 * perPixel), "mdmmmmmmu", 6},
        {Format("stroke 0 0 %g 0", 5 * perPixel), "mdmu", 1},
        {Format("stroke 0 0 %g 0", 63 * perPixel), "md" + std::string(10, 'm') + "u", 10},
        {Format("stroke 0 0 %g 0 %g 0", 63 * perPixel, 68 * perPixel), "md" + std::string(11, 'm') + "u", 11},
    };
    for (const Case& c : cases) {
        RecordedMouse mouse;
        std::string error;
        EXPECT_TRUE(McpRunSteps(View(), c.steps, error, &mouse, false)) << c.steps << ": " << error;
        EXPECT_EQ(mouse.Kinds(), c.kinds) << c.steps;
        EXPECT_EQ(mouse.HeldMoves(), c.heldMoves) << c.steps;
        ASSERT_FALSE(mouse.calls.empty());
        // A release must carry no button flag. When the text ends with a move the expression
        // yields 0 and the check passes by itself.
        EXPECT_EQ(mouse.calls.back().kind == 'u' ? mouse.calls.back().flags : 0u, 0u) << "the button is up";
    }
    // A drag ends exactly at its end point, and a click presses where it moved.
    RecordedMouse mouse;
    std::string error;
    ASSERT_TRUE(McpRunSteps(View(), "drag 0 0 10 5; click 10 5", error, &mouse, false));
    const CPoint end = McpDrawingToClient(View(), 10, 5);
    // A drag makes nine calls: move, press, six held moves (2 to 7) and the release (8). So 7 and
    // 8 are its last two, and the click's calls start at 9.
    EXPECT_EQ(mouse.calls[7].p, end);
    EXPECT_EQ(mouse.calls[8].p, end);
    for (std::size_t i = 9; i < mouse.calls.size(); ++i) EXPECT_EQ(mouse.calls[i].p, end);
}

TEST_F(McpInterfaceToolsTest, BadStepsStopThePlayAndSnappingComesBack) {
    struct Case {
        const char* steps;
        const char* error;
        std::size_t callsBefore;
    };
    // Steps are played as they are read, so those before the bad one have already reached the
    // handlers: four calls for a click, one for a move. The message quotes the piece as it was
    // cut, with the blank after the semicolon. Step words are matched by case, a stroke needs
    // whole pairs, and a number as large as 1e12 is refused like a missing one.
    const Case cases[] = {
        {"click 1 2; click 10", "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...': "
                                " click 10",
         4},
        {"Click 10 20", "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...': Click 10 20",
         0},
        {"stroke 0 0 10", "stroke takes x y pairs, two points at least: stroke 0 0 10", 0},
        {"move 1 2; click 1e12 0",
         "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...':  click 1e12 0", 1},
    };
    // Both states are tried, since a play that simply switched snapping on at its end would pass
    // with true alone.
    for (bool snap : {true, false}) {
        CDraw::SetSnapEnabled(snap);
        for (const Case& c : cases) {
            RecordedMouse mouse;
            std::string error;
            EXPECT_FALSE(McpRunSteps(View(), c.steps, error, &mouse, false)) << c.steps;
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(mouse.calls.size(), c.callsBefore) << c.steps;
            EXPECT_EQ(CDraw::IsSnapEnabled(), snap);
        }
    }
    CDraw::SetSnapEnabled(false);
}

TEST_F(McpInterfaceToolsTest, PumpWaitsItsTimeAndAQuitEndsIt) {
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    const double start = MonotonicMilliseconds();
    McpPumpMessages(30);
    EXPECT_GE(MonotonicMilliseconds() - start, 30.0);
    EXPECT_TRUE(ran) << "posted work ran in the pump";

    // The quit is kept from the application afterwards: a quitting
    // application leaves every later modal loop at once.
    struct SwallowQuit : QObject {
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
    } swallow;
    qApp->installEventFilter(&swallow);
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    const double quitStart = MonotonicMilliseconds();
    // The pump is given 20 s and must be back within 10, which leaves a slow machine plenty of
    // room and still tells an ended pump from one that ran its time out.
    McpPumpMessages(20000);
    EXPECT_LT(MonotonicMilliseconds() - quitStart, 10000.0) << "the quit ended the pump";
}

// ---- run_menu_command ---------------------------------------------------------------------

TEST_F(McpInterfaceToolsTest, MenuCommandRefusalsChangeNothing) {
    Line({CVector(0, 0, 0), CVector(100, 0, 0)});
    const std::string id = IdOf(0);
    const McpMenuCommand* fillet = FindMcpMenuCommand("fillet");
    ASSERT_NE(fillet, nullptr);
    const std::string filletDescription = fillet->description;
    struct Case {
        std::string arguments;
        std::string answer;
    };
    // The rows cover the command's name, its ids, whether it is available, its value and its
    // steps. An empty id list is refused as well, without the colon and names. One line is no
    // suitable selection for union. 1000000 is whole and yet refused with the same words as 2.5,
    // and so is 1e300 given as text.
    const Case cases[] = {
        {R"({"command":"Select_All"})", "Unknown command 'Select_All'. Commands: " + McpMenuCommandList()},
        {R"({"command":"union","ids":["zz"]})", "None of these ids exist: zz"},
        {R"({"command":"union","ids":[]})", "None of these ids exist"},
        {R"({"command":"union","ids":[")" + id + R"("]})",
         "union is not available now (it needs a suitable selection: select the objects first)."},
        {R"({"command":"fillet"})", "fillet needs a value: " + filletDescription},
        {R"({"command":"fillet","value":2.5,"ids":[")" + id + R"("]})",
         "fillet needs a whole number: " + filletDescription},
        {R"({"command":"fillet","value":1000000})", "fillet needs a whole number: " + filletDescription},
        {R"({"command":"fillet","value":"1e300"})", "fillet needs a whole number: " + filletDescription},
        {R"({"command":"copy","steps":"tap 1 2"})",
         "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...': tap 1 2"},
    };
    for (const Case& c : cases) {
        // A row may leave its ids selected, so each one starts from an empty selection.
        Drawing()->ClearSelection();
        const Answer answer = Call("run_menu_command", c.arguments);
        EXPECT_TRUE(answer.error) << c.arguments;
        EXPECT_EQ(answer.text, c.answer) << c.arguments;
        EXPECT_EQ(Count(), 1);
        // The row with 2.5 also names an id; a count of 0 shows that the value was checked before
        // the ids were selected.
        if (c.answer.find("whole number") != std::string::npos)
            EXPECT_EQ(Drawing()->GetSelectedCount(), 0) << "refused before selecting";
        // An answer left armed would be given to the next dialog that opens.
        EXPECT_FALSE(McpAnswerDialogArmed()) << c.arguments;
    }
}

TEST_F(McpInterfaceToolsTest, FilletValueAnswersItsDialogAndTheClicksMakeTheCorner) {
    Line({CVector(-200, 0, 0), CVector(0, 0, 0)});
    Line({CVector(0, 0, 0), CVector(0, 200, 0)});
    Frame();
    // The value is text here and still counts as a whole number. The two clicks are in drawing
    // units and hit the middle of each line, which tells the fillet tool what to join.
    const Answer answer =
        Call("run_menu_command", R"({"command":"fillet","value":"30","steps":"click -100 0; click 0 100"})");
    ASSERT_FALSE(answer.error) << answer.text;
    EXPECT_EQ(CDraw::FilletRadius(), 30) << answer.text << "the dialog took the value as text";
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_FALSE(McpAnswerDialogArmed()) << "disarmed with the call";
    EXPECT_EQ(answer.text.find("(its dialog was not answered)"), std::string::npos) << answer.text;
    ASSERT_EQ(Count(), 3) << answer.text;
    EXPECT_EQ(answer.text, Format("done: fillet (2 object(s) before, 3 now, %d selected); new ids: %s",
                                  Drawing()->GetSelectedCount(), IdOf(2).c_str()));
    EXPECT_EQ(Figure(2)->GetClassName(), "CCercle");
    EXPECT_EQ(View()->GetTool(), ViewTool::Select) << "the Select tool after the steps";
    // One Undo takes the whole call back.
    ASSERT_FALSE(Call("undo").error);
    EXPECT_EQ(Count(), 2);
}

TEST_F(McpInterfaceToolsTest, CopyKeepsTheToolAndPasteLeavesSelectWithTheNewIds) {
    Line({CVector(0, 0, 0), CVector(100, 0, 0)});
    Line({CVector(0, 50, 0), CVector(100, 50, 0)});
    Line({CVector(0, -50, 0), CVector(100, -50, 0)});
    // A drawing tool is chosen first, so that keeping it after copy and leaving it after paste can
    // be told apart.
    ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
    const ViewTool lineTool = View()->GetTool();
    ASSERT_NE(lineTool, ViewTool::Select);
    const Answer copied =
        Call("run_menu_command", R"({"command":"copy","ids":[")" + IdOf(0) + R"(",")" + IdOf(1) + R"("]})");
    ASSERT_FALSE(copied.error) << copied.text;
    // Three lines, two of them copied: the count of selected objects follows the ids, and with
    // nothing new the answer has no list of new ids.
    EXPECT_EQ(copied.text, "done: copy (3 object(s) before, 3 now, 2 selected)");
    EXPECT_EQ(View()->GetTool(), lineTool) << "no steps, no Select";

    const Answer pasted = Call("run_menu_command", R"({"command":"paste","steps":"click 50 150"})");
    ASSERT_FALSE(pasted.error) << pasted.text;
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(pasted.text.substr(0, 38), "done: paste (3 object(s) before, 5 now") << pasted.text;
    EXPECT_EQ(pasted.text.substr(pasted.text.find("; new ids:")), "; new ids: " + IdOf(3) + " " + IdOf(4));
    EXPECT_TRUE(Commands().Update(kIdEditSelect).radio || View()->GetTool() == ViewTool::Select);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
}

TEST_F(McpInterfaceToolsTest, EveryAgentCommandIsOnAMenu) {
    const CommandResources& resources = ProgramResources();
    for (int row = 0; row < McpMenuCommandCount(); ++row) {
        const unsigned id = unsigned(McpMenuCommandId(row));
        // Actions in the running menu bar carry the command id as their object name. A command
        // passes when it is found there, in the main menu's resource or in the select tool's menu,
        // so a new row without a menu item fails by name.
        const bool live = !app.MainFrame()->menuBar()->findChildren<QAction*>(QString::number(id)).isEmpty();
        EXPECT_TRUE(live || resources.FindMenuItem(kMenuMain, id) ||
                    resources.FindMenuItem(kMenuSelectTool, id))
            << McpMenuCommandName(row) << " " << id;
    }
}

// ---- add_dimension ------------------------------------------------------------------------

TEST_F(McpInterfaceToolsTest, DimensionsAreDrawnByTheDimensionTools) {
    // The same three points serve all kinds, and "Angle" with a capital is accepted as a kind.
    for (const char* kind : {"horizontal", "aligned", "Angle"}) {
        const int before = Count();
        const Answer answer =
            Call("add_dimension", Format(R"({"kind":"%s","from":[0,0],"to":[100,0],"at":[50,-20]})", kind));
        ASSERT_FALSE(answer.error) << kind << ": " << answer.text;
        ASSERT_EQ(Count(), before + 1) << kind << ": " << answer.text;
        EXPECT_EQ(FigureTypeName(Figure(Count() - 1)), "dimension") << kind;
        EXPECT_NE(answer.text.find("; new ids: " + IdOf(Count() - 1)), std::string::npos) << answer.text;
    }
    // A point needs two numbers in an array: [5] is too short, and an object with x and y is
    // refused. The wording depends on the kind, with a general text when none is given. The
    // command and steps members in the second row must not turn the call into a menu command.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"kind":"angle","from":[0,0],"to":[5]})",
         "angle: from = a point on the first line, to = a point on the second, at = a point inside the angle"},
        {R"({"from":{"x":5,"y":6},"to":[1,1],"at":[2,2],"command":"copy","steps":"click 0 0"})",
         "Give from [x,y], to [x,y] and at [x,y] (where the dimension line or label goes)."},
    };
    for (const auto& [arguments, text] : refused) {
        const Answer answer = Call("add_dimension", arguments);
        EXPECT_TRUE(answer.error);
        EXPECT_EQ(answer.text, text);
    }
}

// ---- extrude, set_view, zoom_to_fit ------------------------------------------------------

TEST_F(McpInterfaceToolsTest, ExtrudeRoundsItsHeightAndSkipsMissingIds) {
    EXPECT_EQ(Call("extrude").text, "Nothing to extrude (no ids, nothing selected)");
    EXPECT_EQ(Call("extrude", R"({"ids":["nope"]})").text, "Nothing to extrude (no ids, nothing selected)");
    struct Case {
        const char* height;
        double want;
    };
    // The height is put into the JSON as it stands, so 99.4 arrives as a number and gives a
    // surface 99 high.
    for (const Case& c : {Case{"2500", 2500}, Case{"99.4", 99}}) {
        CFigure* square = Drawing()->CreatePolyline(
            {CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 100, 0), CVector(0, 100, 0), CVector(0, 0, 0)});
        ASSERT_NE(square, nullptr);
        const int before = Count();
        const std::string id = IdOf(before - 1);
        const Answer answer = Call("extrude", Format(R"({"ids":["%s","missing"],"height":%s})", id.c_str(), c.height));
        ASSERT_FALSE(answer.error) << answer.text;
        EXPECT_EQ(answer.text, "1 surface(s) made") << c.height;
        ASSERT_EQ(Count(), before + 1);
        // The height is read back as the span of z over the vertices; the start values lie far
        // outside, so the first vertex replaces both.
        double low = 1e9, high = -1e9;
        for (const CVector& v : Figure(Count() - 1)->GetVertexPositions()) {
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
        EXPECT_NEAR(high - low, c.want, 1e-3) << c.height;
    }
    // Nothing that can be extruded: none made, no error.
    {
        auto dc = View()->GetPreparedDC();
        ASSERT_NE(Drawing()->CreateText(dc.get(), CVector(0, 0, 0), "Hi", 10, "", 0, 7), nullptr);
    }
    const Answer none = Call("extrude", Format(R"({"ids":["%s"]})", IdOf(Count() - 1).c_str()));
    EXPECT_FALSE(none.error);
}

TEST_F(McpInterfaceToolsTest, SetViewTurnsShadesAndShowsTheAxes) {
    const int start = View()->ViewPreset();
    struct Case {
        const char* arguments;
        const char* answer;
        bool error;
    };
    Drawing()->m_showAxes = true;
    EXPECT_EQ(Call("set_view", R"({"axes":false})").text, "done");
    EXPECT_FALSE(Drawing()->m_showAxes);
    EXPECT_EQ(View()->ViewPreset(), start) << "the direction stays";

    // The rows act on one view in turn. Names are matched by case, so TOP is unknown, and a call
    // with no members at all is refused as a view without a name, although axes or shading alone
    // are enough.
    const Case cases[] = {
        {R"({"view":"TOP"})", "Unknown view: TOP", true},
        {"{}", "Unknown view: ", true},
        {R"({"view":"top"})", "done", false},
        {R"({"shading":"shaded","view":"se"})", "done", false},
        {R"({"shading":"wire"})", "done", false},
        {R"({"view":"front","axes":true})", "done", false},
        {R"({"view":"perspective"})", "done", false},
    };
    int presetAfterTop = -1;
    for (const Case& c : cases) {
        const Answer answer = Call("set_view", c.arguments);
        EXPECT_EQ(answer.text, c.answer) << c.arguments;
        EXPECT_EQ(answer.error, c.error) << c.arguments;
        // Kept for the row after it, which must turn away from this preset; the top row therefore
        // has to come before the south-east one.
        if (std::string(c.arguments) == R"({"view":"top"})") presetAfterTop = View()->ViewPreset();
        if (std::string(c.arguments) == R"({"shading":"shaded","view":"se"})") {
            EXPECT_TRUE(ShadedRender());
            EXPECT_NE(View()->ViewPreset(), presetAfterTop) << "turned to the south-east";
        }
        if (std::string(c.arguments) == R"({"shading":"wire"})") EXPECT_FALSE(ShadedRender());
    }
    EXPECT_TRUE(Drawing()->m_showAxes);
}

TEST_F(McpInterfaceToolsTest, ZoomToFitBringsTheWholeDrawingIntoView) {
    Line({CVector(5000, 5000, 0), CVector(9000, 7000, 0)});
    EXPECT_FALSE(InkNear(Frame(), CVector(7000, 6000, 0))) << "out of view at first";
    EXPECT_EQ(Call("zoom_to_fit").text, "done");
    const QImage fitted = Frame();
    for (const CVector& p : {CVector(5000, 5000, 0), CVector(7000, 6000, 0), CVector(9000, 7000, 0)}) {
        const CPoint at = McpDrawingToClient(View(), p.x, p.y);
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x < fitted.width() && at.y < fitted.height());
    }
    EXPECT_TRUE(InkNear(fitted, CVector(7000, 6000, 0)));
}

TEST_F(McpInterfaceToolsTest, UndoAfterZoomToFitBringsTheCameraBackAndThenTheEdits) {
    Line({CVector(0, 0, 0), CVector(100, 50, 0)});
    Line({CVector(5000, 5000, 0), CVector(9000, 7000, 0)});
    // The pixel of one fixed drawing point stands for the camera: it is the same again when zoom
    // and position are.
    const CPoint before = McpDrawingToClient(View(), 50, 25);
    ASSERT_EQ(Call("zoom_to_fit").text, "done");
    // Without a real change of camera the equal pixels after the undo would prove nothing.
    ASSERT_NE(McpDrawingToClient(View(), 50, 25).x, before.x);
    const int figures = Drawing()->GetFigureCount();
    EXPECT_EQ(Call("undo").text, "done");
    const CPoint after = McpDrawingToClient(View(), 50, 25);
    EXPECT_EQ(after.x, before.x) << "the camera as it was";
    EXPECT_EQ(after.y, before.y);
    EXPECT_FALSE(InkNear(Frame(), CVector(7000, 6000, 0))) << "out of view again";
    EXPECT_EQ(Drawing()->GetFigureCount(), figures) << "the figures stay";
    EXPECT_EQ(Call("undo").text, "done");
    EXPECT_EQ(Drawing()->GetFigureCount(), figures - 1) << "the next undo takes back the last line";
}

// ---- set_page -----------------------------------------------------------------------------

TEST_F(McpInterfaceToolsTest, SetPageStoresPaperOrientationScaleAndShow) {
    const std::string unchanged = std::string("page: 210 x 297 mm paper, automatic, scale 1 : 1, ") +
                                  (Drawing()->m_pageSetup.showPage ? "shown" : "hidden");
    app.Document()->SetModifiedFlag(false);
    EXPECT_EQ(Call("set_page").text, "changed: nothing; " + unchanged);
    // Even a call that changes nothing marks the document as modified; a refused one, further
    // down, does not.
    EXPECT_TRUE(app.Document()->IsModified());

    struct Case {
        const char* arguments;
        const char* answer;
    };
    // The rows build on each other, since what is not given is kept. A new paper also sets its own
    // orientation: A3 turns to portrait, the business card to landscape. The 1 in "show" is not a
    // truth value, so that row changes nothing. The last row shows the page again without asking
    // for it: storing a value without "show" switches the page on. The x around the business
    // card's text is needed because its )" would otherwise end the raw string.
    const Case cases[] = {
        {R"({"paper":"a3"})", "changed: paper ; page: 297 x 420 mm paper, portrait, scale 1 : 1, shown"},
        {R"({"paper":"A4","orientation":"auto"})",
         "changed: paper orientation ; page: 210 x 297 mm paper, automatic, scale 1 : 1, shown"},
        {R"x({"paper":"Business card (EU)"})x",
         "changed: paper ; page: 55 x 85 mm paper, landscape, scale 1 : 1, shown"},
        {R"({"scale":"1 : 50","show":false})",
         "changed: scale ; page: 55 x 85 mm paper, landscape, scale 1 : 50, hidden"},
        {R"({"show":1})", "changed: nothing; page: 55 x 85 mm paper, landscape, scale 1 : 50, hidden"},
        {R"({"orientation":"portrait","scale":"2:1"})",
         "changed: orientation scale ; page: 55 x 85 mm paper, portrait, scale 2 : 1, shown"},
    };
    for (const Case& c : cases) {
        const Answer answer = Call("set_page", c.arguments);
        EXPECT_FALSE(answer.error) << c.arguments;
        EXPECT_EQ(answer.text, c.answer) << c.arguments;
    }
    EXPECT_FALSE(Drawing()->m_pageSetup.fitToPage);

    // Refusals store nothing, the paper given with a bad scale included.
    const PrintSettings kept = Drawing()->m_pageSetup;
    app.Document()->SetModifiedFlag(false);
    for (const char* arguments : {R"({"paper":"A3","orientation":"landscape","scale":"1/50"})",
                                  R"({"scale":"0:50"})", R"({"scale":"-1:2"})", R"({"paper":"A4 "})"}) {
        const Answer answer = Call("set_page", arguments);
        EXPECT_TRUE(answer.error) << arguments;
        EXPECT_TRUE(Drawing()->m_pageSetup == kept) << arguments;
        EXPECT_FALSE(app.Document()->IsModified()) << arguments;
    }
    const Answer unknown = Call("set_page", R"({"paper":"A4 "})");
    // 30 characters reach just past A3, so papers can be added later in the list. The blank after
    // A4 is part of the name and makes it unknown.
    EXPECT_EQ(unknown.text.substr(0, 30), "Unknown paper. Papers: A4, A3,");
    EXPECT_EQ(Call("set_page", R"({"scale":"1/50"})").text, "scale is 'paper : drawing', e.g. '1:50'");
}

// ---- get_picture --------------------------------------------------------------------------

TEST(McpPictureSizeTest, LongerSideAtMost1280NeverEnlarged) {
    // Rows are width, height and the wanted size. 1920 x 1000 shrinks by 1280/1920, and 666.67
    // rounds to 667. A side is at least 1: 5000 x 1 would give 0.256, and an empty view gives 1 x
    // 1.
    const int cases[][4] = {{1920, 1000, 1280, 667}, {800, 600, 800, 600}, {900, 1600, 720, 1280},
                            {0, 0, 1, 1},           {0, 500, 1, 500},    {5000, 1, 1280, 1}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        McpPictureSize(c[0], c[1], w, h);
        EXPECT_EQ(w, c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(h, c[3]) << c[0] << "x" << c[1];
    }
}

TEST_F(McpInterfaceToolsTest, PictureIsTheRedrawnPresentedFrameAsRgbPng) {
    Drawing()->CreateRectangle(CVector(-100, -50, 0), CVector(100, 50, 0));
    const Answer answer = Call("get_picture");
    ASSERT_FALSE(answer.error);
    const JsonValue& content = *answer.result.Find("content");
    ASSERT_EQ(content.items.size(), 1u);
    const JsonValue& item = content.items[0];
    ASSERT_EQ(item.members.size(), 3u);
    EXPECT_EQ(item.members[0].first, "type");
    EXPECT_EQ(item.GetString("type", ""), "image");
    EXPECT_EQ(item.members[2].first, "mimeType");
    EXPECT_EQ(item.GetString("mimeType", ""), "image/png");
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(item.GetString("data", "")));
    // A PNG starts with an 8-byte signature and the 25-byte header chunk, 33 in all; the bytes at
    // 24 and 25 are the bit depth and the colour type.
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(png.mid(1, 3), QByteArray("PNG"));
    EXPECT_EQ(int(static_cast<unsigned char>(png[24])), 8) << "8 bits a channel";
    EXPECT_EQ(int(static_cast<unsigned char>(png[25])), 2) << "RGB, no alpha";
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    const QImage frame = View()->PresentedFrame();
    int w = 0, h = 0;
    McpPictureSize(frame.width(), frame.height(), w, h);
    ASSERT_EQ(decoded.size(), QSize(w, h));
    // Scaled here the way the tool has to do it, because the comparison below is exact to the
    // pixel; another filter in the tool would fail it whenever the frame is shrunk.
    const QImage want = frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB888), want);
    EXPECT_TRUE(InkNear(frame, CVector(-100, 0, 0))) << "the rectangle is in the picture";
    const std::string data = item.GetString("data", "");
    EXPECT_EQ(data.size() % 4, 0u);
    EXPECT_EQ(data.find_first_of("\r\n"), std::string::npos);
}

// ---- Agent cases ------------------------------------------------------------------------

TEST_F(McpInterfaceToolsTest, StrokesFromAddStrokeAndTheCalligraphicPen) {
    // Points are a flat list of x and y, here three. The first stroke has one width and a nib
    // angle, the second a width for each point, and the pen command draws through the mouse steps.
    // Each of the three adds one figure.
    const Answer nib = Call("add_stroke", R"({"points":[-150,0,0,60,150,0],"width":20,"angle":30,"color":"#000000"})");
    ASSERT_FALSE(nib.error) << nib.text;
    ASSERT_EQ(Count(), 1);
    const Answer swash = Call("add_stroke", R"({"points":[-150,-80,0,-60,150,-80],"widths":[1,12,1]})");
    ASSERT_FALSE(swash.error) << swash.text;
    ASSERT_EQ(Count(), 2);
    const Answer pen =
        Call("run_menu_command", R"({"command":"calligraphic_pen","steps":"stroke -100 100 0 120 100 100"})");
    ASSERT_FALSE(pen.error) << pen.text;
    EXPECT_EQ(Count(), 3) << pen.text;
}
