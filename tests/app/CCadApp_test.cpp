/*
 * Starts the application inside the test process and drives it through command line arguments, the
 * command registry, key presses and the view's mouse handlers. Dialogs are scripted: answers,
 * openName, saveName and saveKind hold the replies, and boxes collects the messages shown. A
 * typical test writes a file with SavedDrawing(), calls InitInstance() on a new CCadApp, runs a
 * command and then reads the document, the window title, the disk or the presented frame.
 * InitInstance() has to come first, as the frame, view and document are reached through the
 * started application.
 */
#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "platform/file_io.h"
#include "support/dxf_check.h"
#include "support/failing_write_calls.h"
#include "support/outside_tools.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <filesystem>

namespace {
class CCadAppTest : public ShellFixture {};

// Writes a native drawing with the given number of lines and returns its full path; 0 gives an
// empty drawing that can still be opened. Line i runs from (i, 0) to (i + 10, 20), so no two
// coincide. A failed save is reported with EXPECT, because ASSERT can't be used in a function that
// returns a value.
std::string SavedDrawing(const TempFolder& folder, const std::string& name, int lines) {
    CCadDoc doc;
    for (int i = 0; i < lines; ++i)
        doc.Drawing()->AddFigure(new CLine(CVector(i, 0, 0), CVector(i + 10, 20, 0)));
    std::string error, path = folder.File(name);
    EXPECT_TRUE(doc.Save(3, path, error)) << error;
    return path;
}
} // namespace

// A relative name is joined to the given folder and tidied, so ../d/plan.ovd from /home/u becomes
// /home/d/plan.ovd. A switch counts in any letter case, after - or /. As the last argument it
// drops a file named before it, while /RegServer followed by /x is taken as a path.
TEST(ParseStartupCommandTest, FileMadeFullAndSwitchesOnlyAsTheWholeLastArgument) {
    struct Case {
        std::vector<std::string> args;
        bool endNow;
        const char* file;
    } cases[] = {
        {{}, false, ""},
        {{"plan.ovd"}, false, "/home/u/plan.ovd"},
        {{"../d/plan.ovd"}, false, "/home/d/plan.ovd"},
        {{"/abs/plan.ovd"}, false, "/abs/plan.ovd"},
        {{"-RegServer"}, true, ""},
        {{"-regserver"}, true, ""},
        {{"/UNREGSERVER"}, true, ""},
        {{"plan.ovd", "/unregServer"}, true, ""},
        {{"/RegServer", "/x"}, false, "/RegServer"},
        {{"/tmp/RegServer"}, false, "/tmp/RegServer"},
        {{"-RegServerX"}, false, ""},
    };
    for (const Case& c : cases) {
        StartupCommand command = ParseStartupCommand(c.args, "/home/u");
        EXPECT_EQ(command.endNow, c.endNow) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(command.file, c.file) << (c.args.empty() ? "" : c.args.back());
    }
}

TEST(StartupFileKindTest, TheLowerCasedExtensionChoosesTheReader) {
    EXPECT_EQ(StartupFileKindOf("/a/b.SVG"), StartupFileKind::Svg);
    EXPECT_EQ(StartupFileKindOf("/a/b.svg"), StartupFileKind::Svg);
    EXPECT_EQ(StartupFileKindOf("/a/b.Dxf"), StartupFileKind::Dxf);
    EXPECT_EQ(StartupFileKindOf("/a/b.ovd"), StartupFileKind::Native);
    // The file b has no extension of its own; the one on its folder doesn't count.
    EXPECT_EQ(StartupFileKindOf("/a.svg/b"), StartupFileKind::Native);
}

TEST_F(CCadAppTest, SwitchEndsWithoutAWindow) {
    CCadApp app;
    // False means the program is to end now, with no frame made and no message shown.
    EXPECT_FALSE(app.InitInstance({"/RegServer"}));
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CCadAppTest, NoFileGivesAnUntitledDrawingAndAnInitialisedView) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.View()->IsInitialised());
    EXPECT_EQ(CurrentView(), app.View());
    EXPECT_TRUE(app.Document()->PathName().empty());
    EXPECT_EQ(app.Document()->Drawing()->GetFigureCount(), 0);
    EXPECT_FALSE(app.Document()->IsModified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CCadAppTest, CommandLineDrawingIsOpenedAndSavedAsTheNativeKind) {
    std::string path = SavedDrawing(folder, "lines.ovd", 3);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({path}));
    EXPECT_EQ(app.Document()->Drawing()->GetFigureCount(), 3);
    EXPECT_EQ(app.Document()->PathName(), path);
    EXPECT_EQ(RecentFiles().at(0), path);
    // The document knows its path and kind from the opening, so Save writes at once and asks
    // nothing.
    ASSERT_TRUE(app.Document()->OnFileSave());
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_EQ(app.Document()->SaveKind(), 3);
}

// None of the three files exists. The extensions lead to different readers, and each failure must
// give exactly one message while the application still starts.
TEST_F(CCadAppTest, UnreadableOrForeignCommandLineFilesGiveAMessageThenAnUntitledDrawing) {
    for (const char* name : {"missing.ovd", "picture.SVG", "plan.dxf"}) {
        boxes.clear();
        CCadApp app;
        ASSERT_TRUE(app.InitInstance({folder.File(name)}));
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_TRUE(app.Document()->PathName().empty());
        EXPECT_FALSE(std::filesystem::exists(folder.File(name)));
    }
}

TEST_F(CCadAppTest, RecentFilesKeepFourNewestFirstWithoutRepeats) {
    // After /d the list is d, c, b, a. The second /b moves to the front instead of being added,
    // giving b, d, c, a, and /e then pushes out a, the oldest.
    for (const char* f : {"/a", "/b", "/c", "/d", "/b", "/e"})
        AddRecentFile(f);
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"/e", "/b", "/d", "/c"}));
}

TEST_F(CCadAppTest, CloseOfAModifiedDrawingAsksAndCancelKeepsTheWindow) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->show();
    app.Document()->SetModifiedFlag();
    answers = {kAnswerCancel};
    app.Document()->OnFileExit();
    QApplication::processEvents();
    EXPECT_TRUE(app.MainFrame()->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    // No closes without saving, so the second attempt ends with the window gone.
    answers = {kAnswerNo};
    app.Document()->OnFileExit();
    QApplication::processEvents();
    EXPECT_FALSE(app.MainFrame()->isVisible());
}

TEST_F(CCadAppTest, DroppedFileOpensAsFileOpenDoes) {
    std::string path = SavedDrawing(folder, "drop.ovd", 2);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(app.OpenDroppedFile(path));
    EXPECT_EQ(app.Document()->Drawing()->GetFigureCount(), 2);
    EXPECT_EQ(app.Document()->PathName(), path);
}

TEST_F(CCadAppTest, TheReviewDrawingOfTheTestDataOpens) {
    // CTest runs the tests in tests/, where the data folder is; the variable
    // names it for runs from elsewhere.
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    for (const char* name : {"/drawings/figures.ovd", "/drawings/surfaces.ovd"}) {
        CCadApp app;
        ASSERT_TRUE(app.InitInstance({data + name}));
        // The text after << is evaluated only when the check fails, and then boxes has an entry;
        // at(0) on an empty list would throw.
        EXPECT_TRUE(boxes.empty()) << boxes.at(0);
        EXPECT_GT(app.Document()->Drawing()->GetFigureCount(), 0) << name;
    }
}

// Dark pixels of the view's last presented frame after a whole repaint.
int DarkPixelsShown(CCadApp& app) {
    // Some callers ignore the count and want just this step: the whole view is marked and
    // repainted at once, so PresentedFrame() is up to date afterwards.
    app.View()->InvalidateAll();
    app.View()->viewport()->repaint();
    QApplication::processEvents();
    const QImage& frame = app.View()->PresentedFrame();
    int dark = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

TEST_F(CCadAppTest, TheLastPresentedFrameShowsAnOpenedLine) {
    // The empty drawing gives the number of dark pixels that are there anyway. The line is then
    // judged by the increase, with 5 pixels to spare, at the same window size.
    std::string none = SavedDrawing(folder, "none.ovd", 0);
    std::string line = SavedDrawing(folder, "line.ovd", 1);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({none}));
    app.MainFrame()->resize(800, 600);
    app.MainFrame()->show();
    int empty = DarkPixelsShown(app);
    ASSERT_FALSE(app.View()->PresentedFrame().isNull());
    ASSERT_TRUE(app.OpenDroppedFile(line));
    EXPECT_GT(DarkPixelsShown(app), empty + 5);
}

TEST_F(CCadAppTest, TheTitleBarNamesTheDocument) {
    const std::string path = SavedDrawing(folder, "plan.ovd", 2);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    QMainWindow* frame = app.MainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - OrvoCAD"));
    // openName and saveName answer the file dialogs. The title shows the last part of the path,
    // without its folder.
    openName = path;
    EXPECT_TRUE(Commands().Run(kIdFileOpen));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("plan.ovd - OrvoCAD"));
    saveName = folder.File("copy.ovd");
    EXPECT_TRUE(Commands().Run(kIdFileSaveAs));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("copy.ovd - OrvoCAD"));
    EXPECT_TRUE(Commands().Run(kIdFileNew));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - OrvoCAD"));
}

TEST_F(CCadAppTest, TheApplicationsCommandsRunThroughTheRegistry) {
    std::string path = SavedDrawing(folder, "recent.ovd", 3);
    AddRecentFile(path);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Only the entries the recent list holds are enabled; the first opens.
    EXPECT_TRUE(CommandEnabled(kIdFileMruFirst));
    // The ids run on from kIdFileMruFirst, so with one recent file the next id has nothing to
    // open.
    EXPECT_FALSE(CommandEnabled(kIdFileMruFirst + 1));
    EXPECT_TRUE(Commands().Run(kIdFileMruFirst));
    EXPECT_EQ(app.Document()->PathName(), path);
    EXPECT_EQ(app.Document()->Drawing()->GetFigureCount(), 3);
    // New goes through the document.
    EXPECT_TRUE(Commands().Run(kIdFileNew));
    EXPECT_EQ(app.Document()->Drawing()->GetFigureCount(), 0);
    for (unsigned id : {kIdFileOpen, kIdAppAbout, kIdTipOfTheDay, kIdFileSave})
        EXPECT_TRUE(CommandEnabled(id)) << id;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CCadAppTest, TheCircleAndArcToolsAreEnabledAndMarkedInTheFrameAndDrawACircle) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->resize(1000, 700);
    app.MainFrame()->show();
    QApplication::processEvents();
    const unsigned tools[] = {kIdDrawCircle, kIdDrawCircle2Points, kIdDrawCircle3Points, kIdDrawEllipse,
                              kIdDrawArcFromCenter, kIdDrawArc2Points, kIdDrawArc3Points,
                              kIdDrawArcStartCenterEnd};
    for (unsigned id : tools) {
        ASSERT_TRUE(Commands().Run(id)) << id;
        // Carries the commands' state over to the QAction objects. The checks below read those, so
        // the pass has to follow each change of tool.
        app.MainFrame()->UpdatePass();
        for (unsigned other : tools) {
            EXPECT_TRUE(app.MainFrame()->Actions().Action(other)->isEnabled()) << other;
            EXPECT_EQ(app.MainFrame()->Actions().Action(other)->isChecked(), other == id) << id << " " << other;
        }
    }
    // The Circle tool's drag through the view's handlers, then one undo step takes it away.
    ASSERT_TRUE(Commands().Run(kIdDrawCircle));
    CCadView* view = app.View();
    const CPoint centre{view->viewport()->width() / 2, view->viewport()->height() / 2};
    // The button goes down at the centre, five moves of 10 pixels follow, and it is released 50
    // pixels to the right, with flags 0 since no button is held any more.
    view->OnLButtonDown(MK_LBUTTON, centre);
    for (int k = 1; k <= 5; ++k)
        view->OnMouseMove(MK_LBUTTON, CPoint{centre.x + 10 * k, centre.y});
    view->OnLButtonUp(0, CPoint{centre.x + 50, centre.y});
    CDraw* drawing = app.Document()->Drawing();
    ASSERT_EQ(drawing->GetFigureCount(), 1);
    EXPECT_EQ(drawing->GetFigure(0)->GetClassName(), "CCercle");
    EXPECT_EQ(drawing->m_undoNames.back(), "create circle");
    // A single Undo has to remove the circle, so the moves of the drag mustn't leave steps of
    // their own.
    drawing->Undo();
    EXPECT_EQ(drawing->GetFigureCount(), 0);
}

// File > Save As with the DXF entry: the export reaches the disk through the
// view's bridge and the checker reads it; the document keeps its file, and
// failures keep what was there.
TEST_F(CCadAppTest, SaveAsDxfExportsThroughTheViewAndKeepsTheDocumentsFile) {
    std::string path = SavedDrawing(folder, "plan.ovd", 2);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({path}));
    app.MainFrame()->show();
    QApplication::processEvents();
    const QString title = app.MainFrame()->windowTitle();
    // Given without an extension; the export adds .dxf itself.
    saveName = folder.File("plan");
    saveKind = kSaveDxf;
    boxes.clear();
    ASSERT_TRUE(Commands().Run(kIdFileSaveAs));
    const std::string dxf = folder.File("plan.dxf");
    EXPECT_EQ(boxes, std::vector<std::string>{"Exported to " + dxf});
    ASSERT_TRUE(std::filesystem::exists(dxf));
    EXPECT_EQ(app.Document()->PathName(), path);
    EXPECT_EQ(app.Document()->SaveKind(), 3);
    EXPECT_EQ(app.MainFrame()->windowTitle(), title);
    // The outside checker may not be installed, and the test then goes on without it. Otherwise
    // the two lines must appear as two entities.
    if (DxfCheckerAvailable()) {
        const DxfCheck check = RunDxfCheck(dxf);
        ASSERT_TRUE(check.ran) << check.output;
        EXPECT_TRUE(check.result["errors"].toArray().isEmpty()) << check.output;
        EXPECT_EQ(check.result["entities"].toArray().size(), 2) << check.output;
    }

    std::vector<std::uint8_t> old;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(dxf, old, error));
    // Makes the drawing differ from the file already exported; without this, equal bytes after the
    // failed export would prove nothing.
    app.Document()->Drawing()->AddFigure(new CLine(CVector(50, 0, 0), CVector(60, 20, 0)));
    // Makes the second write call fail. The command still returns true, and the failure shows in
    // the message box.
    ActiveWriteCalls() = CallsFailingAt(2);
    boxes.clear();
    EXPECT_TRUE(Commands().Run(kIdFileSaveAs));
    // Restored before the next ASSERT, which could leave the test early with the failing calls
    // still in place.
    ResetAtomicWriteCalls();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, so the text after the file name is left open.
    EXPECT_EQ(boxes[0].rfind("cannot write " + dxf, 0), 0u) << boxes[0];
    std::vector<std::uint8_t> now;
    ASSERT_TRUE(ReadWholeFile(dxf, now, error));
    EXPECT_EQ(now, old);

    saveName = folder.File("missing/plan");
    boxes.clear();
    EXPECT_TRUE(Commands().Run(kIdFileSaveAs));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("cannot write " + folder.File("missing/plan.dxf"), 0), 0u) << boxes[0];
    EXPECT_EQ(app.Document()->PathName(), path);
}

// File > Save As with the SVG and the PDF entries: the files are written and
// read by their outside checkers; the document keeps its file; a missing
// folder is reported.
TEST_F(CCadAppTest, SaveAsSvgAndPdfExportTheDrawing) {
    std::string path = SavedDrawing(folder, "plan.ovd", 2);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({path}));
    app.MainFrame()->show();
    QApplication::processEvents();
    // One row for each export kind. The checker gets the listed arguments followed by the exported
    // file; rsvg-convert turns the SVG into plan.png, while qpdf just checks the PDF.
    const struct {
        int kind;
        const char* extension;
        QString checker;
        QStringList arguments;
    } cases[] = {
        {kSaveSvg, ".svg", "rsvg-convert", {"-o", QString::fromStdString(folder.File("plan.png"))}},
        {kSavePdf, ".pdf", "qpdf", {"--check"}},
    };
    for (const auto& c : cases) {
        saveName = folder.File("plan");
        saveKind = c.kind;
        boxes.clear();
        ASSERT_TRUE(Commands().Run(kIdFileSaveAs));
        const std::string file = folder.File(std::string("plan") + c.extension);
        EXPECT_EQ(boxes, std::vector<std::string>{"Exported to " + file});
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(app.Document()->PathName(), path);
        EXPECT_EQ(app.Document()->SaveKind(), 3);
        if (ToolAvailable(c.checker)) {
            const ToolRun run = RunTool(c.checker, QStringList(c.arguments) << QString::fromStdString(file));
            EXPECT_TRUE(run.ran && run.status == 0) << run.output;
        }

        // saveKind is still the row's, so the missing folder is tried with both kinds.
        saveName = folder.File("missing/plan");
        boxes.clear();
        EXPECT_TRUE(Commands().Run(kIdFileSaveAs));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("cannot write " + folder.File(std::string("missing/plan") + c.extension), 0), 0u)
            << boxes[0];
    }
}

namespace {
// Whether the presented frame has a dark pixel within two pixels of the point.
bool DarkNear(const QImage& frame, CPoint p) {
    // Searches a 5 by 5 square, which allows for rounding. Pixels outside the frame are skipped,
    // so a point at the edge can be asked for too.
    for (int y = p.y - 2; y <= p.y + 2; ++y)
        for (int x = p.x - 2; x <= p.x + 2; ++x)
            if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height() && qGray(frame.pixel(x, y)) < 128)
                return true;
    return false;
}
} // namespace

TEST_F(CCadAppTest, ArrowKeysNudgeAndCtrlZTakesTheNudgeBackWithTheFigureItPulled) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->resize(800, 600);
    app.MainFrame()->show();
    QApplication::processEvents();
    CDraw* drawing = app.Document()->Drawing();
    CFigure* a = drawing->AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(10, 0, 0)));
    CFigure* b = drawing->AddOwnedFigure(std::make_unique<CLine>(CVector(10, 0, 0), CVector(10, 20, 0)));
    // Ties a's end to b's start, both at (10, 0), so moving a has to pull b along.
    ASSERT_TRUE(a->AddPointConstraint({a, 1}, {b, 0}));
    // With an empty history, Ctrl+Z can take back the nudge but not the adding of the lines. The
    // flag cleared next shows in the same way that the nudge sets it.
    drawing->ClearUndoHistory();
    app.Document()->SetModifiedFlag(false);
    const CVector bStart = b->GetMeshVertexPosition(0);

    drawing->m_selection = {a};
    app.View()->setFocus();
    QTest::keyClick(app.View(), Qt::Key_Right);
    QApplication::processEvents(); // the idle update pass enables Undo
    // One key press moves the line by 10 units: a's start goes from 0 to 10, and b's start from 10
    // to 20.
    EXPECT_NEAR(a->GetMeshVertexPosition(0).x, 10, 1e-9);
    EXPECT_NEAR(b->GetMeshVertexPosition(0).x, bStart.x + 10, 1e-6);
    EXPECT_TRUE(app.Document()->IsModified());

    // The undo must bring back both lines, though b was never selected.
    QTest::keyClick(app.View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(a->GetMeshVertexPosition(0).x, 0, 1e-9);
    EXPECT_NEAR(b->GetMeshVertexPosition(0).x, bStart.x, 1e-6);

    // The drawing changed since it was saved: closing asks first.
    answers = {kAnswerCancel};
    app.MainFrame()->close();
    QApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppTest, APolylineBrokenByTwoClicksShowsAsTwoPieces) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->resize(800, 600);
    app.MainFrame()->show();
    QApplication::processEvents();
    CCadView* view = app.View();
    CDraw* drawing = app.Document()->Drawing();
    // A horizontal polyline across the window, away from the axis marks.
    const int w = view->viewport()->width(), h = view->viewport()->height(), y = h / 3;
    const CVector left = view->ClientToWorld(CPoint{w / 10, y});
    const CVector right = view->ClientToWorld(CPoint{w * 9 / 10, y});
    CFigure* line = drawing->AddOwnedFigure(std::make_unique<CLine>(
        std::vector<CVector>{CVector(left.x, left.y, 0), CVector((left.x + right.x) / 2, left.y, 0),
                             CVector(right.x, left.y, 0)}));
    const CPoint middle{w * 37 / 100, y};
    drawing->m_dirty = true;
    DarkPixelsShown(app);
    // Without this check a point that was never dark would pass for a gap later.
    ASSERT_TRUE(DarkNear(view->PresentedFrame(), middle));

    drawing->m_selection = {line};
    // The first point finishes nothing and gives false. The second completes the break, takes out
    // the stretch between the two and gives true.
    EXPECT_FALSE(drawing->BreakCurve(view->ClientToWorld(CPoint{w * 3 / 10, y})));
    EXPECT_TRUE(drawing->BreakCurve(view->ClientToWorld(CPoint{w * 45 / 100, y})));
    EXPECT_EQ(drawing->GetFigureCount(), 2);
    DarkPixelsShown(app);
    const QImage& frame = view->PresentedFrame();
    EXPECT_FALSE(DarkNear(frame, middle));
    EXPECT_TRUE(DarkNear(frame, CPoint{w * 2 / 10, y}));
    EXPECT_TRUE(DarkNear(frame, CPoint{w * 7 / 10, y}));
    app.Document()->SetModifiedFlag(false);
}

// Never the program's working folder: the folder of the last file opened,
// saved or imported, kept in the profile for the next start, else home.
TEST_F(CCadAppTest, FileDialogsStartInTheFolderOfTheLastFileElseHome) {
    std::filesystem::create_directories(folder.File("plans"));
    std::filesystem::create_directories(folder.File("copies"));
    const std::string path = SavedDrawing(folder, "plans/plan.ovd", 1);
    std::vector<std::string> started;
    // Records the folder each dialog starts in and answers with openName; an empty openName acts
    // as Cancel.
    SetOpenFileAnswerer([&](const OpenFileRequest& request, std::string& chosen) {
        started.push_back(request.folder);
        chosen = openName;
        return !openName.empty();
    });
    const char* home = std::getenv("HOME");
    {
        // Destroyed at the end of the block, so the second application can learn the folder just
        // from what was stored.
        CCadApp app;
        ASSERT_TRUE(app.InitInstance({}));
        openName = path;
        ASSERT_TRUE(Commands().Run(kIdFileOpen));
        saveName = folder.File("copies/copy.ovd");
        ASSERT_TRUE(Commands().Run(kIdFileSaveAs));
        EXPECT_EQ(lastRequest.folder, folder.File("plans"));
        // The dialogs from here on are cancelled; they are opened to see their start folder.
        openName.clear();
        ASSERT_TRUE(Commands().Run(kIdFileOpen));
    }
    // After a restart.
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_TRUE(Commands().Run(kIdFileOpen));
    // The three starts are home with no file used yet, copies after Save As, and copies again
    // after the restart.
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0], home != nullptr ? home : "");
    EXPECT_EQ(started[1], folder.File("copies"));
    EXPECT_EQ(started[2], folder.File("copies"));
}
