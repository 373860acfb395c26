/*
 * Drives the print page dialog through its controls, without a modal loop, and reads the outcome
 * from labels, enabled states and Settings(). The system page setup is replaced by an answerer
 * that edits the request and returns whether the user accepted it. That answerer is global and
 * refers to a local of the test, so it has to be replaced or cleared before the test ends.
 */
#include "dialogs/CPrintPageDlg.h"

#include "platform/commands/control_ids.h"
#include "platform/print_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Finds a control by its id. The default type is enough for the enabled state; texts and indexes
// need the real class.
template <typename W = QWidget>
W* Control(CPrintPageDlg& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
}
} // namespace

TEST(CPrintPageDlgTest, OpensWithTheAutomaticOrientationSummariesAndEnabling) {
    struct Case {
        bool wide;
        const char* automatic;
        const char* prints;
    };
    // The settings are equal in both cases; the wide flag alone turns the sheet from 210 x 297 to
    // 297 x 210.
    for (const Case& c : {Case{true, "Auto: landscape", "Prints on 297 x 210 mm"},
                          Case{false, "Auto: portrait", "Prints on 210 x 297 mm"}}) {
        SCOPED_TRACE(c.automatic);
        CPrintPageDlg dialog(PrintSettings(), c.wide);
        EXPECT_EQ(Control<QComboBox>(dialog, kPageSetupOrientation)->itemText(0), c.automatic);
        const QString paper = Control<QLabel>(dialog, kPageSetupPaperSummary)->text();
        EXPECT_TRUE(paper.startsWith("A4 210 x 297 mm, automatic orientation, margins 10 mm")) << paper.toStdString();
        EXPECT_TRUE(paper.endsWith(QString("\n") + c.prints)) << paper.toStdString();
        EXPECT_EQ(Control<QLabel>(dialog, kPageSetupMarginSummary)->text(), "Margins: 10 mm");
        EXPECT_FALSE(Control(dialog, kPageSetupUnits)->isEnabled()) << "no units callback";
    }
    PrintSettings uneven;
    uneven.margins[PrintSettings::kTop] = 5;
    CPrintPageDlg dialog(uneven, false);
    // Equal margins are shown as one number. One that differs brings out all four, with the top
    // margin second.
    EXPECT_EQ(Control<QLabel>(dialog, kPageSetupMarginSummary)->text(), "Margins: 10, 5, 10, 10 mm");
    dialog.SetUnitsCallback([] {});
    EXPECT_TRUE(Control(dialog, kPageSetupUnits)->isEnabled());
    // Fit to the page: no scale, no pages; the scale: both, the overlap
    // only with several pages.
    auto enabled = [&dialog] {
        std::string out;
        for (int id : {kPageSetupScalePaper, kPageSetupScaleDrawing, kPageSetupSeveralPages,
                       kPageSetupOverlap, kPageSetupOverlapLabel})
            out += Control(dialog, id)->isEnabled() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(enabled(), "00000");
    Control<QAbstractButton>(dialog, kPageSetupScale)->click();
    EXPECT_EQ(enabled(), "11100");
    Control<QAbstractButton>(dialog, kPageSetupSeveralPages)->click();
    EXPECT_EQ(enabled(), "11111");
    // Several pages was switched on before this click, yet fitting to the page must still disable
    // the overlap.
    Control<QAbstractButton>(dialog, kPageSetupFit)->click();
    EXPECT_EQ(enabled(), "00000");
}

TEST(CPrintPageDlgTest, SystemPageSetupTakesPaperMarginsAndALandscapeSwitch) {
    CPrintPageDlg dialog(PrintSettings(), false);
    Control<QComboBox>(dialog, kPageSetupOrientation)->setCurrentIndex(1); // Portrait
    PageSetupRequest asked;
    SetPageSetupAnswerer([&asked](PageSetupRequest& request) {
        // Copied before the answer is filled in, so it shows what the dialog sent.
        asked = request;
        request.printer.paperCode = 1;
        request.printer.landscape = true;
        for (double& m : request.margins)
            m = 12.5;
        return true;
    });
    Control<QAbstractButton>(dialog, kPageSetupPaper)->click();
    EXPECT_FALSE(asked.printer.landscape) << "the list's choice goes to the dialog";
    EXPECT_DOUBLE_EQ(asked.margins[0], 10);
    EXPECT_EQ(Control<QComboBox>(dialog, kPageSetupOrientation)->currentIndex(), 2) << "Landscape";
    const PrintSettings& s = dialog.Settings();
    EXPECT_EQ(s.paperCode, 1);
    // Width and height stay those of the upright sheet; landscape is held in the orientation
    // alone.
    EXPECT_DOUBLE_EQ(s.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(s.paperHeight, 279.4);
    EXPECT_EQ(s.orientation, PrintSettings::kLandscape);
    EXPECT_EQ(Control<QLabel>(dialog, kPageSetupMarginSummary)->text(), "Margins: 12.5 mm");
    // Cancelled, the system dialog changes nothing.
    SetPageSetupAnswerer([](PageSetupRequest& request) {
        request.printer.paperCode = 8;
        return false;
    });
    Control<QAbstractButton>(dialog, kPageSetupPaper)->click();
    // The 8 was already in the request when false came back, so the dialog has to drop the request
    // as a whole.
    EXPECT_EQ(dialog.Settings().paperCode, 1);
    SetPageSetupAnswerer(nullptr);
}
