#pragma once
// A 1920 x 1080 offscreen view of its own drawing with a drawing tool chosen,
// for the benchmarks of the tools' steps.
#include <QApplication>

#include "drawing/CDraw.h"
#include "view/CCadView.h"
#include "widget_app.h"

struct ToolView {
    static constexpr int kWidth = 1920, kHeight = 1080;
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp; // before the view
    CDraw drawing;
    CCadView view;

    explicit ToolView(ViewTool tool) {
        view.HoldTimers(true);
        view.SetDrawingSource([this] { return &drawing; });
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        view.resize(2 * kWidth - view.viewport()->width(), 2 * kHeight - view.viewport()->height());
        view.OnInitialUpdate();
        QApplication::processEvents();
        view.SetTool(tool);
    }
    void Click(CPoint p) {
        view.OnLButtonDown(MK_LBUTTON, p);
        view.OnLButtonUp(0, p);
    }
};
