#include "dialogs/CPrintPageDlg.h"

#include "platform/print_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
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
    for (const Case& c : {Case{true, "Auto: landscape", "Prints on 297 x 210 mm"},
                          Case{false, "Auto: portrait", "Prints on 210 x 297 mm"}}) {
        SCOPED_TRACE(c.automatic);
        CPrintPageDlg dialog(PrintSettings(), c.wide);
        EXPECT_EQ(Control<QComboBox>(dialog, 1162)->itemText(0), c.automatic);
        const QString paper = Control<QLabel>(dialog, 1160)->text();
        EXPECT_TRUE(paper.startsWith("A4 210 x 297 mm, automatic orientation, margins 10 mm")) << paper.toStdString();
        EXPECT_TRUE(paper.endsWith(QString("\n") + c.prints)) << paper.toStdString();
        EXPECT_EQ(Control<QLabel>(dialog, 1171)->text(), "Margins: 10 mm");
        EXPECT_FALSE(Control(dialog, 1170)->isEnabled()) << "no units callback";
    }
    PrintSettings uneven;
    uneven.margins[PrintSettings::kTop] = 5;
    CPrintPageDlg dialog(uneven, false);
    EXPECT_EQ(Control<QLabel>(dialog, 1171)->text(), "Margins: 10, 5, 10, 10 mm");
    dialog.SetUnitsCallback([] {});
    EXPECT_TRUE(Control(dialog, 1170)->isEnabled());
    // Fit to the page: no scale, no pages; the scale: both, the overlap
    // only with several pages.
    auto enabled = [&dialog] {
        std::string out;
        for (int id : {1165, 1166, 1180, 1181, 1182})
            out += Control(dialog, id)->isEnabled() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(enabled(), "00000");
    Control<QAbstractButton>(dialog, 1164)->click();
    EXPECT_EQ(enabled(), "11100");
    Control<QAbstractButton>(dialog, 1180)->click();
    EXPECT_EQ(enabled(), "11111");
    Control<QAbstractButton>(dialog, 1163)->click();
    EXPECT_EQ(enabled(), "00000");
}

TEST(CPrintPageDlgTest, SystemPageSetupTakesPaperMarginsAndALandscapeSwitch) {
    CPrintPageDlg dialog(PrintSettings(), false);
    Control<QComboBox>(dialog, 1162)->setCurrentIndex(1); // Portrait
    PageSetupRequest asked;
    SetPageSetupAnswerer([&asked](PageSetupRequest& request) {
        asked = request;
        request.printer.paperCode = 1;
        request.printer.landscape = true;
        for (double& m : request.margins)
            m = 12.5;
        return true;
    });
    Control<QAbstractButton>(dialog, 1161)->click();
    EXPECT_FALSE(asked.printer.landscape) << "the list's choice goes to the dialog";
    EXPECT_DOUBLE_EQ(asked.margins[0], 10);
    EXPECT_EQ(Control<QComboBox>(dialog, 1162)->currentIndex(), 2) << "Landscape";
    const PrintSettings& s = dialog.Settings();
    EXPECT_EQ(s.paperCode, 1);
    EXPECT_DOUBLE_EQ(s.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(s.paperHeight, 279.4);
    EXPECT_EQ(s.orientation, PrintSettings::kLandscape);
    EXPECT_EQ(Control<QLabel>(dialog, 1171)->text(), "Margins: 12.5 mm");
    // Cancelled, the system dialog changes nothing.
    SetPageSetupAnswerer([](PageSetupRequest& request) {
        request.printer.paperCode = 8;
        return false;
    });
    Control<QAbstractButton>(dialog, 1161)->click();
    EXPECT_EQ(dialog.Settings().paperCode, 1);
    SetPageSetupAnswerer(nullptr);
}
