/*
 * Tests the main window in three set-ups: a bare frame without a document, a frame joined to a
 * document and a view for the layer list, and the running program for keys and the splash window.
 * Commands go through the shared command table, and results are read from the widgets, the actions
 * and the stored profile. Check marks and enabled states are refreshed by UpdatePass, so it has to
 * run between a command and a look at an action. The profile outlives a frame, which lets a test
 * close one frame and build another to see what was kept.
 */
#include "app/CMainFrame.h"

#include "app/CCadDoc.h"
#include "app/CSplashWnd.h"
#include "app/CommandResources.h"
#include "app/app_fixture.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/Profile.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/commands/commands.h"
#include "ui/CModernBar.h"
#include "ui/CModernCommandBar.h"
#include "ui/CModernRail.h"
#include "ui/CModernStatus.h"
#include "ui/UiTheme.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture for a frame on its own. Commands that need a view or a document have no handler here and
// show disabled.
class CMainFrameTest : public ShellFixture {
protected:
    // Environment variables last as long as the process, so a switch set by one test would
    // otherwise change the shell built in the next.
    void TearDown() override {
        unsetenv("ORVOCAD_RUN_UI_TESTS");
        unsetenv("ORVOCAD_NO_NEW_SHELL");
        unsetenv("ORVOCAD_SHOW_UNFINISHED");
    }
    std::unique_ptr<CMainFrame> MakeFrame() {
        auto frame = std::make_unique<CMainFrame>();
        frame->show();
        // Pending show and layout events are handled here, so visibility and sizes can be checked
        // as soon as the frame is returned.
        QApplication::processEvents();
        return frame;
    }
    // An action's check mark is as old as the last update pass, so a pass is run first. An id
    // without an action counts as unchecked.
    static bool Checked(CMainFrame& frame, unsigned id) {
        frame.UpdatePass();
        QAction* action = frame.Actions().Action(id);
        return action && action->isChecked();
    }
};

// The popup of the menu bar whose label, "&" removed, is the text.
QMenu* Popup(const QList<QAction*>& actions, const QString& text) {
    // Entries without a submenu are passed over, and null is returned if no label fits, which the
    // caller must check.
    for (QAction* action : actions)
        if (action->menu() && action->text().remove('&') == text)
            return action->menu();
    return nullptr;
}

TEST_F(CMainFrameTest, ShowsAndClosesOnTheOffscreenPlatform) {
    auto* frame = new CMainFrame;
    // The frame deletes itself once it is closed, so the pointer must not be used after the close
    // below.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("OrvoCAD"));
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
}

TEST_F(CMainFrameTest, MenusCarryEveryLabelAndIdOfTheData) {
    // Whole menus: the pruning has tests of its own.
    setenv("ORVOCAD_SHOW_UNFINISHED", "1", 1);
    auto frame = MakeFrame();
    // Walk the data and the menus side by side, by position.
    std::function<void(const std::vector<MenuItemData>&, const QList<QAction*>&, const std::string&)> walk =
        [&](const std::vector<MenuItemData>& items, const QList<QAction*>& actions, const std::string& path) {
            // The sizes must agree before items are paired by position. A fatal failure leaves
            // just this call of the lambda, not the whole test.
            ASSERT_EQ(int(items.size()), actions.size()) << path;
            for (int i = 0; i < actions.size(); ++i) {
                const MenuItemData& item = items[std::size_t(i)];
                QAction* action = actions[i];
                SCOPED_TRACE(path + " > " + item.label);
                EXPECT_EQ(action->isSeparator(), item.separator);
                if (item.separator)
                    continue;
                // The expected text is the plain label plus whatever starts at the tab. For
                // "Undo\tCtrl+Z" that is "Undo" followed by "\tCtrl+Z", so the shortcut shown in
                // the menu is checked as well.
                EXPECT_EQ(action->text().remove('&').toStdString(), PlainMenuLabel(item.label) +
                              (item.label.find('\t') == std::string::npos ? "" : item.label.substr(item.label.find('\t'))));
                if (item.popup) {
                    ASSERT_NE(action->menu(), nullptr);
                    walk(item.items, action->menu()->actions(), path + " > " + item.label);
                } else {
                    // Each action carries its command id as decimal text in its object name; the
                    // tests use that to get from a widget back to a command.
                    EXPECT_EQ(action->objectName().toUInt(), item.id);
                }
            }
        };
    walk(ProgramResources().menus.at(kMenuMain), frame->menuBar()->actions(), "");

    // A few items as other parts of the program look for them.
    struct Case {
        const char* popup;
        const char* label;
        unsigned id;
    };
    const Case cases[] = {
        {"View", "Dark Theme", kIdViewDarkTheme},
        {"View", "Classic Toolbars", kIdViewClassicToolbars},
        {"Edit", "Layer\tCtrl+L", kIdEditLayer},
        {"Help", "Tip of the Day...", kIdHelpTipOfTheDay},
        {"Help", "About OrvoCad...", kIdAppAbout},
        {"Edit", "Undo\tCtrl+Z", kIdEditUndo},
        {"Transform", "Insert Node", kIdTransformInsertNode},
        {"Modify", "NURBS Direct Manipulation", kIdModifyNurbsDirect},
        {"File", "Exit", kIdAppExit},
    };
    for (const Case& c : cases) {
        QMenu* popup = Popup(frame->menuBar()->actions(), c.popup);
        ASSERT_NE(popup, nullptr) << c.popup;
        bool found = false;
        // The label includes the tab and shortcut, so an item whose shortcut text changed is
        // reported as not found.
        for (QAction* action : popup->actions())
            if (action->text().remove('&') == QString::fromLatin1(c.label))
                found = action->objectName().toUInt() == c.id;
        EXPECT_TRUE(found) << c.label;
    }
    // Items whose handlers come later show disabled; grayed items stay so.
    frame->UpdatePass();
    EXPECT_FALSE(frame->Actions().Action(kIdModifyNurbsDirect)->isEnabled());
    // The line tool can be run in the full program; it is disabled here because this frame has no
    // view to handle it.
    EXPECT_FALSE(frame->Actions().Action(kIdDrawPolyline)->isEnabled());
    EXPECT_TRUE(frame->Actions().Action(kIdHelpTipOfTheDay)->isEnabled());
}

// The running program: keys reach the program's own handlers.
class CMainFrameAppTest : public RunningAppFixture {
protected:
    // Puts one rectangle, 200 wide and 80 high, into the running program, so a count of 1 means
    // present and 0 means deleted.
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        auto rect = std::make_unique<CRectangle>();
        rect->SetCorners(CVector(-100, -50, 0), CVector(100, 30, 0));
        Drawing()->AddOwnedFigure(std::move(rect))->Refresh();
        // Without this the undo keys could take back the rectangle's own creation instead of the
        // deletion under test.
        Drawing()->ClearUndoHistory();
        Frame();
    }
    void TearDown() override { app.Document()->SetModifiedFlag(false); }
    int Count() { return Drawing()->GetFigureCount(); }
    // The assertions end just this helper when they fail, not the calling test, so the tests check
    // their own counts as well.
    void SelectAll() {
        ASSERT_TRUE(Commands().Run(kIdEditSelectAll));
        ASSERT_EQ(Drawing()->GetSelectedCount(), Count());
    }
};

TEST_F(CMainFrameAppTest, AcceleratorsAndTheKeyFilterInEditControls) {
    int palettes = 0;
    app.MainFrame()->SetCommandPaletteOpener([&] { ++palettes; });
    // Shortcuts of disabled actions do not fire in Qt, so the enabled states are brought up to
    // date before the first key.
    app.MainFrame()->UpdatePass();

    // On the view: Delete deletes; Ctrl+Z and Alt+Backspace undo.
    View()->setFocus();
    SelectAll();
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Count(), 1);
    SelectAll();
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(View(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Count(), 1);

    // In an edit control only Ctrl+S, O, N, P, K, the function keys and Alt
    // combinations reach the frame.
    auto* edit = new QLineEdit(View());
    edit->show();
    SelectAll();
    // The rectangle is deleted by command, not by key, so that there is something to undo while
    // the edit control has the focus.
    ASSERT_TRUE(Commands().Run(kIdEditDelete));
    ASSERT_EQ(Count(), 0);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z belongs to the edit control, so the rectangle stays deleted. Alt+Backspace, the other
    // undo key, does pass to the frame and brings it back.
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Count(), 1);
    SelectAll();
    edit->setFocus();
    // The rectangle is selected, so a Delete that leaked out of the edit control would lower the
    // count to 0.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    // The drawing has no path yet, so the save asks for one, and that dialog is the sign that
    // Ctrl+S reached the frame.
    EXPECT_EQ(saveDialogs, 1);
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_A}) {
        // Qt sends this event before it looks for a shortcut, and a widget that accepts it keeps
        // the key for itself. The letter A must be accepted, while F1 must be left for the frame.
        QKeyEvent over(QEvent::ShortcutOverride, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &over);
        EXPECT_EQ(over.isAccepted(), key != Qt::Key_F1) << key;
    }
    // Ctrl+K opens the palette, also from the edit, and goes no further.
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_K, Qt::ControlModifier);
    // One opening for the key in the edit control and one for the key in the view; a key handled
    // twice would give more.
    EXPECT_EQ(palettes, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

TEST_F(CMainFrameTest, FirstStartShowsTheModernShellAndTheClassicOneOnRequest) {
    // The toolbars that the classic shell shows by default. They are hidden at the first start and
    // must be back together after the switch.
    const unsigned shown[] = {kToolbarStandard,  kToolbarDrawing, kDockZoomBar,      kToolbarSurfaceEditing,
                              kToolbarDimension, kDockSnappingBar, kToolbarCircles, kToolbarModifying,
                              kToolbarTransformation};
    {
        auto frame = MakeFrame();
        EXPECT_FALSE(frame->ClassicToolbars());
        EXPECT_FALSE(frame->menuBar()->isVisible());
        EXPECT_FALSE(frame->statusBar()->isVisible());
        for (unsigned id : shown)
            EXPECT_FALSE(frame->Toolbar(id)->isVisible()) << id;
        ASSERT_NE(frame->ModernBar(), nullptr);
        EXPECT_TRUE(frame->ModernBar()->isVisible());
        EXPECT_TRUE(frame->Rail()->isVisible());
        EXPECT_TRUE(frame->ModernStatus()->isVisible());
        frame->UpdatePass();
        // The command line shows as its entry says; the classic switch can run.
        EXPECT_TRUE(frame->Actions().Action(kIdViewCommandLine)->isChecked());
        EXPECT_TRUE(frame->Actions().Action(kIdViewClassicToolbars)->isEnabled());
        EXPECT_FALSE(frame->Actions().Action(kIdViewClassicToolbars)->isChecked());
        // The side panel shows, its switch checked; the selection toolbar has
        // its window.
        ASSERT_NE(frame->SidePanel(), nullptr);
        EXPECT_TRUE(frame->SidePanel()->isVisible());
        EXPECT_TRUE(frame->Actions().Action(kIdViewPanel)->isEnabled());
        EXPECT_TRUE(frame->Actions().Action(kIdViewPanel)->isChecked());
        EXPECT_TRUE(frame->Actions().Action(kIdViewSelectionBar)->isEnabled());
        EXPECT_TRUE(frame->Actions().Action(kIdViewSelectionBar)->isChecked());
        // The panel switch hides it and writes its entry.
        EXPECT_TRUE(Commands().Run(kIdViewPanel));
        EXPECT_FALSE(frame->ShowPanel());
        EXPECT_FALSE(frame->SidePanel()->isVisible());
        // The default passed here is the opposite of the expected value, so a missing entry fails
        // the check. The reads below do the same with 0.
        EXPECT_EQ(GetProfileInt("UI", "Panel", 1), 0);
        frame->UpdatePass();
        EXPECT_FALSE(frame->Actions().Action(kIdViewPanel)->isChecked());
        EXPECT_TRUE(Commands().Run(kIdViewPanel));
        EXPECT_TRUE(frame->SidePanel()->isVisible());
        EXPECT_EQ(GetProfileInt("UI", "Panel", 0), 1);
        // This third run of the switch leaves the panel hidden before the classic shell is turned
        // on.
        EXPECT_TRUE(Commands().Run(kIdViewPanel));
        // The classic shell: the menu bar and the classic set come back.
        EXPECT_TRUE(Commands().Run(kIdViewClassicToolbars));
        EXPECT_TRUE(frame->ClassicToolbars());
        // The switch writes its entry at once, before the frame is closed; the second frame below
        // starts from it.
        EXPECT_EQ(GetProfileInt("UI", "ClassicToolbars", 0), 1);
        EXPECT_TRUE(frame->menuBar()->isVisible());
        EXPECT_TRUE(frame->statusBar()->isVisible());
        frame->close();
    }
    // At the next start the classic shell is on, the command line hidden.
    auto frame = MakeFrame();
    EXPECT_TRUE(frame->ClassicToolbars());
    EXPECT_TRUE(frame->menuBar()->isVisible());
    for (unsigned id : shown)
        EXPECT_TRUE(frame->Toolbar(id)->isVisible()) << id;
    for (unsigned id : {kToolbarObjectSnap, kToolbarCreateSurface, kToolbarView, kToolbarText})
        EXPECT_FALSE(frame->Toolbar(id)->isVisible()) << id;
    // The wish to see the command line and its visibility are separate: the entry still says yes,
    // while the classic shell hides the window around it.
    EXPECT_TRUE(frame->ShowCommandLine());
    EXPECT_TRUE(frame->ModernCommandBar()->parentWidget()->isHidden());

    // Without the modern shell the classic one is forced on, its switch off.
    frame.reset();
    setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
    // The entry says no to the classic toolbars, yet with the modern shell switched off they must
    // show all the same, or the window would have neither set.
    WriteProfileInt("UI", "ClassicToolbars", 0);
    auto classic = MakeFrame();
    EXPECT_TRUE(classic->ClassicToolbars());
    // The modern bar is not merely hidden here but was never made, so code that uses it must
    // expect null.
    EXPECT_EQ(classic->ModernBar(), nullptr);
    classic->UpdatePass();
    EXPECT_FALSE(classic->Actions().Action(kIdViewClassicToolbars)->isEnabled());
}

// The two switches treat an empty value differently: for ORVOCAD_NO_NEW_SHELL it counts as not
// set, for ORVOCAD_RUN_UI_TESTS being present is enough.
TEST_F(CMainFrameTest, EnvironmentSwitchesCountSetAndEmptyValuesTheirWay) {
    unsetenv("ORVOCAD_NO_NEW_SHELL");
    EXPECT_TRUE(ModernShellWanted());
    setenv("ORVOCAD_NO_NEW_SHELL", "", 1);
    EXPECT_TRUE(ModernShellWanted());
    setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
    EXPECT_FALSE(ModernShellWanted());

    unsetenv("ORVOCAD_RUN_UI_TESTS");
    EXPECT_FALSE(IsUiTestRun());
    setenv("ORVOCAD_RUN_UI_TESTS", "", 1);
    EXPECT_TRUE(IsUiTestRun());
    // A UI test run does not save the layout.
    auto frame = MakeFrame();
    frame->close();
    // The key must be missing altogether, as the frame was closed in the normal way and would
    // otherwise have written its layout.
    EXPECT_FALSE(QSettings(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD")).contains("OrrvoCAD/State"));
}

TEST_F(CMainFrameTest, LayoutIsKeptAcrossFramesAndADamagedOneGivesDefaults) {
    {
        auto frame = MakeFrame();
        frame->Toolbar(kToolbarView)->show();
        // One toolbar is shown and another is moved to the left edge, so both visibility and
        // position have to survive the restart.
        frame->addToolBar(Qt::LeftToolBarArea, frame->Toolbar(kDockSnappingBar));
        EXPECT_TRUE(frame->close());
    }
    {
        auto frame = MakeFrame();
        EXPECT_TRUE(frame->Toolbar(kToolbarView)->isVisible());
        EXPECT_EQ(frame->toolBarArea(frame->Toolbar(kDockSnappingBar)), Qt::LeftToolBarArea);
        // Cancelling the save question keeps the window and saves nothing.
        frame->Toolbar(kToolbarView)->hide();
        // A guard that returns false vetoes the closing. It is asked both for the close box and
        // for the end of the session.
        frame->SetCloseGuard([] { return false; });
        EXPECT_FALSE(frame->close());
        EXPECT_FALSE(frame->OnEndSession());
        EXPECT_TRUE(frame->isVisible());
        // The guard is taken away again so that nothing holds the frame back when it is destroyed
        // at the end of this scope.
        frame->SetCloseGuard(nullptr);
    }
    {
        QSettings profile(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD"));
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end. The ten bytes are the two escapes, a space and the word.
        profile.setValue("OrrvoCAD/State", QByteArray("\x00\xff garbage", 10));
        // Text where a number belongs must be read as if the entry were missing, so the defaults
        // checked below are the modern shell with its command line on.
        profile.setValue("UI/ClassicToolbars", "many");
        profile.setValue("UI/CommandLine", "x");
    }
    auto frame = MakeFrame();
    EXPECT_FALSE(frame->ClassicToolbars());
    EXPECT_FALSE(frame->Toolbar(kToolbarDrawing)->isVisible());
    EXPECT_FALSE(frame->Toolbar(kToolbarView)->isVisible());
    EXPECT_TRUE(frame->ShowCommandLine());
}

TEST_F(CMainFrameTest, ToolbarsCarryTheirResourcesButtons) {
    auto frame = MakeFrame();
    const CommandResources& res = ProgramResources();
    // Each pair is a toolbar's control id and the id of the resource that lists its buttons. They
    // differ for the zoom and the snapping bar.
    const std::pair<unsigned, unsigned> bars[] = {
        {kToolbarStandard, kToolbarStandard},
        {kToolbarDrawing, kToolbarDrawing},
        {kDockZoomBar, kToolbarZoom},
        {kToolbarSurfaceEditing, kToolbarSurfaceEditing},
        {kToolbarDimension, kToolbarDimension},
        {kDockSnappingBar, kToolbarSnapping},
        {kToolbarObjectSnap, kToolbarObjectSnap},
        {kToolbarCircles, kToolbarCircles},
        {kToolbarModifying, kToolbarModifying},
        {kToolbarTransformation, kToolbarTransformation},
        {kToolbarCreateSurface, kToolbarCreateSurface},
        {kToolbarView, kToolbarView},
        {kToolbarText, kToolbarText},
    };
    for (auto [controlId, resource] : bars) {
        QToolBar* bar = frame->Toolbar(controlId);
        ASSERT_NE(bar, nullptr) << controlId;
        EXPECT_EQ(bar->objectName().toUInt(), controlId);
        std::vector<unsigned> buttons;
        // A separator is written as 0, the same mark the resource uses, so the order of buttons
        // and the places of the gaps are compared in one step.
        for (QAction* action : bar->actions())
            buttons.push_back(action->isSeparator() ? 0 : action->objectName().toUInt());
        EXPECT_EQ(buttons, res.toolbars.at(resource).buttons) << controlId;
    }
    // A button without an icon shows two letters of its name; its tool tip
    // is the tip part of its string.
    QAction* open = frame->Actions().Action(kIdFileOpen);
    // The toolbar makes the button for an action itself, so it is looked up through the action.
    // The cast gives null if the widget is of another type.
    auto* button = qobject_cast<QToolButton*>(frame->Toolbar(kToolbarStandard)->widgetForAction(open));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Op"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open"));
    // Commands without a handler anywhere show disabled.
    frame->UpdatePass();
    EXPECT_FALSE(frame->Actions().Action(kIdTextBold)->isEnabled());
}

TEST_F(CMainFrameTest, BarTogglesFlagsSyncAndLatches) {
    // Must be written before the frame is built, since the frame reads the entry at its start.
    WriteProfileInt("UI", "ClassicToolbars", 1); // the classic toolbars shown
    auto frame = MakeFrame();
    // Without sync a first click on a visible bar shows it again and checks
    // the item; the next hides it.
    QToolBar* drawing = frame->Toolbar(kToolbarDrawing);
    // The bar is visible, but its flag starts off, so flag and window disagree until the first
    // click.
    EXPECT_FALSE(Checked(*frame, kIdToolbarDrawing));
    Commands().Run(kIdToolbarDrawing);
    EXPECT_TRUE(drawing->isVisible());
    EXPECT_TRUE(Checked(*frame, kIdToolbarDrawing));
    Commands().Run(kIdToolbarDrawing);
    EXPECT_FALSE(drawing->isVisible());
    EXPECT_FALSE(Checked(*frame, kIdToolbarDrawing));
    // With sync a visible bar hides at once.
    QToolBar* surfaceEdit = frame->Toolbar(kToolbarSurfaceEditing);
    ASSERT_TRUE(surfaceEdit->isVisible());
    Commands().Run(kIdToolbarSurfaceEditing);
    EXPECT_FALSE(surfaceEdit->isVisible());
    // Two commands of one bar share its flag and its check.
    Commands().Run(kIdToolbarInfoOld);
    // One command is run and the other one is looked at, which shows that the flag belongs to the
    // bar and not to the command.
    EXPECT_TRUE(Checked(*frame, kIdViewInfoBar));
    // A bar without a window yet still keeps its flag.
    Commands().Run(kIdToolbarLayer);
    // The flag and the check mark of the layer command change although no window follows them.
    EXPECT_TRUE(frame->BarFlag(CMainFrame::kLayerBar));
    EXPECT_TRUE(Checked(*frame, kIdEditLayer));

    // Show ToolBars: the first use toggles its bars, the second only re-arms.
    bool zoomFlag = frame->BarFlag(CMainFrame::kZoomBar);
    Commands().Run(kIdToolbarsShow);
    // The flag is flipped by the first run, left alone by the second and flipped back by the
    // third, so after three runs it has its old value again.
    EXPECT_NE(frame->BarFlag(CMainFrame::kZoomBar), zoomFlag);
    // This bar was hidden by the click above and is brought back by the command.
    EXPECT_TRUE(drawing->isVisible());
    EXPECT_TRUE(frame->Toolbar(kToolbarCreateSurface)->isVisible());
    Commands().Run(kIdToolbarsShow);
    EXPECT_NE(frame->BarFlag(CMainFrame::kZoomBar), zoomFlag);
    Commands().Run(kIdToolbarsShow);
    EXPECT_EQ(frame->BarFlag(CMainFrame::kZoomBar), zoomFlag);
    // Hide ToolBars: checked by its latch.
    Commands().Run(kIdToolbarsHide);
    // The state is asked from the command table directly, so no update pass is needed here.
    EXPECT_EQ(Commands().Update(kIdToolbarsHide).check, 1);
    Commands().Run(kIdToolbarsHide);
    EXPECT_EQ(Commands().Update(kIdToolbarsHide).check, 0);
    // The status bar's own toggle.
    Commands().Run(kIdViewStatusBar);
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_FALSE(Checked(*frame, kIdViewStatusBar));
}

TEST_F(CMainFrameTest, ClockPanesAndTheStatusRelay) {
    auto frame = MakeFrame();
    std::time_t when = 1700000000;
    // The clock reads the local variable by reference, so changing the variable later moves the
    // frame's time without waiting.
    frame->SetClock([&] { return when; });
    frame->UpdatePass();
    std::tm local{};
    // The expected texts are built with the local time zone and the same formats as the panes, so
    // the test does not depend on where it runs.
    localtime_r(&when, &local);
    char date[128], time[128];
    std::strftime(date, sizeof date, "%A, %B %d, %y ", &local);
    std::strftime(time, sizeof time, "%X", &local);
    QLabel* datePane = frame->StatusPane(4);
    EXPECT_EQ(datePane->objectName(), QString::number(kIdDatePane));
    EXPECT_EQ(datePane->text(), QString::fromLocal8Bit(date));
    // The date pane is made exactly as wide as its text, so a longer weekday or month name is not
    // cut off.
    EXPECT_EQ(datePane->width(), datePane->fontMetrics().horizontalAdvance(datePane->text()));
    EXPECT_EQ(frame->StatusPane(5)->text(), QString::fromLocal8Bit(time));
    EXPECT_EQ(frame->StatusPane(1)->text(), QString());
    // Only a changed clock is written again.
    EXPECT_EQ(frame->UpdatePass(), 0);
    when += 1;
    // The update pass returns how many texts it wrote. The added second stays within the same
    // minute, so the date keeps its text and just the time pane is written.
    EXPECT_EQ(frame->UpdatePass(), 1);

    std::vector<std::string> relayed;
    frame->SetModernStatusText([&](const std::string& text) { relayed.push_back(text); });
    std::string given = "Ready to go";
    frame->OnSetMessageString(kIdFileNew, nullptr);
    frame->OnSetMessageString(kIdIdleMessage, nullptr);
    // A text passed in takes the place of the command's own help string. The idle message and id 0
    // both clear the line, and each call is relayed, even an empty one.
    frame->OnSetMessageString(kIdHelpTipOfTheDay, &given);
    frame->OnSetMessageString(0, nullptr);
    EXPECT_EQ(relayed, (std::vector<std::string>{"Create a new document", "", "Ready to go", ""}));
    frame->OnSetMessageString(kIdFileOpen, nullptr);
    // The same message also goes to the classic status bar, whichever shell is visible.
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("Open an existing document"));
}

// Adds a document and a view to the frame, so that layer commands change a real drawing and its
// list together.
class LayerFrameTest : public CMainFrameTest {
protected:
    void SetUp() override {
        CMainFrameTest::SetUp();
        frame = MakeFrame();
        frame->SetDocument(&doc);
        frame->SetView(&view);
    }
    void TearDown() override {
        // The list belongs to the frame, and the frame is declared last and so destroyed first.
        // The drawing must drop its pointer before that, or it would be left pointing at a list
        // that is gone.
        doc.Drawing()->ForgetLayerList(&frame->LayerList());
        CMainFrameTest::TearDown();
    }
    // Layers front to back as given ("Normal" stays at the back).
    void Layers(std::initializer_list<const char*> names) {
        CDraw* drawing = doc.Drawing();
        for (auto it = std::rbegin(names); it != std::rend(names); ++it)
            drawing->AddLayerToList(nullptr, *it);
        drawing->FillLayerList(&frame->LayerList());
    }
    // The name must have a row, as the result of the search is passed on without a check.
    int Image(const char* name) {
        return frame->LayerList().GetItemImage(FindListRow(frame->LayerList(), name));
    }
    // An unknown name gives a shared empty record, so the returned reference stays valid, but a
    // misspelt name then reads as default values.
    const LayerRecord& Layer(const char* name) {
        for (const LayerRecord& layer : doc.Drawing()->m_layers)
            if (layer.name == name)
                return layer;
        static LayerRecord none;
        return none;
    }
    CCadDoc doc;
    CCadView view;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(LayerFrameTest, HidingTheCurrentLayerMovesItToTheFirstShownOne) {
    Layers({"A", "B"});
    CDraw* drawing = doc.Drawing();
    drawing->SetCurrentLayer(&frame->LayerList(), "B");
    EXPECT_EQ(FindListRow(frame->LayerList(), "B"), 1);
    // The search tells upper from lower case, and -1 means that there is no such row.
    EXPECT_EQ(FindListRow(frame->LayerList(), "b"), -1);

    frame->ToggleLayerVisible("B");
    // Rows are tried from the front, so A is taken before "Normal".
    EXPECT_EQ(drawing->m_currentLayer.name, "A");
    EXPECT_TRUE(Layer("B").hidden);
    EXPECT_EQ(Image("B"), kLayerRowHidden);
    EXPECT_EQ(Image("A"), kLayerRowCurrent);
    frame->ToggleLayerVisible("B");
    EXPECT_FALSE(Layer("B").hidden);
    // Showing B again does not make it current: its row gets the ordinary image and A stays the
    // current layer.
    EXPECT_EQ(Image("B"), kLayerRowShown);

    // The only shown layer: its flag toggles, its row keeps the current image.
    frame->ToggleLayerVisible("B");
    frame->ToggleLayerVisible("Normal");
    ASSERT_EQ(drawing->m_currentLayer.name, "A");
    // With B and "Normal" hidden there is nowhere to move to, so the current layer itself becomes
    // hidden. Code that draws on it cannot assume that it is visible.
    frame->ToggleLayerVisible("A");
    EXPECT_TRUE(Layer("A").hidden);
    EXPECT_EQ(Image("A"), kLayerRowCurrent);
    // Unknown names change nothing.
    frame->ToggleLayerVisible("Nope");
    frame->ToggleLayerLock("Nope");
}

TEST_F(LayerFrameTest, RowsFollowADrawingChangedSinceTheListWasFilled) {
    Layers({"A"});
    // A layer the list has not seen (a drawing read or emptied meanwhile).
    doc.Drawing()->AddLayerToList(nullptr, "D");
    // The drawing has this layer but the list has no row for it, so the toggle must first bring
    // the rows up to date.
    frame->ToggleLayerVisible("D");
    EXPECT_TRUE(Layer("D").hidden);
    EXPECT_EQ(FindListRow(frame->LayerList(), "D"), 0);
    EXPECT_EQ(Image("D"), kLayerRowHidden);
    // The rows are now D, A and "Normal"; filling the list again without emptying it would give
    // more.
    EXPECT_EQ(frame->LayerList().GetItemCount(), 3);
}

TEST_F(LayerFrameTest, LockingTheCurrentLayerMovesItToAnUnlockedShownOne) {
    Layers({"A", "B", "C"});
    CDraw* drawing = doc.Drawing();
    drawing->SetCurrentLayer(&frame->LayerList(), "A");
    frame->ToggleLayerVisible("B"); // B hidden: C is the first candidate
    frame->ToggleLayerLock("A");
    EXPECT_TRUE(Layer("A").locked);
    // The hidden B is skipped and C takes over, so a layer has to be both shown and unlocked to be
    // chosen.
    EXPECT_EQ(drawing->m_currentLayer.name, "C");
    frame->ToggleLayerLock("A");
    EXPECT_FALSE(Layer("A").locked);

    // No candidate: the locked layer stays current.
    frame->ToggleLayerLock("Normal");
    frame->ToggleLayerLock("A");
    drawing->SetCurrentLayer(&frame->LayerList(), "C");
    frame->ToggleLayerLock("C");
    EXPECT_TRUE(Layer("C").locked);
    EXPECT_EQ(drawing->m_currentLayer.name, "C");
}

TEST_F(CMainFrameTest, DarkThemeSwitchReadsAnyNonZeroAndWritesZeroOrOne) {
    // Any value but 0 means dark when read; the switch itself writes 0 or 1.
    WriteProfileInt("UI", "Dark", 5);
    auto frame = MakeFrame();
    EXPECT_TRUE(IsDarkTheme());
    EXPECT_TRUE(Checked(*frame, kIdViewDarkTheme));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(30, 31, 34));
    Commands().Run(kIdViewDarkTheme);
    EXPECT_FALSE(IsDarkTheme());
    // With -1 as the default, a missing entry cannot be mistaken for the stored 0.
    EXPECT_EQ(GetProfileInt("UI", "Dark", -1), 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(243, 244, 246));
    SetDarkTheme(false); // the same value is written again
    EXPECT_EQ(GetProfileInt("UI", "Dark", -1), 0);
    Commands().Run(kIdViewDarkTheme);
    EXPECT_EQ(GetProfileInt("UI", "Dark", -1), 1);
    EXPECT_EQ(GetUiTheme().accent, RGB(92, 150, 255));
    // The theme holds for the whole application, so the light one is set and applied again for the
    // tests that follow.
    SetDarkTheme(false);
    ApplyThemeToApplication();
}

TEST_F(CMainFrameAppTest, SplashClosesOnItsTimerOrTheFirstKeyWhichItSwallows) {
    CSplashWnd::SetSplashEnabled(true);
    CMainFrame* frame = app.MainFrame();
    CSplashWnd::ShowSplashScreen(frame);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->TimerInterval(), 2750);
    // A second call while the splash is up keeps the window and makes no new one.
    CSplashWnd::ShowSplashScreen(frame); // one at a time
    EXPECT_EQ(CSplashWnd::Current(), splash);

    SelectAll();
    frame->UpdatePass();
    // Moving the mouse is no sign that the user wants to go on, so the splash stays.
    QTest::mouseMove(frame, QPoint(10, 10));
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    // A click sent straight to a widget (a self-test's) is no input of the user's.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(5, 5), View()->viewport()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // Events sent this way are not marked as coming from the window system, whereas QTest
        // marks its own keys so. That mark separates a user's input from a program's.
        QApplication::sendEvent(View()->viewport(), &click);
    }
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0); // the view had the click
    // The click has emptied the selection, so the rectangle is selected again; otherwise Delete
    // would change nothing and the next count would prove nothing.
    SelectAll();
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The key has closed the splash but did not reach the view, so the selected rectangle is still
    // there.
    EXPECT_EQ(Count(), 1);
    // The window system gives the frame back its activation.
    frame->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(View(), Qt::Key_Delete);
    // The same key, pressed again without the splash, now does its normal work on the selection
    // that was kept.
    EXPECT_EQ(Count(), 0);

    CSplashWnd::ShowSplashScreen(frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // The timer's handler is called directly, which spares the test the wait of 2.75 seconds.
    CSplashWnd::Current()->OnTimer();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Windows given up with deleteLater are destroyed here, before the next splash is asked for.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without its picture there is no splash, and start-up goes on.
    CSplashWnd::SetBitmap(QImage());
    CSplashWnd::ShowSplashScreen(frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

} // namespace
