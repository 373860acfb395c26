/*
 * Paints the classic bars' icons in code, puts one of them on the refresh button, whose click
 * looks up the frame at that moment and does nothing without one, and works out where the cells of
 * a row go.
 */
#include "ui/classic/ClassicBarParts.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "ui/UiFrame.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

QIcon ClassicBarIcon(int id) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(50, 50, 50);
    if (id == kBarIconRefreshFills) {
        p.setPen(QPen(ink, 1.2));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 2.5), QPointF(2.5, 13.5));
    } else {
        // Ids other than the refresh one all land here, and each but kBarIconForward gives the
        // triangle pointing right.
        const bool left = id == kBarIconForward;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const QPointF tri[3] = {{left ? 3.0 : 13.0, 6.5}, {left ? 12.0 : 4.0, 1.5}, {left ? 12.0 : 4.0, 11.5}};
        p.drawPolygon(tri, 3);
        p.drawRect(QRectF(3, 13, 10, 1.6));
    }
    p.end();
    return QIcon(pixmap);
}

QToolButton* MakeRefreshButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::number(kIdViewRefreshFills));
    button->setAutoRaise(true);
    button->setIcon(ClassicBarIcon(kBarIconRefreshFills));
    QObject::connect(button, &QToolButton::clicked, button, [] {
        if (UiFrame* frame = GetUiFrame()) frame->RunCommand(kIdViewRefreshFills);
    });
    return button;
}

// For k = 2 the place starts at (5, 57) going down and at (57, 5) going across.
QRect ClassicBarPlace(int k, bool down) { return down ? QRect(5, 5 + 26 * k, 25, 25) : QRect(5 + 26 * k, 5, 25, 25); }
