/*
 * Lays out, paints and hit-tests a two-row bar whose upper row stands in for the frame's menu bar
 * and whose lower row shows the commands of one selected tab. Layout computes the rectangles from
 * the widget's width, the DPI scale and the frame's menu actions; painting and hit testing only
 * read them, so a new tab or title shows after the next Layout. Clicks arrive as zone numbers and
 * lead to a menu, a tab or the command palette. Menus run in a blocking loop in TrackMenus, which
 * the event filter steers through m_nextMenu.
 */
#include "ui/CModernBar.h"

#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "ui/CommandIcons.h"
#include "ui/CommandNames.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// One place for the whole process: the bar laid out last overwrites it.
SearchBoxPlace g_anchor;

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// For measuring only. The stored titles keep their '&', which FindMnemonic and the underlining
// need.
std::string WithoutAmpersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

} // namespace

const SearchBoxPlace& SearchBoxAnchor() { return g_anchor; }

CModernBar::CModernBar(QWidget* parent) : CUiBarBase(parent) {}

CModernBar::~CModernBar() {
    // If another bar has been laid out since, the anchor belongs to that one and stays. Otherwise
    // the rectangle has to go along with the window, which is more than the QPointer would clear
    // by itself.
    if (g_anchor.window == this)
        g_anchor = SearchBoxPlace{};
}

// Two rows and one pixel for the line along the bottom: 38 + 44 + 1 = 83 at scale 1. The row
// heights are repeated in Layout and PaintBackground, so they have to change together.
QSize CModernBar::CalcFixedLayout() const { return QSize(0x7FFF, Scale(38) + Scale(44) + 1); }

QWidget* CModernBar::GetMenuSource() const {
    // The frame keeps its menu bar, hidden while the modern shell is on.
    auto* frame = qobject_cast<QMainWindow*>(window());
    return frame ? frame->menuWidget() : nullptr;
}

// The index counts the menu bar's actions, the order in which Layout collects the titles, so a
// title's number finds its own menu. An action without a menu gives null, which ends the loop in
// TrackMenus.
QMenu* CModernBar::DropDown(int index) const {
    QWidget* source = GetMenuSource();
    if (!source || index < 0)
        return nullptr;
    const QList<QAction*> titles = source->actions();
    return index < titles.size() ? titles[index]->menu() : nullptr;
}

void CModernBar::Layout() {
    m_items.clear();
    const int right0 = width();
    const int r1 = Scale(38);
    const float s = GetDpiScale();
    const QFontMetrics metrics(GetUiFont(s, 10, false));
    int x = Scale(8);

    m_menuTitleRects.clear();
    m_menuTitles.clear();
    if (QWidget* source = GetMenuSource()) {
        for (const QAction* action : source->actions()) {
            std::string title = UiCp1252(action->text().left(127));
            const int w = metrics.horizontalAdvance(UiQt(WithoutAmpersands(title)));
            m_menuTitles.push_back(std::move(title));
            m_menuTitleRects.push_back(CRect{x, Scale(7), x + w + Scale(16), r1 - Scale(7)});
            x = m_menuTitleRects.back().right;
        }
    }

    const int right = right0 - Scale(8);
    m_themeRect = CRect{right - Scale(30), Scale(5), right, r1 - Scale(5)};
    m_items.push_back(UiBarItem{kIdViewDarkTheme, m_themeRect, true, false, {}});

    // The box keeps its width even when it then covers the last titles.
    const int w = std::min(std::max(Scale(140), right - Scale(40) - x - Scale(20)), Scale(300));
    // The box hangs 10 units left of the theme button. At scale 1, with titles ending at x = 400,
    // a bar 1000 wide leaves 992 - 40 - 400 - 20 = 532, capped at 300, so the box runs from 652 to
    // 952. A bar 500 wide leaves 32, raised to 140, and the box runs from 312 to 452, over the
    // titles.
    m_searchRect = CRect{m_themeRect.left - Scale(10) - w, Scale(6), m_themeRect.left - Scale(10), r1 - Scale(6)};
    g_anchor = SearchBoxPlace{this, m_searchRect};

    const int top = r1 + Scale(5), bottom = r1 + Scale(44) - Scale(5);
    x = Scale(10);
    for (unsigned id : {kIdFileSave, kIdEditUndo, kIdEditRedo}) {
        m_items.push_back(UiBarItem{id, CRect{x, top, x + Scale(34), bottom}, true, false, {}});
        x += Scale(36);
    }
    // Command 0 marks a separator. The line's edges are given relative to x, and advance is the
    // whole room it takes: at scale 1 the three buttons leave x at 118, so the first call puts the
    // line at 122 to 123 and the first tab at 130.
    auto separator = [&](int from, int to, int advance) {
        m_items.push_back(UiBarItem{0, CRect{x + from, top + Scale(6), x + to, bottom - Scale(6)}, true, false, {}});
        x += advance;
    };
    separator(Scale(4), Scale(5), Scale(12));

    m_tabRects.clear();
    for (int j = 0; j < 5; ++j) {
        // Each tab is measured in the regular font although the selected one is painted bold, so
        // selecting a tab moves none of them. The wider bold text has to fit into the 20 units of
        // padding.
        const int tw = metrics.horizontalAdvance(UiQt(GetRailGroupName(j)));
        m_tabRects.push_back(CRect{x, top + Scale(2), x + tw + Scale(20), bottom - Scale(2)});
        x = m_tabRects.back().right + Scale(2);
    }
    separator(Scale(6), Scale(7), Scale(16));
    for (int id : GetRailGroupCommands(m_selectedTab)) {
        if (id == 0) {
            separator(Scale(4), Scale(5), Scale(10));
            continue;
        }
        m_items.push_back(UiBarItem{unsigned(id), CRect{x, top, x + Scale(34), bottom}, true, false, {}});
        x += Scale(36);
    }
}

void CModernBar::PaintBackground(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int r1 = Scale(38);
    const int w = width(), h = height();
    dc.fillRect(QRect(0, r1, w, h - r1), ToGdiColor(t.dark ? RGB(36, 37, 41) : RGB(250, 250, 251)));
    dc.fillRect(QRect(0, r1, w, 1), ToGdiColor(t.border));
    dc.fillRect(QRect(0, h - 1, w, 1), ToGdiColor(t.border));
    PaintSeparators(dc);

    const QFont& regular = GetUiFont(s, 10, false);
    const QFont& bold = GetUiFont(s, 10, true);
    dc.setFont(regular);
    const int mnemonic = m_keyboardMenu ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    for (std::size_t i = 0; i < m_menuTitleRects.size(); ++i) {
        // Hot numbers are the zones of HitTestExtra plus 1000: title 2 is zone 202 and hot number
        // 1202. The tabs and the search box below follow the same rule.
        const bool open = int(i) == m_openMenu, hot = m_hot == 1200 + int(i);
        if (open || hot) {
            const QColor back = ToGdiColor(open ? t.pressedBack : t.hoverBack);
            RoundedBoxPath(dc, &back, nullptr, m_menuTitleRects[i], 6 * s);
        }
        dc.setPen(ToGdiColor(open || hot ? t.text : t.textMuted));
        dc.drawText(ToQRect(m_menuTitleRects[i]), Qt::AlignCenter | Qt::TextSingleLine | mnemonic,
                    UiQt(m_menuTitles[i]));
    }

    for (std::size_t j = 0; j < m_tabRects.size(); ++j) {
        const bool selected = int(j) == m_selectedTab, hot = m_hot == 1100 + int(j);
        if (selected || hot) {
            const QColor back = ToGdiColor(selected ? t.accentBack : t.hoverBack);
            RoundedBoxPath(dc, &back, nullptr, m_tabRects[j], 6 * s);
        }
        dc.setFont(selected ? bold : regular);
        dc.setPen(ToGdiColor(selected ? t.accent : hot ? t.text : t.textMuted));
        dc.drawText(ToQRect(m_tabRects[j]), Qt::AlignCenter | Qt::TextSingleLine, UiQt(GetRailGroupName(int(j))));
    }

    // The right and bottom edges are exclusive, so one pixel comes off each to keep the stroked
    // outline inside the box.
    const CRect box{m_searchRect.left, m_searchRect.top, m_searchRect.right - 1, m_searchRect.bottom - 1};
    const QColor fill = ToGdiColor(t.surface);
    const QColor outline = ToGdiColor(m_hot == 1001 ? t.accent : t.border);
    RoundedBoxPath(dc, &fill, &outline, box, 8 * s);
    const int side = Scale(16);
    const int iconLeft = m_searchRect.left + Scale(8);
    const int cy = (m_searchRect.top + m_searchRect.bottom) / 2;
    // Saved so that the antialiasing set for the icon does not carry over to the texts drawn after
    // it.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    PaintCommandIcon(dc, kIdViewSearchCommands, QRectF(iconLeft, cy - side / 2, side, side), t.textMuted,
                     0.8f * s, false);
    dc.restore();
    const QRect hint(QPoint(iconLeft + side + Scale(6), m_searchRect.top),
                     QPoint(m_searchRect.right - Scale(8) - 1, m_searchRect.bottom - 1));
    dc.setPen(ToGdiColor(t.textMuted));
    dc.setFont(regular);
    dc.drawText(hint, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(regular).elidedText(QStringLiteral("Search commands"), Qt::ElideRight, hint.width()));
    dc.setFont(GetUiFont(s, 9, false));
    dc.drawText(hint, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Ctrl+K"));
}

int CModernBar::TitleAt(int x, int y) const {
    for (std::size_t i = 0; i < m_menuTitleRects.size(); ++i)
        if (RectContains(m_menuTitleRects[i], x, y))
            return int(i);
    return -1;
}

// The search box is asked first because it can cover the last titles on a narrow bar; a click
// there then opens the palette and not the menu underneath.
int CModernBar::HitTestExtra(int x, int y) const {
    if (RectContains(m_searchRect, x, y))
        return 1;
    for (std::size_t j = 0; j < m_tabRects.size(); ++j)
        if (RectContains(m_tabRects[j], x, y))
            return 100 + int(j);
    const int title = TitleAt(x, y);
    return title >= 0 ? 200 + title : -1;
}

void CModernBar::OnExtraClick(int zone) {
    // Tested from the highest range down, since a title's zone such as 203 is above 100 as well.
    if (zone >= 200) {
        TrackMenus(zone - 200);
    } else if (zone >= 100) {
        SelectTab(zone - 100);
    } else if (zone == 1) {
        // The palette, through the frame as its menu item would.
        if (UiFrame* frame = GetUiFrame())
            frame->RunCommand(kIdViewSearchCommands);
    }
}

void CModernBar::SelectTab(int index) {
    if (index < 0 || index > 4)
        return;
    // Set before Layout, which picks the second row's commands by it.
    m_selectedTab = index;
    Layout();
    update();
    if (QCoreApplication::instance())
        WriteProfileInt("UI", "Tab", index);
}

int CModernBar::FindMnemonic(int character) const {
    const QChar wanted = QChar(character).toUpper();
    for (std::size_t i = 0; i < m_menuTitles.size(); ++i) {
        const QString title = UiQt(m_menuTitles[i]);
        // Only the first '&' counts: "E&xit" answers to X in either case. A title without '&', or
        // with it as the last character, never matches, and of two titles with the same letter the
        // first wins.
        const qsizetype at = title.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < title.size() && title[at + 1].toUpper() == wanted)
            return int(i);
    }
    return -1;
}

bool CModernBar::OpenMenuByMnemonic(int character) {
    const int title = FindMnemonic(character);
    if (title < 0)
        return false;
    m_keyboardMenu = true;
    TrackMenus(title);
    return true;
}

// Sub-menus are found at any depth, but only those that exist at the time of the call and have
// this menu as an ancestor.
void CModernBar::WatchMenu(QMenu* menu, bool watch) {
    // The drop-down and its sub-menus: moves and keys reach the bar first.
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    menus.prepend(menu);
    for (QMenu* m : menus) {
        if (watch)
            m->installEventFilter(this);
        else
            m->removeEventFilter(this);
    }
}

void CModernBar::TrackMenus(int index) {
    if (!GetMenuSource() || window() == this)
        return;
    // exec runs its own event loop, in which a command may delete the bar or the menu. The guarded
    // pointers turn null then, and no member may be touched once self is null.
    QPointer<CModernBar> self(this);
    int i = index;
    while (i >= 0 && i < int(m_menuTitleRects.size())) {
        QPointer<QMenu> menu = DropDown(i);
        if (!menu)
            break;
        m_openMenu = i;
        // -1 means stop. Unless eventFilter names another title while this menu is down, choosing
        // an item or dismissing the menu ends the loop.
        m_nextMenu = -1;
        m_submenuHighlighted = false;
        repaint(); // the open title shows pressed at once
        const CRect& title = m_menuTitleRects[std::size_t(i)];
        const QPoint at = mapToGlobal(QPoint(title.left, title.bottom + Scale(4)));
        m_shown = menu;
        WatchMenu(menu, true);
        menu->exec(at);
        if (!self)
            return; // the frame went while the menu was down
        if (menu)
            WatchMenu(menu, false);
        m_shown = nullptr;
        i = m_nextMenu;
    }
    m_openMenu = -1;
    m_keyboardMenu = false;
    update();
}

bool CModernBar::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !m_shown)
        return CUiBarBase::eventFilter(watched, event);
    bool next = false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        const int title = TitleAt(at.x(), at.y());
        if (title >= 0 && title != m_openMenu) {
            // Named before the popups close below, because closing them makes exec return and
            // TrackMenus then reads m_nextMenu.
            m_nextMenu = title;
            next = true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // A highlighted item that opens a sub-menu keeps the keys.
            const QAction* active = menu->activeAction();
            m_submenuHighlighted = active && active->menu();
            const int count = int(m_menuTitles.size());
            if (count > 0 && !m_submenuHighlighted) {
                // Wraps at both ends: with five titles, Right on title 4 gives 5 % 5 = 0 and Left
                // on title 0 gives (0 + 5 - 1) % 5 = 4.
                m_nextMenu = key == Qt::Key_Right ? (m_openMenu + 1) % count : (m_openMenu + count - 1) % count;
                next = true;
            }
        }
    }
    if (!next)
        return false;
    // Every open level closes, so the tracking loop drops the next one down.
    for (int guard = 0; guard < 16; ++guard) {
        // The active popup is the innermost one, so the levels close from the inside out. The
        // bound of 16 ends the loop even if a popup refuses to close.
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    return true;
}
