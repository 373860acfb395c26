// The top bar and the tool rail in the running program: their sizes, the
// search box, the tabs and their profile entry, the drop-downs by mouse and
// keys, the mnemonics and the theme button.
#include "ui/CModernBar.h"

#include "app/running_app.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "ui/CCommandPalette.h"
#include "ui/CModernCommandBar.h"
#include "ui/CModernRail.h"
#include "ui/CommandNames.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

QPoint Centre(const CRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class ModernBarTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        SetDpiScaleOverride(1.0f);
        StartApp();
        bar = app.MainFrame()->ModernBar();
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        SetDpiScaleOverride(0);
        SetDarkTheme(false);
        app.Document()->SetModifiedFlag(false);
    }
    void Click(CUiBarBase* target, QPoint at) {
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
    void Width(int width) {
        app.MainFrame()->resize(width, 700);
        QApplication::processEvents();
    }
    // The open drop-down (the outermost shown menu), or null.
    static QMenu* Shown() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QMenu* DropDownOf(int title) { return app.MainFrame()->menuBar()->actions().at(title)->menu(); }

    // Runs the steps one by one, each once a drop-down is down, while the
    // menus' own loop runs; after the last step (or two seconds) every menu
    // closes. Returns the open title seen by each step.
    std::shared_ptr<std::vector<int>> WhileMenusDown(std::vector<std::function<void(QMenu*)>> steps) {
        auto seen = std::make_shared<std::vector<int>>();
        auto* timer = new QTimer(bar); // goes with the frame at the latest
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [this, timer, steps, seen, ticks] {
            QMenu* menu = Shown();
            const bool done = seen->size() >= steps.size() || ++*ticks > 400;
            if (menu && menu->isVisible() && !done) {
                seen->push_back(bar->m_openMenu);
                steps[seen->size() - 1](menu);
                return;
            }
            if (!done)
                return;
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            timer->stop();
            timer->deleteLater();
        });
        timer->start(5);
        return seen;
    }
    void MoveOver(QMenu* menu, int title) {
        const QPoint global = bar->mapToGlobal(Centre(bar->m_menuTitleRects.at(std::size_t(title))));
        QMouseEvent move(QEvent::MouseMove, menu->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(menu, &move);
    }
    // The first title whose drop-down holds a sub-menu, and that item.
    int TitleWithSubmenu(QAction** item) {
        for (int i = 0; i < int(bar->m_menuTitles.size()); ++i)
            for (QAction* action : DropDownOf(i)->actions())
                if (action->menu() && action->isVisible() && !action->menu()->actions().isEmpty()) {
                    *item = action;
                    return i;
                }
        return -1;
    }

    CModernBar* bar = nullptr;
};

TEST_F(ModernBarTest, SizesTitlesAndTheSearchBoxAt96Dpi) {
    EXPECT_EQ(bar->height(), 38 + 44 + 1);
    EXPECT_EQ(app.MainFrame()->Rail()->width(), 46 + 1);
    // The titles are the frame's menus, with their '&'.
    const QList<QAction*> menus = app.MainFrame()->menuBar()->actions();
    ASSERT_EQ(bar->m_menuTitles.size(), std::size_t(menus.size()));
    EXPECT_EQ(bar->m_menuTitles.front(), "&File");
    EXPECT_EQ(bar->m_menuTitleRects.front().left, 8);
    const struct {
        int frameWidth;
        int boxWidth;
        bool coversTitles;
    } cases[] = {{520, 140, true}, {1600, 300, false}};
    for (const auto& c : cases) {
        Width(c.frameWidth);
        const CRect box = bar->m_searchRect;
        EXPECT_EQ(box.right - box.left, c.boxWidth) << c.frameWidth;
        EXPECT_EQ(box.right, bar->width() - 8 - 30 - 10) << c.frameWidth;
        EXPECT_EQ(box.left < bar->m_menuTitleRects.back().right, c.coversTitles) << c.frameWidth;
        EXPECT_EQ(SearchBoxAnchor().window, bar);
        EXPECT_EQ(SearchBoxAnchor().rect, box);
    }
    // A click on the box opens the palette over it.
    Click(bar, Centre(bar->m_searchRect));
    ASSERT_NE(CCommandPalette::Current(), nullptr);
    CCommandPalette* palette = CCommandPalette::Current();
    const QPoint boxAt = bar->mapTo(app.MainFrame(), QPoint(bar->m_searchRect.left, bar->m_searchRect.top));
    EXPECT_EQ(palette->y(), boxAt.y());
    EXPECT_EQ(palette->width(), 480);
    EXPECT_LE(palette->geometry().right() + 1, app.MainFrame()->width() - 8);
    palette->Dismiss();
    QApplication::processEvents();
}

TEST_F(ModernBarTest, TabsShowTheirCommandsAndAreKeptAcrossFrames) {
    EXPECT_EQ(bar->m_selectedTab, 0);
    Click(bar, Centre(bar->m_tabRects.at(3)));
    EXPECT_EQ(bar->m_selectedTab, 3);
    EXPECT_EQ(GetProfileInt("UI", "Tab", -1), 3);
    // After Save, Undo, Redo and two separators come the tab's commands.
    std::vector<int> shown;
    for (std::size_t i = 6; i < bar->m_items.size(); ++i) shown.push_back(int(bar->m_items[i].id));
    EXPECT_EQ(shown, GetRailGroupCommands(3));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 4);
    EXPECT_EQ(GetRailGroupName(3), "Arrange");
    // Out of range: nothing changes.
    for (int index : {-1, 5, 100}) {
        bar->SelectTab(index);
        EXPECT_EQ(bar->m_selectedTab, 3) << index;
    }
    {
        CMainFrame second;
        ASSERT_NE(second.ModernBar(), nullptr);
        EXPECT_EQ(second.ModernBar()->m_selectedTab, 3);
    }
    WriteProfileInt("UI", "Tab", 9);
    CMainFrame third;
    EXPECT_EQ(third.ModernBar()->m_selectedTab, 0);
}

TEST_F(ModernBarTest, DropDownsSwitchByHoverAndByLeftAndRightWithWrap) {
    const int last = int(bar->m_menuTitles.size()) - 1;
    ASSERT_GE(last, 2);
    std::vector<QMenu*> menus;
    auto key = [&](Qt::Key k) {
        return [&menus, k](QMenu* m) {
            menus.push_back(m);
            QTest::keyClick(m, k);
        };
    };
    auto seen = WhileMenusDown({
        [&](QMenu* m) { menus.push_back(m); MoveOver(m, 0); }, // onto the open title: nothing
        [&](QMenu* m) { menus.push_back(m); MoveOver(m, 2); }, // onto another: that one drops
        key(Qt::Key_Left), key(Qt::Key_Left),
        key(Qt::Key_Left),  // the first wraps to the last
        key(Qt::Key_Right), // the last wraps to the first
        [&](QMenu* m) { menus.push_back(m); },
    });
    Click(bar, Centre(bar->m_menuTitleRects[0]));
    EXPECT_EQ(*seen, (std::vector<int>{0, 0, 2, 1, 0, last, 0}));
    EXPECT_EQ(bar->m_openMenu, -1);
    ASSERT_EQ(menus.size(), 7u);
    EXPECT_EQ(menus[0], DropDownOf(0));
    EXPECT_EQ(menus[2], DropDownOf(2));
    EXPECT_EQ(menus[5], DropDownOf(last));
    // At the title's left edge.
    EXPECT_EQ(menus[2]->x(), bar->mapToGlobal(QPoint(bar->m_menuTitleRects[2].left, 0)).x());

    // With an item that opens a sub-menu highlighted, Right opens that.
    QAction* item = nullptr;
    const int withSubmenu = TitleWithSubmenu(&item);
    ASSERT_GE(withSubmenu, 0);
    QMenu* subShown = nullptr;
    seen = WhileMenusDown({
        [&](QMenu* m) {
            m->setActiveAction(item);
            QTest::keyClick(m, Qt::Key_Right);
        },
        [&](QMenu* m) { subShown = m; },
    });
    Click(bar, Centre(bar->m_menuTitleRects[std::size_t(withSubmenu)]));
    EXPECT_EQ(*seen, (std::vector<int>{withSubmenu, withSubmenu}));
    EXPECT_EQ(subShown, item->menu());
}

TEST_F(ModernBarTest, AltWithATitlesLetterDropsItWithUnderlines) {
    // The File title as a click shows it, and as Alt+F does.
    auto titlePicture = [this] {
        bar->repaint();
        const CRect& r = bar->m_menuTitleRects[0];
        return bar->PresentedImage().copy(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    };
    QImage byClick, byKey;
    auto seen = WhileMenusDown({[&](QMenu*) { byClick = titlePicture(); }});
    Click(bar, Centre(bar->m_menuTitleRects[0]));
    EXPECT_FALSE(bar->m_keyboardMenu);

    bool keyboard = false;
    seen = WhileMenusDown({[&](QMenu*) {
        keyboard = bar->m_keyboardMenu;
        byKey = titlePicture();
    }});
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(*seen, std::vector<int>{0});
    EXPECT_TRUE(keyboard);
    EXPECT_FALSE(bar->m_keyboardMenu) << "the underlines go with the menus";
    ASSERT_FALSE(byClick.isNull());
    EXPECT_NE(byKey, byClick) << "the mnemonic is underlined";
    // A letter no title has is passed on and drops nothing.
    int letter = Qt::Key_A;
    while (letter <= Qt::Key_Z && bar->FindMnemonic(letter) >= 0) ++letter;
    ASSERT_LE(letter, Qt::Key_Z);
    seen = WhileMenusDown({[](QMenu*) {}});
    QTest::keyClick(View(), Qt::Key(letter), Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_TRUE(seen->empty());
    EXPECT_FALSE(bar->OpenMenuByMnemonic(letter));
    // Titles of any kind: "&&", a bare '&', tabs and 300 characters (kept
    // to 127), with and without a drop-down.
    QMenuBar* menus = app.MainFrame()->menuBar();
    const int before = int(menus->actions().size());
    const QString texts[] = {QStringLiteral("Save && go"), QStringLiteral("&"), QStringLiteral("Tab\t&x"),
                             QString(120, QChar('y')) + QStringLiteral("&Q") + QString(178, QChar('y'))};
    std::vector<QAction*> added;
    for (const QString& text : texts) added.push_back(menus->addMenu(text)->menuAction());
    added.push_back(menus->addAction(QStringLiteral("&Plain")));
    bar->Layout();
    ASSERT_EQ(bar->m_menuTitles.size(), std::size_t(before) + 5);
    EXPECT_EQ(bar->m_menuTitles[std::size_t(before)], "Save && go");
    EXPECT_EQ(bar->m_menuTitles[std::size_t(before) + 3].size(), 127u);
    EXPECT_EQ(bar->FindMnemonic('G'), -1);
    EXPECT_EQ(bar->FindMnemonic('x'), before + 2);
    EXPECT_EQ(bar->FindMnemonic('Q'), before + 3);
    // A title without a drop-down drops nothing.
    EXPECT_TRUE(bar->OpenMenuByMnemonic('P'));
    EXPECT_EQ(bar->m_openMenu, -1);
    for (QAction* action : added) {
        menus->removeAction(action);
        delete action->menu();
    }
    bar->Layout();
    EXPECT_EQ(bar->m_menuTitles.size(), std::size_t(before));
}

TEST_F(ModernBarTest, TheThemeButtonAndTheRail) {
    app.MainFrame()->UpdatePass();
    const UiBarItem& theme = bar->m_items.front();
    ASSERT_EQ(theme.id, kIdViewDarkTheme);
    EXPECT_EQ(theme.rect, bar->m_themeRect);
    const bool dark = IsDarkTheme();
    for (int i = 0; i < 2; ++i) {
        Click(bar, Centre(bar->m_themeRect));
        app.MainFrame()->UpdatePass();
        EXPECT_TRUE(bar->m_items.front().enabled);
        EXPECT_FALSE(bar->m_items.front().checked);
        EXPECT_EQ(IsDarkTheme(), i == 0 ? !dark : dark);
    }

    CModernRail* rail = app.MainFrame()->Rail();
    std::vector<unsigned> ids;
    for (const UiBarItem& item : rail->m_items) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{kIdEditSelect, kIdModifySelectedObject, 0, kIdViewPanTool,
                                          kIdViewZoomIn, kIdViewZoomOut, kIdViewZoomToFit, kIdViewZoomNormal,
                                          0, kIdToolsSnappingOn, 0, kIdViewCommandLine}));
    EXPECT_EQ(rail->m_items.back().rect, (CRect{6, 8 + 8 * 38 + 3 * 10, 40, 8 + 8 * 38 + 3 * 10 + 34}));
    // The rail's Command line button is the frame's switch.
    QWidget* commandLine = app.MainFrame()->ModernCommandBar()->parentWidget();
    EXPECT_FALSE(commandLine->isHidden());
    Click(rail, Centre(rail->m_items.back().rect));
    EXPECT_TRUE(commandLine->isHidden());
}

} // namespace
