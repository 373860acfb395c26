#pragma once
// Synthetic mouse input for the shell tests: events sent to the view's
// viewport as a user's hand would make them.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/screen_types.h"

inline void SendViewMouse(QWidget* viewport, QEvent::Type type, CPoint p, Qt::MouseButton button,
                          Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, keys);
    QApplication::sendEvent(viewport, &event);
}

// A left-button press, eight moves on the way and the release.
inline void DragOnView(QWidget* viewport, CPoint from, CPoint to) {
    SendViewMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 8; ++k)
        SendViewMouse(viewport, QEvent::MouseMove,
                      CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8}, Qt::NoButton,
                      Qt::LeftButton);
    SendViewMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
