#pragma once
// The program started as a user meets it, offscreen: the application object,
// its main frame shown at 900 x 700, and the frame the view presents.

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>

class RunningAppFixture : public ShellFixture {
protected:
    // Starts the program; a test may fill the document's drawing before.
    void StartApp() {
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(900, 700);
        app.MainFrame()->show();
        QApplication::processEvents();
    }

    CDraw* Drawing() { return app.Document()->Drawing(); }
    CCadView* View() { return app.View(); }
    int Count() { return Drawing()->GetFigureCount(); }
    CFigure* Figure(int i) { return Drawing()->GetFigure(i); }

    // A mouse event on the view's viewport at a client point, and the client
    // point of a drawing point.
    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        SendViewMouse(View()->viewport(), type, p, button, buttons, keys);
    }
    CPoint At(CVector world) { return View()->WorldToClient(world); }

    // A full repaint of the view, and the frame it presents.
    QImage Frame() {
        Drawing()->m_dirty = true;
        View()->InvalidateAll();
        View()->viewport()->repaint();
        QApplication::processEvents();
        return View()->PresentedFrame().copy();
    }

    CCadApp app;
};
