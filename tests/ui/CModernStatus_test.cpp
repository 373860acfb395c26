/*
 * Drives the status bar of a real main frame and checks its texts, chips, badge, colours and
 * scaling. The fixture starts the application, shows a 1200 by 700 frame and picks up that frame's
 * bar; input then arrives through the view, the drawing's notifications, commands or synthetic Qt
 * events. Results are read from the bar's texts and chip records, or as single pixels of the
 * picture it last presented. A picture is only current after a repaint, so the tests either force
 * one or let pending events run first.
 */
#include "ui/CModernStatus.h"

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "geometry/CVector.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/mcp_state.h"
#include "ui/CModernBar.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class ModernStatusTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(1200, 700);
        app.MainFrame()->show();
        QApplication::processEvents();
        status = app.MainFrame()->ModernStatus();
        ASSERT_NE(status, nullptr);
    }
    // These settings are not members of the fixture, so a value left by one test would still hold
    // for the next one in the same process.
    void TearDown() override {
        mcp_state::SetRunning(false);
        mcp_state::SetPort(8765);
        SetDpiScaleOverride(0);
        SetDarkTheme(false);
    }
    // Repaints now and returns the picture the bar shows.
    const QImage& Shown() {
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // the old picture to be read.
        status->repaint();
        return status->PresentedImage();
    }
    // The leftmost column in which the row band holds the colour.
    static int FirstColumnOf(const QImage& image, QRgb colour, int x0, int x1) {
        // Columns are the outer loop, so the first hit has the smallest x. The match is exact, so
        // blended edge pixels do not count; x1 is excluded and -1 means not found.
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) == colour)
                    return x;
        return -1;
    }
    // QRect's right and bottom belong to the area, hence the <= in both loops. QRect(490, 8, 20,
    // 12) covers columns 490 to 509 and rows 8 to 19. The area must lie inside the image.
    static bool Inked(const QImage& image, QRect area, QRgb background) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    }
    CCadApp app;
    CModernStatus* status = nullptr;
};

} // namespace

TEST_F(ModernStatusTest, IsTheOutermostBottomBarWithSevenToggles) {
    CMainFrame* frame = app.MainFrame();
    EXPECT_EQ(status->objectName(), QString::number(kDockStatus));
    EXPECT_EQ(status->height(), 28);
    ASSERT_EQ(status->m_items.size(), 7u);
    EXPECT_EQ(status->m_items.back().label, "Near");
    EXPECT_EQ(status->m_items.back().rect.right, status->width() - 8);
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_EQ(status->m_items[i].rect.left, status->m_items[i - 1].rect.right + 4);
    // Below the classic toolbars of the bottom.
    const int statusTop = status->mapTo(frame, QPoint(0, 0)).y();
    for (unsigned id : {kDockZoomBar, kDockSnappingBar})
        if (QToolBar* bar = frame->Toolbar(id); bar && bar->isVisible()) {
            EXPECT_LT(bar->mapTo(frame, QPoint(0, 0)).y(), statusTop) << id;
        }
}

TEST_F(ModernStatusTest, CursorAndSelectionFollowTheViewAndTheDrawing) {
    CCadView* view = app.View();
    EXPECT_EQ(status->CursorText(), "");
    // Shown() returns a reference, so the copy keeps the earlier picture from changing with the
    // next repaint.
    const QImage before = Shown().copy();
    // A move over the view.
    const CVector target(40, 25, 0);
    const CPoint at = view->WorldToClient(target);
    QTest::mouseMove(view->viewport(), QPoint(at.x, at.y));
    QApplication::processEvents();
    // A client point is whole pixels, so the pixel is converted back and the expected text built
    // from that; it may differ slightly from (40, 25).
    const CVector p = view->ClientToWorld(at);
    EXPECT_EQ(status->CursorText(), "X " + std::to_string(int(std::lround(p.x))) + "   Y " +
                                        std::to_string(int(std::lround(p.y))));
    EXPECT_NE(Shown(), before);
    // The selection's measures; 0 length and area clears them, NaN shows a dash.
    float length = 12.345f, angle = 30, area = 0, x = 0, y = 0, z = 0;
    std::string text;
    // The record holds pointers, so assigning to length or area below changes what the next
    // notification reports.
    SelectionInfoRecord record{&length, &angle, &area, &text, &x, &y, &z};
    app.Document()->Drawing()->NotifyObservers("selectinfo", &record);
    EXPECT_EQ(status->SelectionText(), "Length 12.3   Angle 30.0\xB0   Area 0");
    length = 0;
    app.Document()->Drawing()->NotifyObservers("selectinfo", &record);
    EXPECT_EQ(status->SelectionText(), "");
    // Length is still 0 here, but NaN does not compare equal to 0, so the text is not cleared:
    // length and angle stay and only the area turns into a dash.
    area = std::numeric_limits<float>::quiet_NaN();
    app.Document()->Drawing()->NotifyObservers("selectinfo", &record);
    EXPECT_EQ(status->SelectionText(), "Length 0.0   Angle 30.0\xB0   Area -");
    CVector nan(std::nan(""), 3, 0);
    status->Update("mouse", &nan);
    EXPECT_EQ(status->CursorText(), "X -   Y 3");
    // An aspect the bar does not know must be ignored without reading its null data; no assertion
    // follows, getting past the call is the check.
    status->Update("other", nullptr);
}

TEST_F(ModernStatusTest, SelectingALineByClickShowsItsMeasuresAlsoInADrawingOpenedLater) {
    // The second round proves that the bar listens to the drawing of the newly opened file and not
    // just to the one present at startup.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // A drawing read from a file replaces the first one.
            std::string path = folder.File("one.ovd");
            std::string error;
            ASSERT_TRUE(app.Document()->Save(3, path, error)) << error;
            ASSERT_TRUE(app.Document()->OnOpenDocument(path));
            status->SetMessageText("");
        }
        CDraw* drawing = app.Document()->Drawing();
        drawing->AddFigure(new CLine(CVector(0, 0, 0), CVector(30, 40, 0)));
        CCadView* view = app.View();
        Commands().Run(kIdEditSelect); // the selection tool
        view->InvalidateAll();
        // The line from (0, 0) to (30, 40) is 50 long, and (15, 20) is its midpoint, so the click
        // lands on it.
        const CPoint at = view->WorldToClient(CVector(15, 20, 0));
        view->OnLButtonDown(MK_LBUTTON, at);
        view->OnLButtonUp(0, at);
        EXPECT_EQ(status->SelectionText().rfind("Length 50.0", 0), 0u) << round << " " << status->SelectionText();
    }
}

TEST_F(ModernStatusTest, HoveredMenuItemsAndBarItemsShowTheirPrompts) {
    CMainFrame* frame = app.MainFrame();
    QAction* save = frame->Actions().Action(kIdFileSave);
    ASSERT_NE(save, nullptr);
    QStatusTipEvent tip(save->statusTip());
    QApplication::sendEvent(frame, &tip);
    EXPECT_EQ(status->MessageText(), "Save the active document");
    QStatusTipEvent idle(QString{});
    QApplication::sendEvent(frame, &idle);
    EXPECT_EQ(status->MessageText(), "");
    // A command without a prompt shows its name.
    EXPECT_EQ(frame->Actions().Action(kIdViewPanel)->statusTip(),
              QStringLiteral("Properties and Layers panel"));
    // Hovering the "Snap" chip (fly-by), then leaving the bar.
    const CRect& snap = status->m_items[0].rect;
    QTest::mouseMove(status, QPoint((snap.left + snap.right) / 2, (snap.top + snap.bottom) / 2));
    EXPECT_EQ(status->m_hot, 0);
    EXPECT_EQ(status->MessageText(), "Set snapping on");
    EXPECT_EQ(status->ItemTip(2), "End");
    EXPECT_EQ(status->ItemTip(1), "Grid"); // no name: its label
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(status, &leave);
    EXPECT_EQ(status->m_hot, -1);
    EXPECT_EQ(status->MessageText(), "");
    // A top-bar button under the mouse shows its prompt too.
    CModernBar* top = frame->ModernBar();
    ASSERT_NE(top, nullptr);
    const auto quick = std::find_if(top->m_items.begin(), top->m_items.end(),
                                    [](const UiBarItem& item) { return item.id == kIdFileSave; });
    ASSERT_NE(quick, top->m_items.end());
    const CRect& r = quick->rect;
    QTest::mouseMove(top, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(status->MessageText(), "Save the active document");
}

TEST_F(ModernStatusTest, AChipRunsItsCommandAndIsCheckedAtTheNextPass) {
    CMainFrame* frame = app.MainFrame();
    // Settles the checked states first, so that later repaints come from the click alone.
    frame->UpdatePass();
    const CRect& end = status->m_items[2].rect;
    const QPoint centre((end.left + end.right) / 2, (end.top + end.bottom) / 2);
    EXPECT_FALSE(status->m_items[2].checked);
    Shown();
    const int before = status->PaintCount();
    QTest::mouseClick(status, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(app.Document()->Drawing()->IsSnapModeOn("end"));
    QApplication::processEvents();
    const int afterClick = status->PaintCount();
    EXPECT_GT(afterClick, before);
    // One repaint for the pass that changed something, none after.
    frame->UpdatePass();
    EXPECT_TRUE(status->m_items[2].checked);
    EXPECT_TRUE(status->m_items[0].checked); // the mode turned snapping on
    QApplication::processEvents();
    EXPECT_EQ(status->PaintCount(), afterClick + 1);
    // Nothing changed since the last pass, so the bar must not ask for another paint; otherwise it
    // would repaint on every pass.
    frame->UpdatePass();
    QApplication::processEvents();
    EXPECT_EQ(status->PaintCount(), afterClick + 1);
    // The checked chip is outlined in the accent.
    const QImage& shown = status->PresentedImage();
    const QRgb accent = ToGdiColor(GetUiTheme().accent).rgb();
    EXPECT_NE(FirstColumnOf(shown, accent, end.left, end.right), -1);
    // The menu item says the same.
    EXPECT_TRUE(frame->Actions().Action(kIdSnapEndpoint)->isChecked());
}

TEST_F(ModernStatusTest, TheBadgeShowsThePortAndLongTextsEndBeforeIt) {
    const QRgb accent = ToGdiColor(GetUiTheme().accent).rgb();
    const QRgb window = ToGdiColor(GetUiTheme().window).rgb();
    // Checked chips are outlined in the accent colour too, so the search for the badge stops at
    // the first chip.
    const int chips = status->m_items.front().rect.left;
    EXPECT_EQ(FirstColumnOf(Shown(), accent, 0, chips), -1);
    mcp_state::SetPort(8765);
    mcp_state::SetRunning(true);
    const QImage& shown = Shown();
    const int badge = FirstColumnOf(shown, accent, 0, chips);
    // The message starts at column 490, so a badge beyond 500 leaves room for some of it.
    ASSERT_GT(badge, 500);
    status->SetMessageText(std::string(400, 'W'));
    const QImage& withText = Shown();
    // The message ends (with an ellipsis) before the badge.
    const int messageLeft = 12 + 150 + 320 + 8;
    EXPECT_TRUE(Inked(withText, QRect(messageLeft, 8, 20, 12), window));
    // The eight columns from badge - 12 to badge - 5 must stay bare; rows 1 to 26 leave out the
    // top and bottom row of the 28.
    EXPECT_FALSE(Inked(withText, QRect(badge - 12, 1, 8, 26), window));
    EXPECT_EQ(FirstColumnOf(withText, accent, 0, chips), badge);
}

TEST_F(ModernStatusTest, TheThemeSwitchRepaintsTheBarInTheOtherPalette) {
    const QRgb light = ToGdiColor(MakeUiTheme(false).window).rgb();
    const QRgb dark = ToGdiColor(MakeUiTheme(true).window).rgb();
    EXPECT_EQ(Shown().pixel(300, 14), light);
    Commands().Run(kIdViewDarkTheme);
    // No repaint is forced here: the command itself must have made the bar ask for one.
    QApplication::processEvents();
    EXPECT_EQ(status->PresentedImage().pixel(300, 14), dark);
}

TEST_F(ModernStatusTest, ScaledBarsGrowByTheScale) {
    SetDpiScaleOverride(2.0f);
    EXPECT_EQ(status->CalcFixedLayout().height(), 56);
    // Resizing lays the chips out again, so the scale has to be set first. The margin of 8 becomes
    // 16 and the height of 28 becomes 56.
    status->resize(1200, 56);
    EXPECT_EQ(status->m_items.back().rect.right, 1200 - 16);
    EXPECT_EQ(status->m_items.back().rect.top, 8);
}

TEST_F(ModernStatusTest, AnyProfileThemeValuePaintsOneOfTheTwoPalettes) {
    struct Case {
        const char* value;
        bool dark;
    };
    // A stored value counts as a number: 5 and -1 are not 0 and mean dark, while a word such as
    // "text" reads as 0 and means light.
    for (Case c : {Case{"5", true}, Case{"-1", true}, Case{"0", false}, Case{"text", false}, Case{"", false}}) {
        QSettings(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD")).setValue("UI/Dark", c.value);
        ResetUiTheme();
        EXPECT_EQ(IsDarkTheme(), c.dark) << c.value;
        EXPECT_EQ(Shown().pixel(300, 14), ToGdiColor(MakeUiTheme(c.dark).window).rgb()) << c.value;
    }
    ResetUiTheme();
}

// "Area" is a size: a rectangle shows its magnitude,
// whichever way round its outline runs.
TEST_F(ModernStatusTest, TheSelectionsAreaIsItsMagnitude) {
    CCadView* view = app.View();
    // The outline both ways round.
    const std::vector<CVector> outlines[] = {
        {CVector(0, 0, 0), CVector(200, 0, 0), CVector(200, 100, 0), CVector(0, 100, 0), CVector(0, 0, 0)},
        {CVector(0, 0, 0), CVector(0, 100, 0), CVector(200, 100, 0), CVector(200, 0, 0), CVector(0, 0, 0)},
    };
    for (int way = 0; way < 2; ++way) {
        CDraw* drawing = app.Document()->Drawing();
        drawing->AddFigure(new CLine(outlines[way]));
        Commands().Run(kIdEditSelect);
        view->InvalidateAll();
        // (100, 0) is the middle of the edge both outlines share at y = 0.
        const CPoint at = view->WorldToClient(CVector(100, 0, 0));
        view->OnLButtonDown(MK_LBUTTON, at);
        view->OnLButtonUp(0, at);
        const std::string shown = status->SelectionText();
        // 200 times 100 is 20000; a signed area would show as "Area -20000" one way round, which
        // does not contain this text.
        EXPECT_NE(shown.find("Area 20000"), std::string::npos) << shown;
        drawing->Clear();
        app.Document()->SetModifiedFlag(false);
    }
}
