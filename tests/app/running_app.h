#pragma once
// The program started as a user meets it, offscreen: the application object,
// its main frame shown at 1165 x 736 (the view keeps the room it had before
// the colour strip's 36 pixels and the side panel's 265), and the frame the
// view presents.

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>
#include <string>
#include <vector>

class RunningAppFixture : public ShellFixture {
protected:
    // Starts the program; a test may fill the document's drawing before.
    void StartApp() {
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(900 + 265, 736);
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

    // A filled rectangle between the corners, added and selected alone.
    CFigure* SelectNewRectangle(double x0, double y0, double x1, double y1) {
        auto* box = new CRectangle(CVector(x0, y0, 0), CVector(x1, y1, 0));
        box->SetFilled(1);
        Drawing()->AddFigure(box);
        box->Refresh();
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures({box}, dc.get());
        return box;
    }

    // A full repaint of the view, and the frame it presents.
    QImage Frame() {
        Drawing()->m_dirty = true;
        View()->InvalidateAll();
        View()->viewport()->repaint();
        QApplication::processEvents();
        return View()->PresentedFrame().copy();
    }

    // The frame with every figure hidden, which the figures' ink differs from;
    // the figures hidden before stay hidden after.
    QImage FrameWithoutFigures() {
        std::vector<char> hidden(static_cast<std::size_t>(Count()));
        for (int i = 0; i < Count(); ++i) {
            hidden[static_cast<std::size_t>(i)] = Figure(i)->IsHidden();
            Figure(i)->SetHidden(true);
        }
        const QImage empty = Frame();
        for (int i = 0; i < Count(); ++i)
            Figure(i)->SetHidden(hidden[static_cast<std::size_t>(i)] != 0);
        return empty;
    }

    // File > Import answered with the file and the dialog's entry (1 based)
    // whose filter is described so.
    void ImportThroughDialog(const std::string& path, int entry, const std::string& description) {
        SetOpenFileFilterAnswerer([&](const OpenFileRequest& request, std::string& chosen, int& index) {
            EXPECT_EQ(request.filters.at(static_cast<std::size_t>(entry - 1)).description, description);
            chosen = path;
            index = entry;
            return true;
        });
        ASSERT_TRUE(Commands().Run(kIdFileImport));
        SetOpenFileFilterAnswerer(nullptr);
    }

    // The text written to a file of the test's folder; its path.
    std::string WriteTestFile(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(path, text.data(), text.size(), error)) << error;
        return path;
    }

    // Whether the frame has a pixel of the colour (or, for -1, any that is
    // not white) within 2 pixels of the drawing point.
    bool InkNear(const QImage& frame, const CVector& point, int colour = -1) {
        const CPoint at = View()->WorldToClient(point);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = at.x + dx, y = at.y + dy;
                if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) continue;
                const unsigned rgb = frame.pixel(x, y) & 0xFFFFFF;
                if (colour < 0 ? rgb != 0xFFFFFF : rgb == static_cast<unsigned>(colour)) return true;
            }
        return false;
    }

    CCadApp app;
};
