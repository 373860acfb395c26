/*
 * Drives the program's own window with synthetic input and judges each case by the pixels it then
 * shows. UITestsIfRequested-style start code arms RunUITests, which finds a colour and a texture
 * source once and then runs every object with every fill case through RunUiCase. A case adds its
 * figure, selects it by a click, applies fill, texture, mode and transparency, and has
 * CheckCasePixels compare a grab of the view. Every case works in the same drawing, so the figure
 * is taken out again before the next one. The results go into a Markdown and a CSV report, after
 * which FinishRun starts the command tests unless the run is limited to textures.
 */
#include "selftest/UITests.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "dialogs/ColourChips.h"
#include "dialogs/PatternChips.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/RenderTests.h"
#include "selftest/Runners.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "ui/CModernSwatches.h"
#include "ui/classic/CColorD.h"
#include "ui/classic/CPattern.h"
#include "view/CCadView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
bool IsVivid(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The gap between the strongest and weakest channel measures how far a colour is from grey.
    // The checker's red 0x1E1EDC gives 220 - 30 = 190 and passes; any grey gives 0.
    return std::max({r, g, b}) - std::min({r, g, b}) > 120;
}

// Where the run takes its colour and texture from, found once.
struct UiSources {
    CModernSwatches* strip = nullptr; // the modern strip, when no classic chip was found
    COLORREF colour = 0;
    CPoint colourAt;
    bool stripTexture = false;
    CPoint textureAt;
    CRecColor* colourChip = nullptr;
    CRecPattern* patternChip = nullptr;
};

// A vivid visible chip of the classic colour bar comes first and the modern strip second. The
// pattern chip is looked up only when the strip is not used, so colour and texture never come from
// a mix of strip and classic bar. Sources that are not found stay null, and the cases that need
// them fail with a note.
UiSources FindSources(CMainFrame& frame, const std::string& texture) {
    UiSources sources;
    if (CColorD* bar = frame.ColourBar())
        sources.colourChip = FindColourChip(
            bar->Body(), [](CRecColor* chip) { return chip->isVisible() && IsVivid(chip->Colour()); });
    if (sources.colourChip) sources.colour = sources.colourChip->Colour();
    CModernSwatches* strip = frame.Swatches();
    if (!sources.colourChip && strip && strip->isVisible() &&
        strip->FindVividChip(&sources.colour, &sources.colourAt)) {
        sources.strip = strip;
        sources.stripTexture = strip->PutTextureInFirstChip(texture, &sources.textureAt);
    } else if (CPattern* bar = frame.PatternBar()) {
        sources.patternChip =
            FindPatternChip(bar->Body(), [](CRecPattern* chip) { return chip->isVisible(); });
    }
    return sources;
}

// A press and release at a client point of a widget.
void ClickWidget(QWidget* widget, CPoint at, Qt::MouseButton button) {
    // Unlike SendMouseClick this sends no moves, and the point is in the widget's own coordinates.
    // Both events are handled before the call returns.
    const QPointF local(at.x, at.y);
    QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// One case's state: the notes of its failed steps, in step order.
struct UiCase {
    bool ok = true;
    std::string notes;
    // Once ok is false the later steps are skipped, so the note names the first thing that went
    // wrong. Notes end in "; " because the pixel detail may be appended to them.
    void Fail(const std::string& note) {
        ok = false;
        notes += note;
    }
};

// The menu step: the command is sent only when its update handler enables
// it; a command without one counts as disabled.
void MenuStep(UiCase& uiCase, unsigned id, const char* label) {
    // The probe asks for the state a user would find in the menu. Running the command without it
    // could pass a case whose menu item is greyed out.
    const CommandProbe probe = Commands().Probe(id);
    if (probe.hasHandler && probe.enableSet && probe.state.enabled)
        Commands().Run(id);
    else
        uiCase.Fail(Format("menu %s disabled; ", label));
}

// Format > Transparency... with a timer answering the dialog it opens; the
// timer stops when the command returns, so it never answers a later dialog.
bool DriveTransparency() {
    bool driven = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    // The references captured here stay valid because the timer is declared last and is therefore
    // destroyed before the variables it uses.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (AnswerTransparencyDialog()) {
            driven = true;
            timer.stop();
        } else if (++ticks > 100) {
            timer.stop();
        }
    });
    // The timer has to run before the command does, because Run does not return while the dialog
    // is open and the ticks arrive in the dialog's event loop.
    timer.start();
    Commands().Run(kIdModifyTransparency);
    timer.stop();
    return driven;
}

void Redraw(CCadView& view) {
    if (CDraw* drawing = view.GetDrawing()) drawing->m_dirty = true;
    view.InvalidateAll();
    view.viewport()->repaint();
}

// One case through the window; the result's detail holds the notes first.
CaseResult RunUiCase(CCadView& view, CDraw& drawing, const UiSources& sources, const RenderTestObject& object,
                     int fillCase, const std::string& texture, const std::string& pngPath) {
    UiCase uiCase;
    // The Select tool must be active, or the click on the outline would go to whichever tool was
    // in use.
    Commands().Run(kIdEditSelect);
    Redraw(view);
    PumpMessages(60);
    const CVector outline = OutlineClickPoint(object);
    SendMouseClick(view, WorldToClient(view, outline.x, outline.y), ClickButton::Left);
    PumpMessages(60);
    // Exactly one, since a click that picked up a second figure would have the fill applied to
    // both.
    if (drawing.GetSelectedCount() != 1) uiCase.Fail("click did not select it; ");

    if (uiCase.ok) {
        if (sources.strip)
            ClickWidget(sources.strip, sources.colourAt, Qt::RightButton);
        else if (sources.colourChip)
            ClickWidget(sources.colourChip, {5, 5}, Qt::RightButton);
        else
            uiCase.Fail("no colour swatch; ");
    }
    // From here on a step runs only while ok holds, and the order matters: the texture needs a
    // selected figure, and the tiling and mode items need a texture.
    const bool textured = FillCaseHasTexture(fillCase);
    if (uiCase.ok && textured) {
        if (sources.strip) {
            if (sources.stripTexture)
                ClickWidget(sources.strip, sources.textureAt, Qt::LeftButton);
            else
                uiCase.Fail("no texture chip; ");
        } else if (sources.patternChip) {
            // The chip is pointed at the checker file before the click, so that the click applies
            // this texture and not the chip's own.
            sources.patternChip->SetName(texture);
            ClickWidget(sources.patternChip, {5, 5}, Qt::LeftButton);
        } else {
            uiCase.Fail("no pattern button; ");
        }
    }
    PumpMessages(60);
    if (uiCase.ok && textured) {
        // Starts false, so a call that reports nothing counts as not tiled and fails the case.
        bool tiled = false;
        drawing.ToggleTextureTiling(false, &tiled);
        if (!tiled)
            uiCase.Fail("the picked texture is not tiled; ");
        else if (fillCase != 4)
            MenuStep(uiCase, kIdTextureTile, "Tile off (stretch)");
    }
    if (uiCase.ok) {
        if (fillCase == 5) MenuStep(uiCase, kIdTextureMultiply, "Multiply");
        if (fillCase == 6) MenuStep(uiCase, kIdTextureDecal, "Decal");
        if (fillCase == 7) MenuStep(uiCase, kIdTextureFillColourOnly, "Fill Colour Only");
    }
    PumpMessages(60);
    // Because of the short circuit the dialog is opened only for transparent cases that have not
    // failed yet.
    if (uiCase.ok && FillCaseIsTransparent(fillCase) && !DriveTransparency())
        uiCase.Fail("Transparency dialog not driven; ");

    const QRect client = view.viewport()->rect();
    // Clicks on an empty spot to drop the selection before the pixels are read. In a client area
    // of 800 x 600 the last row is 599, so the point is (15, 584); a test object must not reach
    // that corner.
    SendMouseClick(view, {client.left() + 15, client.bottom() - 15}, ClickButton::Left);
    PumpMessages(60);

    std::unique_ptr<CDC> dc = view.GetPreparedDC();
    CaptureDC capture(view, dc.get());
    // The context was needed just as a model for the capture; it is released before GrabView
    // repaints the view.
    dc.reset();
    GrabView(view, capture);
    // The status stays FAIL when a step failed, and the pixels are then not checked. The picture
    // is saved either way, so a failed case can be looked at.
    CaseResult result{"FAIL", ""};
    if (uiCase.ok) result = CheckCasePixels(&capture, object, fillCase, sources.colour);
    result.detail = uiCase.notes + result.detail;
    SaveCasePng(capture, pngPath, object);
    return result;
}

void FinishRun(const SelfTestRun& run, const std::string& folder, bool commandsOnly) {
    const QString where = QString::fromStdString(folder);
    // The close comes last, after the test slots have returned; the edit command tests are left
    // out of a run that asked for the commands alone.
    RunSlot(SelfTestRunners().uiCommandTests, run.view, where);
    if (!commandsOnly) RunSlot(SelfTestRunners().uiEditCommandTests, run.view, where);
    CloseAfterRun(run);
}
} // namespace

// The point must lie on the outline. The corner of an object's extent does so for box-like shapes
// but not for a circle or a polygon, which therefore have fixed points. These are chosen by name,
// so a change to the size or name of either object has to be followed here.
CVector OutlineClickPoint(const RenderTestObject& object) {
    if (std::strcmp(object.name, "circle") == 0) return CVector(100, 0, 0);
    if (std::strcmp(object.name, "polygon") == 0) return CVector(110, 0, 0);
    return CVector(object.maxX, object.maxY, 0);
}

bool AnswerTransparencyDialog() {
    // The dialog's controls carry their numeric ids as object names, in decimal, so the slider is
    // looked up by that text. A visible dialog without such a slider is some other one and is
    // passed over.
    const QString slider = QString::number(kTransparencySlider);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible()) continue;
        auto* control = dialog->findChild<QAbstractSlider*>(slider);
        if (!control) continue;
        control->setValue(50); // the dialog's own slider handler tells the selection
        QPointer<QDialog> target(dialog);
        auto* ok = dialog->findChild<QAbstractButton*>(QString::number(kControlOk));
        QPointer<QAbstractButton> okButton(ok);
        // The click is queued and not made here, so the calling timer handler finishes before the
        // dialog closes. The guarded pointers turn null if the dialog or button goes first, and a
        // dialog without an OK button is accepted directly.
        QTimer::singleShot(0, dialog, [target, okButton] {
            if (okButton)
                okButton->click();
            else if (target)
                target->accept();
        });
        return true;
    }
    return false;
}

void RunUITests(const SelfTestRun& run, const std::string& folder,
                const std::vector<RenderTestObject>& objects) {
    QDir().mkpath(QString::fromStdString(folder));
    if (run.frame) {
        run.frame->showMaximized();
        BringToForeground(run.frame);
    }
    // Lets the maximised window settle its layout, since the chip positions found below are used
    // for the whole run.
    PumpMessages(300);
    const std::string only = RunVariable("ORVOCAD_UI_TESTS_ONLY");
    // Taken before the checks below, so this route makes no texture, cases or report.
    if (only == "commands") {
        FinishRun(run, folder, true);
        return;
    }
    const bool texturesOnly = only == "textures";
    CDraw* drawing = run.doc ? run.doc->Drawing() : nullptr;
    if (!run.view || !run.frame || !drawing) {
        CloseAfterRun(run);
        return;
    }
    CCadView& view = *run.view;
    const std::string texture = RunFile(folder, "texture_checker.png");
    EnsureCheckerTexture(texture);
    // Only detects which renderer is in use and switches nothing. The name goes into the report
    // and picture names, so a Direct2D run and a GDI run can share a folder.
    const bool direct2D = GetD2DRenderer() != nullptr;
    const char* rendererName = direct2D ? "d2d" : "gdi";
    const UiSources sources = FindSources(*run.frame, texture);

    std::string report =
        Format("# UI tests: colour, texture, transparency (%s)\r\n\r\n", direct2D ? "Direct2D" : "GDI");
    report +=
        "Each object is added to an empty drawing, selected with a mouse click on its outline (Select tool), "
        "then: fill colour = right click on a colour-bar swatch; texture = click on a pattern-bar button "
        "(its source set to the test checker); a picked texture starts tiled (checked), Format > Texture > "
        "Tile unticks it for the stretched cases; blend modes = Format > Texture menu items (checked "
        "enabled first); transparency = Format > Transparency, slider dragged to 50, OK. Pixels are read "
        "back from the window.\r\n\r\n";
    if (sources.strip)
        report += Format("Colour and texture bar (new shell): colour chip %s, texture chip %s.\r\n\r\n",
                         ColourHex(sources.colour).c_str(), sources.stripTexture ? "found" : "none found");
    else
        report += Format("Colour-bar swatch used: %s. Pattern button: %s.\r\n\r\n",
                         sources.colourChip ? ColourHex(sources.colour).c_str() : "none found",
                         sources.patternChip ? "found" : "none found");
    report += "| Object | Case | Result |\r\n| --- | --- | --- |\r\n";
    std::string csv = "object,case,renderer,status,detail\r\n";
    int passed = 0, total = 0;
    // The axis marks sit at the drawing's origin, under the figures' centres,
    // and would show through a texture's transparent texels; the cases look
    // at the figures alone.
    const bool axes = drawing->m_showAxes;
    drawing->m_showAxes = false;
    for (const RenderTestObject& object : objects) {
        for (int fillCase = 0; fillCase < kFillCaseCount; ++fillCase) {
            CFigure* figure = nullptr;
            CaseResult result;
            try {
                std::unique_ptr<CFigure> made = object.make();
                // The drawing owns the figure only if AddFigure succeeds; otherwise the unique_ptr
                // still deletes it, and figure stays null so that nothing is removed below.
                if (made && drawing->AddFigure(made.get())) figure = made.release();
                result = RunUiCase(view, *drawing, sources, object, fillCase, texture,
                                   CasePngPath(folder, "ui_", object.name, fillCase, rendererName));
            } catch (...) {
                result = {"ERROR", "exception while driving the case"};
            }
            // A figure is deleted only when nothing is selected any more; otherwise it stays, and
            // the note warns that later cases share the drawing with it.
            if (figure && drawing->GetSelectedCount() > 0)
                result.detail += " (still selected; left in the drawing)";
            else if (figure)
                DeleteFigure(*drawing, figure);
            ++total;
            if (result.status == "PASS") ++passed;
            const std::string cell = result.status == "PASS" ? "PASS" : result.status + ": " + result.detail;
            report += Format("| %s | %s | %s |\r\n", object.name, FillCaseName(fillCase), cell.c_str());
            // The detail is quoted because it is free text and may hold commas, which would
            // otherwise split the column.
            csv += Format("%s,%s,%s,%s,", object.name, FillCaseName(fillCase), rendererName,
                          result.status.c_str()) +
                   CsvQuoted(result.detail) + "\r\n";
        }
    }
    // Restores the saved setting and does not simply switch the axes on, as they may have been
    // hidden before the run.
    drawing->m_showAxes = axes;
    report += Format("\r\n%d of %d pass.\r\n", passed, total);
    WriteTextFile(report, RunFile(folder, std::string("ui_") + rendererName + ".md"));
    WriteTextFile(csv, RunFile(folder, std::string("ui_") + rendererName + ".csv"));
    if (texturesOnly)
        CloseAfterRun(run);
    else
        FinishRun(run, folder, false);
}

bool StartUITestsIfRequested(const SelfTestRun& run) {
    const std::string folder = RunVariable("ORVOCAD_RUN_UI_TESTS");
    if (folder.empty()) return false;
    // The folder is captured by value because the step can run after this function has returned.
    // The step works with the run it is handed then, not with the one passed in here.
    ArmRunStep(run, 1500,
               [folder](const SelfTestRun& live) { RunUITests(live, folder, RenderTestObjects()); });
    return true;
}
