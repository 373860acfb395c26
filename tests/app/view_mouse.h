#pragma once
// Synthetic mouse input on the view's viewport, as the shell tests give it.

#include "platform/screen_types.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget* target, QEvent::Type type, CPoint p, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A left-button press at from, eight moves to to and the release there.
inline void DragMouse(QWidget* target, CPoint from, CPoint to) {
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 8; ++k)
        SendMouse(target, QEvent::MouseMove, CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8},
                  Qt::NoButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
