#pragma once
// The modern shell's top bar (kDockTopBar).
// The top bar's first row holds the titles of the frame's menus (a title
// drops its menu down; while one is down, the mouse on another title or
// Left and Right switch to that one or the neighbour), the "Search commands"
// box that opens the command palette, and the theme button; the second row
// holds Save, Undo and Redo, the five tool-group tabs and the selected tab's
// commands. Its buttons are the base's ordinary items.

#include "ui/CUiBarBase.h"

#include <QPointer>
#include <string>
#include <vector>

class QMenu;

// Where the top bar's search box is (its window and the box in the window's
// client pixels), written by every layout of the bar; the palette opens over it.
struct SearchBoxPlace {
    QPointer<QWidget> window;
    CRect rect;
};
const SearchBoxPlace& SearchBoxAnchor();

class CModernBar : public CUiBarBase {
public:
    explicit CModernBar(QWidget* parent = nullptr);
    ~CModernBar() override;

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    // 1: the search box; 100 + j: tab j; 200 + i: menu title i.
    int HitTestExtra(int x, int y) const override;
    void OnExtraClick(int zone) override;

    // Ignored outside 0..4; stores, lays out, repaints and writes UI/"Tab".
    void SelectTab(int index);
    // Drops the menus down one after another, starting with title i, until
    // one closes without naming the next; returns when the last one closed.
    void TrackMenus(int index);
    // The title whose first '&' is followed by the character (without
    // case), or -1.
    int FindMnemonic(int character) const;
    // Drops that title's menu down from the keyboard (its mnemonics
    // underlined); false when no title has the character.
    bool OpenMenuByMnemonic(int character);
    // The frame's menus: its menu bar, shown or kept aside while the modern
    // shell hides it; null without a frame or a menu.
    QWidget* GetMenuSource() const;

    bool m_submenuHighlighted = false;
    int m_selectedTab = 0;
    std::vector<CRect> m_menuTitleRects;
    std::vector<std::string> m_menuTitles; // with their '&' (Windows-1252)
    int m_openMenu = -1;
    int m_nextMenu = -1;
    bool m_keyboardMenu = false;
    std::vector<CRect> m_tabRects;
    CRect m_searchRect;
    CRect m_themeRect;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The drop-down of title i, or null.
    QMenu* DropDown(int index) const;
    void WatchMenu(QMenu* menu, bool watch);
    int TitleAt(int x, int y) const;

    QMenu* m_shown = nullptr; // the drop-down while it is down
};
