#pragma once
// A pop-up menu of the panel answered as a user answers it, the way the
// program's other pop-up menus are answered in tests: a timer waits for the
// menu to show while its own loop runs, reads its entries, then opens the
// sub-menus along a path of entry texts and clicks the last entry. A path
// that is empty or ends in a sub-menu dismisses the menu (Escape).

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/UiText.h"

// One entry as the menu shows it (texts Windows-1252, "&&" read as "&").
struct ShownMenuEntry {
    std::string text;
    int id = 0;
    bool checked = false;
    bool enabled = true;
    bool separator = false;
    bool submenu = false;
    std::string family; // the entry's own font family, empty when it has the menu's
};

struct MenuAnswerResult {
    bool showed = false;
    bool chose = false;                  // the last entry of the path was clicked
    std::vector<ShownMenuEntry> entries; // of the first menu
    std::vector<ShownMenuEntry> last;    // of the menu that held the last entry of the path
    QRect shownAt;                       // the first menu's frame, global
    QRect screen;                        // the screen's room for it
    QPointer<QTimer> waiting;            // the answer's timer while it waits; a test that
                                         // expects no menu deletes it, so that it answers none later
};

inline std::vector<ShownMenuEntry> ReadMenuEntries(const QMenu* menu) {
    std::vector<ShownMenuEntry> entries;
    for (QAction* action : menu->actions()) {
        ShownMenuEntry e;
        e.separator = action->isSeparator();
        QString text = action->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        e.text = e.separator ? std::string() : UiCp1252(text);
        e.id = action->data().toInt();
        e.checked = action->isCheckable() && action->isChecked();
        e.enabled = action->isEnabled();
        e.submenu = action->menu() != nullptr;
        if (action->font() != menu->font())
            e.family = action->font().family().toStdString();
        entries.push_back(std::move(e));
    }
    return entries;
}

inline QAction* MenuEntry(const QMenu* menu, const std::string& text) {
    for (QAction* action : menu->actions()) {
        QString shown = action->text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (!action->isSeparator() && UiCp1252(shown) == text)
            return action;
    }
    return nullptr;
}

// Arms the answer for the next pop-up menu; read the result after the
// action that opens it has returned. `meanwhile` runs once the menu shows,
// before it is answered (what changes while a menu is open).
inline std::shared_ptr<MenuAnswerResult> AnswerNextMenu(std::vector<std::string> path,
                                                        std::function<void()> meanwhile = {}) {
    auto result = std::make_shared<MenuAnswerResult>();
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, result, path, meanwhile] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            if (++*ticks > 400) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        result->showed = true;
        result->entries = ReadMenuEntries(menu);
        result->last = result->entries;
        result->shownAt = menu->geometry();
        if (menu->screen())
            result->screen = menu->screen()->availableGeometry();
        if (meanwhile)
            meanwhile();
        for (std::size_t i = 0; i < path.size(); ++i) {
            QAction* item = MenuEntry(menu, path[i]);
            if (item == nullptr || !item->isEnabled())
                break;
            if (item->menu() != nullptr) {
                // A sub-menu on the path opens; one at its end is only read.
                menu->setActiveAction(item);
                item->menu()->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
                QApplication::processEvents();
                menu = item->menu();
                result->last = ReadMenuEntries(menu);
                continue;
            }
            if (i + 1 < path.size())
                break;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            result->chose = true;
        }
        if (!result->chose) {
            // Escape, as a user dismisses a menu; whatever stays open closes.
            for (int k = 0; k < 8; ++k)
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    if (k == 0)
                        QTest::keyClick(popup, Qt::Key_Escape);
                    else
                        popup->close();
                }
        }
    });
    result->waiting = timer;
    timer->start(5);
    return result;
}
