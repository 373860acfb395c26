// Printing and the page dialogs as a user meets them: the commands by id on
// the running program, the dialogs answered through the dialog answerer and
// the print service's answerers, the printer writing PDF files.

#include "app/PageCommands.h"

#include "app/running_app.h"
#include "app/CCadDoc.h"
#include "app/dialog_answer_widgets.h"
#include "dialogs/CCameraDlg.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/file_io.h"
#include "platform/print_service.h"
#include "drawing/print/PageTiling.h"
#include "view/ImageExport.h"
#include "support/outside_tools.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {
// SetUp selects the printer, AddBox and MakeTiledJob fill the drawing, PrintToPdf prints it, and
// Pages with Ink turn the PDF into numbers a test can check.
class PageCommandsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
        // A small printer resolution keeps the page pictures small.
        PrinterDefaults printer;
        ASSERT_TRUE(GetPrinterDeviceDefaults(printer));
        printer.printerName.clear();
        printer.dpi = 72;
        SelectPrinter(printer);
        // The drawing prints by its extent, not by a page frame.
        Drawing()->m_pageSetup.showPage = false;
    }

    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }
    // The answer is armed before the command runs, because a modal dialog keeps Run from returning
    // until it is closed. A command whose dialog never takes the answer counts as a failure too.
    bool RunWithDialog(unsigned id, const std::vector<DialogAnswerField>& fields, int button = kControlOk) {
        McpAnswerDialog(fields, button);
        const bool ran = Run(id);
        return ran && McpPendingDialogAnswer().answered;
    }
    // Filled black and without an outline, the box puts down ink in proportion to its area, which
    // is what Ink counts.
    CFigure* AddBox(double x0, double y0, double x1, double y1) {
        auto* box = new CRectangle(CVector(x0, y0, 0), CVector(x1, y1, 0));
        box->SetOutlineOn(false);
        box->SetFilled(1);
        box->SetFillColor(nullptr, RGB(0, 0, 0));
        Drawing()->AddFigure(box);
        box->Refresh();
        return box;
    }
    // Print answered with a PDF file; the file's path.
    std::string PrintToPdf(const std::string& name) {
        const std::string path = folder.File(name);
        // The path is captured by value, since the answerer stays installed after this function
        // and its locals are gone.
        SetPrintDialogAnswerer([path](PrintDialogRequest& request) {
            request.printer.outputFile = path;
            return true;
        });
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(Run(kIdFilePrint));
        return path;
    }
    // The PDF's pages at 72 dpi (one pixel a point), greyscale.
    std::vector<QImage> Pages(const std::string& path) {
        std::vector<QImage> pages;
        // An empty list stands for a missing tool, so callers must test for it before they index a
        // page.
        if (!ToolAvailable("pdftoppm")) return pages;
        const QString prefix = QString::fromStdString(path + "-page");
        const ToolRun run = RunTool("pdftoppm", {"-r", "72", "-gray", "-png", QString::fromStdString(path), prefix});
        EXPECT_TRUE(run.ran && run.status == 0) << run.output;
        QDir dir(QString::fromStdString(folder.Path().string()));
        const QString stem = QString::fromStdString(std::filesystem::path(path).filename().string());
        // For print.pdf the pictures are named print.pdf-page-1.png and so on. pdftoppm pads the
        // numbers to one width, so sorting by name gives the page order.
        for (const QString& file : dir.entryList({stem + "-page*.png"}, QDir::Files, QDir::Name))
            pages.push_back(QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8));
        return pages;
    }
    // Counts the dark pixels on one side of the rectangle. For a pixel inside it, true != outside
    // holds only when outside is false, so the flag swaps which side counts.
    static int Ink(const QImage& page, const QRect& inside, bool outside) {
        int ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128 && inside.contains(x, y) != outside) ++ink;
        return ink;
    }
    void ExpectValidPdf(const std::string& path) {
        ASSERT_TRUE(std::filesystem::exists(path));
        if (!ToolAvailable("qpdf")) return;
        const ToolRun run = RunTool("qpdf", {"--check", QString::fromStdString(path)});
        EXPECT_TRUE(run.ran && run.status == 0) << run.output;
    }
    // The 3 x 2 job: 1 : 1 on A4 with 10 mm margins and overlap, a drawing
    // of 450 x 400 mm.
    void MakeTiledJob() {
        // An upright A4 sheet has 190 x 277 mm between the margins, and with the overlap each
        // further sheet adds 180 x 267. Three columns reach 190 + 180 + 180 = 550 mm, enough for
        // 450, where two reach only 370; two rows reach 544, enough for 400.
        AddBox(0, 0, 450, 400);
        // Paper, margins and overlap are not set here, so the page count rests on the drawing's
        // defaults for them.
        PrintSettings& page = Drawing()->m_pageSetup;
        page.fitToPage = false;
        page.scalePaper = page.scaleDrawing = 1;
        page.severalPages = true;
        page.orientation = PrintSettings::kPortrait;
    }
};
} // namespace

TEST_F(PageCommandsTest, PrintWritesAPdfWithTheDrawingInsideTheMargins) {
    AddBox(0, 0, 100, 60);
    const std::string path = PrintToPdf("print.pdf");
    ExpectValidPdf(path);
    const std::vector<QImage> pages = Pages(path);
    if (pages.empty()) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(pages.size(), 1u);
    // The drawing is wide: the automatic orientation prints A4 landscape.
    EXPECT_NEAR(pages[0].width(), 842, 2);
    EXPECT_NEAR(pages[0].height(), 595, 2);
    // 10 mm is 28.3 pixels, cut to 28; one less makes 27, so ink that rounding puts on the
    // margin's edge does not count as outside.
    const int margin = int(10 * 72 / 25.4) - 1;
    const QRect inside(margin, margin, pages[0].width() - 2 * margin, pages[0].height() - 2 * margin);
    // Fitted to the 277 mm between the margins, the box is about 785 x 471 pixels, some 370000 of
    // ink. At 1 : 1 it would be 283 x 170, about 48000, so the limit tells the two apart.
    EXPECT_GT(Ink(pages[0], inside, false), 100000) << "the fitted box fills the page";
    EXPECT_EQ(Ink(pages[0], inside, true), 0);
}

TEST_F(PageCommandsTest, TiledJobPrintsSixLabelledPagesAndThePreviewShowsSix) {
    MakeTiledJob();
    const std::string path = PrintToPdf("tiled.pdf");
    ExpectValidPdf(path);
    const std::vector<QImage> pages = Pages(path);
    if (!pages.empty()) {
        ASSERT_EQ(pages.size(), 6u);
        const int margin = int(10 * 72 / 25.4);
        for (const QImage& page : pages) {
            const QRect inside(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin);
            EXPECT_GT(Ink(page, inside, true), 20) << "marks and label beyond the region";
        }
    }
    // The preview draws the same six pages.
    int shown = -1;
    // The timer fires inside the preview's own event loop, so it has to be queued before the
    // command. Rejecting the dialog lets Run return; shown stays -1 when no preview is found.
    QTimer::singleShot(200, [&shown] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top)) {
                if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) shown = widget->pageCount();
                preview->reject();
            }
    });
    ASSERT_TRUE(Run(kIdFilePrintPreview));
    EXPECT_EQ(shown, 6);
}

TEST_F(PageCommandsTest, ADrawingNeedingMoreThanFiftyPagesAcrossAsksFirst) {
    MakeTiledJob();
    // This makes the job 112 columns wide: 190 + 111 x 180 = 20170 mm covers 20000, while one
    // column fewer reaches 19990.
    AddBox(0, 0, 20000, 10);
    int printed = 0;
    SetPrintDialogAnswerer([&printed](PrintDialogRequest&) {
        ++printed;
        return false;
    });
    // The single queued answer cancels the first box; the second print finds the queue empty and
    // gets the default OK.
    answers = {kAnswerCancel};
    ASSERT_TRUE(Run(kIdFilePrint));
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a starts-with test; the number
    // of pages that follows is left open.
    EXPECT_EQ(boxes[0].rfind("The drawing needs ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(" pages; only 50 x 50 of them are printed."), std::string::npos);
    EXPECT_EQ(printed, 0) << "cancelled before the print dialog";
    ASSERT_TRUE(Run(kIdFilePrint));
    EXPECT_EQ(printed, 1) << "OK goes on to the print dialog";
}

TEST_F(PageCommandsTest, PrintSetupStoresThePrintersPaperAndMarksOnlyAChange) {
    AddBox(0, 0, 100, 60);
    // Cleared after the box is added, so that a flag found set later can come only from the
    // command.
    app.Document()->SetModifiedFlag(false);
    SetPrintSetupAnswerer([](PrinterDefaults& printer) {
        printer.paperCode = 9;
        printer.landscape = true;
        return true;
    });
    ASSERT_TRUE(Run(kIdFilePrintSetup));
    const PrintSettings& page = Drawing()->m_pageSetup;
    EXPECT_EQ(page.paperCode, 9);
    EXPECT_EQ(page.orientation, PrintSettings::kLandscape);
    // The size stays that of the upright sheet although the orientation is landscape: the turn is
    // stored apart from the size.
    EXPECT_DOUBLE_EQ(page.paperWidth, 210);
    EXPECT_DOUBLE_EQ(page.paperHeight, 297);
    EXPECT_TRUE(app.Document()->IsModified());
    // The same answer again changes nothing; a cancelled one neither.
    app.Document()->SetModifiedFlag(false);
    ASSERT_TRUE(Run(kIdFilePrintSetup));
    EXPECT_FALSE(app.Document()->IsModified());
    SetPrintSetupAnswerer([](PrinterDefaults& printer) {
        // The paper is changed before the answer is refused, which checks that a cancelled answer
        // is thrown away and not copied.
        printer.paperCode = 8;
        return false;
    });
    ASSERT_TRUE(Run(kIdFilePrintSetup));
    EXPECT_EQ(page.paperCode, 9);
    EXPECT_FALSE(app.Document()->IsModified());
}

TEST_F(PageCommandsTest, PageSetupChangesTheStoredSettingsAndThePdfPage) {
    AddBox(0, 0, 100, 60);
    app.Document()->SetModifiedFlag(false);
    // "Paper, printer and margins..." answered with A3; then the dialog's
    // own fields and OK.
    SetPageSetupAnswerer([](PageSetupRequest& request) {
        request.printer.paperCode = 8;
        request.printer.landscape = false;
        request.margins[0] = 15;
        // Armed while the first answer's press of the paper button is still being handled, so it
        // is ready for the same dialog once the paper settings come back.
        McpAnswerDialog({{kPageSetupOrientation, "1"},
                         {kPageSetupScale, "1"},
                         {kPageSetupScalePaper, "1"},
                         {kPageSetupScaleDrawing, "50"},
                         {kPageSetupColours, "1"}},
                        kControlOk);
        return true;
    });
    ASSERT_TRUE(RunWithDialog(kIdFilePageSetup, {}, kPageSetupPaper));
    // The second answer may still be waiting here. It gets up to 100 rounds of events to be taken,
    // and the bound keeps an answer that is never taken from hanging the test.
    for (int i = 0; i < 100 && McpAnswerDialogArmed(); ++i) QApplication::processEvents();
    const PrintSettings& page = Drawing()->m_pageSetup;
    EXPECT_EQ(page.paperCode, 8);
    EXPECT_DOUBLE_EQ(page.paperWidth, 297);
    EXPECT_DOUBLE_EQ(page.paperHeight, 420);
    EXPECT_EQ(page.orientation, PrintSettings::kPortrait);
    EXPECT_DOUBLE_EQ(page.margins[0], 15);
    EXPECT_FALSE(page.fitToPage);
    EXPECT_DOUBLE_EQ(page.scaleDrawing, 50);
    EXPECT_EQ(page.colourMode, PrintSettings::kGreyscale);
    EXPECT_TRUE(app.Document()->IsModified());
    saveName = folder.File("a3.pdf");
    saveKind = kSavePdf;
    ASSERT_TRUE(Run(kIdFileSaveAs));
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(saveName, bytes, error)) << error;
    // A3 in points: 297 x 72 / 25.4 = 841.8898 and 420 x 72 / 25.4 = 1190.5512. Searching the raw
    // bytes works only while the page's dictionary is written uncompressed.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("/MediaBox [0 0 841.8898 1190.5512]"), std::string::npos);
}

TEST_F(PageCommandsTest, PageSetupRefusesBadScaleAndOverlapAndOkUnchangedKeepsTheFlag) {
    AddBox(0, 0, 100, 60);
    const PrintSettings before = Drawing()->m_pageSetup;
    struct Case {
        std::vector<DialogAnswerField> fields;
        const char* message;
    };
    // The overlap case also turns several pages on, since without them the overlap is not checked.
    const Case cases[] = {
        {{{kPageSetupScale, "1"}, {kPageSetupScalePaper, "0"}}, "Enter the scale as two positive numbers"},
        {{{kPageSetupScale, "1"}, {kPageSetupScalePaper, "nan"}}, "Enter the scale as two positive numbers"},
        {{{kPageSetupScale, "1"}, {kPageSetupScaleDrawing, "-1"}}, "Enter the scale as two positive numbers"},
        {{{kPageSetupScale, "1"}, {kPageSetupSeveralPages, "1"}, {kPageSetupOverlap, "101"}},
         "Enter the overlap between pages in mm, from 0 to 100."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        McpAnswerDialog(c.fields, kControlOk);
        // A refused OK leaves the dialog open and Run waiting in it. The delayed Cancel closes it,
        // late enough for the first answer to be taken before it is replaced.
        QTimer::singleShot(400, [] { McpAnswerDialog({}, kControlCancel); });
        ASSERT_TRUE(Run(kIdFilePageSetup));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.message, 0), 0u) << boxes[0];
        // The whole structure is compared, so a refusal must not leave behind even the valid
        // fields of the same answer, such as several pages.
        EXPECT_TRUE(Drawing()->m_pageSetup == before);
    }
    // Fit with a bad scale is taken and keeps the old scale; an overlap of
    // 101 without several pages is ignored.
    boxes.clear();
    app.Document()->SetModifiedFlag(false);
    ASSERT_TRUE(RunWithDialog(kIdFilePageSetup, {{kPageSetupScalePaper, "-3"}, {kPageSetupOverlap, "101"}}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Drawing()->m_pageSetup == before);
    EXPECT_FALSE(app.Document()->IsModified());
}

namespace {
// The dialogs tested here act on the selection, so a test takes its line from SelectedLine, which
// selects it through mouse events and not by a call.
class SelectionDialogsTest : public PageCommandsTest {
protected:
    // A line the user clicked on: selected.
    CFigure* SelectedLine() {
        auto* line = new CLine(CVector(-100, 0, 0), CVector(100, 0, 0));
        Drawing()->AddFigure(line);
        line->Refresh();
        // Forgets the adding of the line, so that an undo in a test can take back only what came
        // after it.
        Drawing()->ClearUndoHistory();
        Frame();
        Mouse(QEvent::MouseButtonPress, At(CVector(0, 0, 0)), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(CVector(0, 0, 0)), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
        return line;
    }
};
} // namespace

TEST_F(SelectionDialogsTest, CustomWidthTakesAFiniteWidthAndRefusesTheRest) {
    CFigure* line = SelectedLine();
    const int before = line->GetPenWidth();
    // Refused: the dialog stays open with a message until cancelled.
    for (const char* text : {"nan", "inf", "-1", "1e999", "abc"}) {
        // 1e999 is written like a number but is too large for a double, so it has to be refused
        // like inf.
        SCOPED_TRACE(text);
        boxes.clear();
        McpAnswerDialog({{kCustomWidthValue, text}}, kControlOk);
        QTimer::singleShot(300, [] { McpAnswerDialog({}, kControlCancel); });
        ASSERT_TRUE(Run(kIdWidthCustom));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Enter Width: ", 0), 0u) << boxes[0];
        EXPECT_EQ(line->GetPenWidth(), before);
    }
    // The width in whole units, as the selection takes it.
    ASSERT_TRUE(RunWithDialog(kIdWidthCustom, {{kCustomWidthValue, "2.5"}}));
    EXPECT_EQ(line->GetPenWidth(), 2);
    ASSERT_TRUE(RunWithDialog(kIdWidthCustom, {{kCustomWidthValue, "7"}}, kControlCancel));
    EXPECT_EQ(line->GetPenWidth(), 2) << "Cancel changes nothing";
}

TEST_F(SelectionDialogsTest, TransparencySliderSetsTheOpacityAndOneUndoRestoresIt) {
    CFigure* line = SelectedLine();
    EXPECT_TRUE(Commands().Update(kIdModifyTransparency).enabled);
    // Two moves, then Cancel: the last move stays applied.
    QTimer::singleShot(100, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* slider = top->isVisible()
                                   ? top->findChild<QSlider*>(QString::number(kTransparencySlider))
                                   : nullptr) {
                // This is the first move, to 0.60. The armed answer then makes the second, 25 /
                // 100 = 0.25, and presses Cancel, which ends Run.
                slider->setValue(60);
                McpAnswerDialog({{kTransparencySlider, "25"}}, kControlCancel);
            }
    });
    ASSERT_TRUE(Run(kIdModifyTransparency));
    EXPECT_DOUBLE_EQ(line->GetExportStyle().opacity, 0.25);
    // Were each move a step of its own, this undo would come back to 0.60 and not to 1.0.
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_DOUBLE_EQ(line->GetExportStyle().opacity, 1.0) << "one undo step for the whole slide";
    // Without a selection there is nothing to make transparent.
    Drawing()->ClearSelection();
    EXPECT_FALSE(Commands().Update(kIdModifyTransparency).enabled);
}

TEST_F(PageCommandsTest, SnapSettingsRoundTripThroughTheSheetAndCancelKeepsThem) {
    SnapSettings start = Drawing()->GetSnapSettings();
    // Select All, then Cancel: the engine is as it was.
    McpAnswerDialog({}, kObjectSnapSelectAll);
    QTimer::singleShot(300, [] { McpAnswerDialog({}, kControlCancel); });
    ASSERT_TRUE(Run(kIdToolsSnap));
    EXPECT_TRUE(Drawing()->GetSnapSettings() == start);
    // The sheet opens with the engine's values and writes back what changed.
    ASSERT_TRUE(RunWithDialog(kIdToolsSnap, {{kSnapGridOn, "1"},
                                             {kSnapGridSpacingX, "12.5"},
                                             {kSnapSpacingX, "2.5"},
                                             {kSnapBaseX, "3"},
                                             {kObjectSnapMidPoint, "1"},
                                             {kObjectSnapPerpendicular, "1"}}));
    // Changing just the six answered fields of the old settings makes the comparison catch any
    // other field the sheet writes. 12.5 and 2.5 are exact in a float, so no tolerance is needed.
    SnapSettings want = start;
    want.gridOn = 1;
    want.gridSpacingX = 12.5f;
    want.snapSpacingX = 2.5f;
    want.baseX = 3;
    want.snapMidPoint = 1;
    want.snapPerpendicular = 1;
    EXPECT_TRUE(Drawing()->GetSnapSettings() == want);
    EXPECT_TRUE(Drawing()->IsGridShown());
    // A value that is not a number keeps the sheet open and changes nothing.
    boxes.clear();
    // The grid switch in this answer is valid, yet it must not be applied when the spacing beside
    // it is refused.
    McpAnswerDialog({{kSnapGridSpacingY, "nan"}, {kSnapGridOn, "0"}}, kControlOk);
    QTimer::singleShot(300, [] { McpAnswerDialog({}, kControlCancel); });
    ASSERT_TRUE(Run(kIdToolsSnap));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Drawing()->GetSnapSettings() == want);
}

namespace {
// Dialogs carry their id, in decimal, as object name. A hidden one is passed over, since a closed
// dialog may still exist; null means none is on the screen.
QWidget* Shown(unsigned id) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QString::number(id) && top->isVisible()) return top;
    return nullptr;
}
// A control of a dialog, found by its id.
template <class W>
W* Control(QWidget* dialog, unsigned id) {
    return dialog->findChild<W*>(QString::number(id));
}
} // namespace

TEST_F(PageCommandsTest, CtrlShiftLShowsTheLightAndItsSlidersSetTheLight) {
    LightSettings light = SurfaceLight();
    // These two values are read back from the sliders below: 0.2 x 255 = 51 and 1.0 x 255 = 255.
    light.specular = 0.2;
    light.ambient[1] = 1.0;
    SetSurfaceLight(light);
    app.MainFrame()->UpdatePass();
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    QWidget* dialog = Shown(kDialogLight);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Control<QSlider>(dialog, kLightIntensity)->value(), 51);
    EXPECT_EQ(Control<QSlider>(dialog, kLightAmbientGreen)->value(), 255);
    EXPECT_EQ(Control<QLabel>(dialog, kLightAmbientGreenValue)->text(), "255");
    // The intensity slider at 255 reads 1.000000 and sends 1.
    Control<QSlider>(dialog, kLightIntensity)->setValue(255);
    EXPECT_EQ(Control<QLabel>(dialog, kLightIntensityValue)->text(), "1.000000");
    EXPECT_DOUBLE_EQ(SurfaceLight().specular, 1.0);
    // setText sends textChanged but not textEdited and moves no focus, so the light has to follow
    // the text itself.
    Control<QLineEdit>(dialog, kLightPositionY)->setText("750");
    EXPECT_DOUBLE_EQ(SurfaceLight().lightPosition.y, 750);
    // Text that is not a number keeps the position.
    Control<QLineEdit>(dialog, kLightPositionY)->setText("nan");
    EXPECT_DOUBLE_EQ(SurfaceLight().lightPosition.y, 750);
    // After File > New the open dialog tells the new drawing.
    app.Document()->SetModifiedFlag(false);
    ASSERT_TRUE(Run(kIdFileNew));
    // The dialog found before File > New is still in use, so it must outlive the change of
    // drawing. 51 / 255 gives 0.2.
    Control<QSlider>(dialog, kLightGlossiness)->setValue(51);
    EXPECT_FLOAT_EQ(SurfaceLight().glossiness, 0.2f);
    dialog->hide();
}

TEST_F(PageCommandsTest, CameraToolSetsPositionThenTargetAndTheDialogFollowsTheCamera) {
    ASSERT_TRUE(Run(kIdViewCameraSetting));
    EXPECT_EQ(View()->GetTool(), ViewTool::CameraPick);
    EXPECT_TRUE(Commands().Update(kIdViewCameraSetting).radio);
    auto* dialog = static_cast<CCameraDlg*>(Shown(kDialogCamera));
    ASSERT_NE(dialog, nullptr);
    const CVector eye = Drawing()->m_camera.GetPosition();
    auto click = [this](CVector world) {
        Mouse(QEvent::MouseButtonPress, At(world), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(world), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    };
    // The first click sets the position only; the second the target, which moves the camera.
    click(CVector(100, 50, 0));
    EXPECT_TRUE(dialog->IsPickingTarget());
    // The click goes from world to a pixel and back, which can shift the point a little; hence the
    // tolerance of 2.
    EXPECT_NEAR(dialog->m_position[0], 100, 2);
    EXPECT_TRUE(Drawing()->m_camera.GetPosition().Equals(eye));
    click(CVector(-100, 0, 0));
    EXPECT_FALSE(dialog->IsPickingTarget());
    // Compared with the dialog's own position and not with 100, so the pixel rounding drops out
    // and the tolerance can be tight.
    EXPECT_NEAR(Drawing()->m_camera.GetPosition().x, dialog->m_position[0], 1e-3);
    // An edit sends "Camera"; the drawing's answer rewrites the edits.
    auto* near = Control<QLineEdit>(dialog, kCameraNear);
    near->setText("3");
    float position[3], target[3], planes[2];
    int fieldOfView = 0;
    Drawing()->GetCameraSettings(position, target, planes, &fieldOfView);
    EXPECT_FLOAT_EQ(planes[1], 3);
    // An edit that is not a number, or a target on the eye, changes nothing.
    const CVector before = Drawing()->m_camera.GetPosition();
    Control<QLineEdit>(dialog, kCameraPositionX)->setText("nan");
    EXPECT_TRUE(Drawing()->m_camera.GetPosition().Equals(before));
    // Two clicks on one point give a position and a target that coincide, which leaves no
    // direction to look in.
    click(CVector(30, 30, 0));
    click(CVector(30, 30, 0));
    EXPECT_TRUE(Drawing()->m_camera.GetPosition().Equals(before));
    // A field of view of 40.7 from the drawing shows as 40.
    float pos[3] = {1, 2, 3}, tgt[3] = {0, 0, 0}, pl[2] = {1000, 1}, fov = 40.7f;
    // The order is position, target, planes, field of view. The pointers carry no type, so the
    // field of view must be a float here, unlike the int that GetCameraSettings fills in.
    void* data[4] = {pos, tgt, pl, &fov};
    dialog->Update("Camera", data);
    EXPECT_EQ(Control<QLabel>(dialog, kCameraFieldOfViewValue)->text(), "40");
    dialog->hide();
}

TEST_F(PageCommandsTest, PaperAndGridSheetWritesTheGridAndTheUnits) {
    app.Document()->SetModifiedFlag(false);
    const SnapSettings before = Drawing()->GetSnapSettings();
    // A spacing of 0 keeps the sheet open; Cancel changes nothing.
    boxes.clear();
    McpAnswerDialog({{kGridHorizontal, "0"}}, kControlOk);
    QTimer::singleShot(300, [] { McpAnswerDialog({}, kControlCancel); });
    ASSERT_TRUE(Run(kIdPaperAndGrid));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Drawing()->GetSnapSettings() == before);
    EXPECT_FALSE(app.Document()->IsModified());
    // OK: the grid through the snap engine, imperial units on the view.
    ASSERT_TRUE(RunWithDialog(kIdPaperAndGrid, {{kGridShow, "1"},
                                                {kGridHorizontal, "8"},
                                                {kGridVertical, "4"},
                                                {kPaperImperial, "1"},
                                                {kPaperWorldValue, "20"}}));
    const SnapSettings after = Drawing()->GetSnapSettings();
    EXPECT_EQ(after.gridOn, 1);
    EXPECT_FLOAT_EQ(after.gridSpacingX, 8);
    EXPECT_FLOAT_EQ(after.gridSpacingY, 4);
    EXPECT_EQ(View()->MapMode(), MM_LOENGLISH);
    EXPECT_FLOAT_EQ(View()->WorldValue(), 20);
    EXPECT_TRUE(app.Document()->IsModified());
}

TEST_F(PageCommandsTest, PageSetupOpensTheUnitsDialog) {
    // "Units and dimensions..." opens the paper settings; their OK sets the
    // drawing's units; Page Setup's own Cancel keeps its page settings.
    SetPageSetupAnswerer(nullptr);
    // Three answers in turn: the units button, OK in the paper settings, Cancel in Page Setup. The
    // timers are queued before Run, which waits in the dialogs, and the gaps let each answer be
    // taken before the next replaces it.
    McpAnswerDialog({}, kPageSetupUnits);
    QTimer::singleShot(300, [] { McpAnswerDialog({{kPaperLengthFormat, "1"}}, kControlOk); });
    QTimer::singleShot(900, [] { McpAnswerDialog({}, kControlCancel); });
    ASSERT_TRUE(Run(kIdFilePageSetup));
    int format = 0, unit = 0, precision = 0;
    Drawing()->GetLinearUnit(&format, &unit, &precision);
    // The choice answered as 1 reads back as format 2, so the two do not share a numbering.
    EXPECT_EQ(format, 2) << "Architectural";
    EXPECT_EQ(unit, 1) << "in inches";
}

TEST_F(PageCommandsTest, TheCurrentViewIsThePrintedAreaWhenChosen) {
    AddBox(-5000, -5000, 5000, 5000);
    SetPrintDialogAnswerer([](PrintDialogRequest&) { return false; });
    ASSERT_TRUE(Run(kIdFilePrint));
    CRect area;
    ASSERT_TRUE(GetPrintArea(area));
    // The prepared context carries the view's mapping, which turns the viewport's pixels into the
    // logical units the print area is kept in.
    auto dc = View()->GetPreparedDC();
    CRect client{0, 0, View()->viewport()->width(), View()->viewport()->height()};
    dc->DPtoLP(&client);
    // The mapping may turn an axis over and swap the rectangle's edges, so min and max are taken;
    // the area's bottom is the larger y.
    EXPECT_EQ(area.left, std::min(client.left, client.right));
    EXPECT_EQ(area.bottom, std::max(client.top, client.bottom));
    // Chosen, the view's area is printed; else the drawing's extent.
    EXPECT_FALSE(MakePrintOptions(Drawing(), 1.0).useArea);
    Drawing()->m_pageSetup.printRange = 1;
    const PrintJobSettings job = MakePrintOptions(Drawing(), 1.0);
    EXPECT_TRUE(job.useArea);
    EXPECT_EQ(job.area, area);
}
