#pragma once
// What the stroke, fade and connector tests share: the running program, its
// commands run by id as the menus run them (refused while disabled), presses,
// moves and releases at drawing points, figures added as a user's would be,
// areas of outlines and pixels of the presented frame.

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <cmath>
#include <memory>
#include <string>

class StrokesAppFixture : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }

    CPoint At(double x, double y) { return View()->WorldToClient(CVector(x, y, 0)); }
    // The command as its menu item runs it: only while the update pass enables it.
    bool Command(unsigned id) {
        app.MainFrame()->UpdatePass();
        QAction* action = app.MainFrame()->Actions().Action(id);
        if (action == nullptr || !action->isEnabled()) return false;
        return Commands().Run(id);
    }
    bool Checked(unsigned id) {
        app.MainFrame()->UpdatePass();
        QAction* action = app.MainFrame()->Actions().Action(id);
        return action != nullptr && action->isChecked();
    }
    void Press(double x, double y) { View()->OnLButtonDown(MK_LBUTTON, At(x, y)); }
    void Move(double x, double y, bool button = true) { View()->OnMouseMove(button ? MK_LBUTTON : 0, At(x, y)); }
    void Release(double x, double y) { View()->OnLButtonUp(0, At(x, y)); }
    void Click(double x, double y) {
        Move(x, y, false);
        Press(x, y);
        Release(x, y);
    }
    // A press, eight moves and the release, through the widget as a hand makes them.
    void Drag(double x1, double y1, double x2, double y2) { DragOnView(View()->viewport(), At(x1, y1), At(x2, y2)); }
    // Through the view's own handlers, the moves at the given points.
    void DragThrough(const std::vector<CVector>& points) {
        Press(points.front().x, points.front().y);
        for (const CVector& p : points) Move(p.x, p.y);
        Release(points.back().x, points.back().y);
    }
    void Key(unsigned key) { View()->OnKeyDown(key); }
    // A click of the Select tool on the point, which must select count figures.
    void ClickSelect(double x, double y) {
        ASSERT_TRUE(Command(kIdEditSelect));
        Click(x, y);
    }
    void Deselect() {
        Drawing()->SelectFigures({}, nullptr);
    }

    CFigure* AddRectangle(double x1, double y1, double x2, double y2, bool filled) {
        auto box = std::make_unique<CRectangle>();
        box->SetCorners(CVector(x1, y1, 0), CVector(x2, y2, 0));
        box->SetFilled(filled ? 1 : 0);
        if (filled) box->SetFillColor(nullptr, 0x2828C8);
        box->Refresh();
        return Drawing()->AddOwnedFigure(std::move(box));
    }
    CFigure* AddLine(double x1, double y1, double x2, double y2, double width = 1) {
        auto line = std::make_unique<CLine>(std::vector<CVector>{CVector(x1, y1, 0), CVector(x2, y2, 0)});
        line->Refresh();
        line->SetPenWidth(width);
        return Drawing()->AddOwnedFigure(std::move(line));
    }
    int Count() { return Drawing()->GetFigureCount(); }
    CFigure* Figure(int i) { return Drawing()->GetFigure(i); }

    // The absolute area of the figure's outline loops (even-odd: holes count against).
    static double Area(CFigure* figure) {
        if (figure == nullptr) return 0;
        double total = 0;
        for (const OutlinePoints& loop : figure->GetOutlinePolylines()) {
            double a = 0;
            for (std::size_t i = 0; i + 1 < loop.size(); ++i)
                a += loop[i].x * loop[i + 1].y - loop[i + 1].x * loop[i].y;
            total += a / 2;
        }
        return std::fabs(total);
    }
    static int Loops(CFigure* figure) { return static_cast<int>(figure->GetOutlinePolylines().size()); }

    QRgb PixelAt(const QImage& frame, double x, double y) {
        const CPoint p = At(x, y);
        return frame.pixel(p.x, p.y);
    }
    static int Darkness(QRgb c) { return 255 - std::max({qRed(c), qGreen(c), qBlue(c)}); }
    // Whether a pixel within two of the point has every channel at most limit.
    bool DarkNear(const QImage& frame, double x, double y, int limit = 120) {
        const CPoint p = At(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = p.x + dx, py = p.y + dy;
                if (px < 0 || py < 0 || px >= frame.width() || py >= frame.height()) continue;
                const QRgb c = frame.pixel(px, py);
                if (qRed(c) <= limit && qGreen(c) <= limit && qBlue(c) <= limit) return true;
            }
        return false;
    }

    // Saves the drawing natively and opens it again; false on a failure.
    bool SaveAndOpen() {
        const std::string path = folder.File("saved.ovd");
        std::string error;
        if (!app.Document()->Save(kSaveNative092, path, error)) return false;
        return app.Document()->OnOpenDocument(path);
    }
};
