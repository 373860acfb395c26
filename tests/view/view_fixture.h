#pragma once
// A shown, offscreen view of a drawing of probe figures, for the view's tests:
// it paints through the real paint event and reads the screen image.

#include "drawing/CDraw.h"
#include "drawing/display_figures.h"
#include "support/process_state.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class ViewFixture : public ::testing::Test {
public:
    // The test main has reset the process state before the drawing was made.
    void SetUp() override { NewView(); }
    // A fresh view of the drawing, not shown yet.
    void NewView() {
        view = std::make_unique<CCadView>();
        view->SetScreenDpi(96);
        view->HoldTimers(true);
        view->SetDrawingSource([this] { return &drawing; });
    }
    void TearDown() override {
        view.reset();
        ResetProcessState();
    }

    // Shows the view with a client area of w x h pixels and lets it paint.
    void Show(int w, int h) {
        view->resize(w + 40, h + 40);
        view->show();
        QApplication::processEvents();
        view->resize(view->width() + w - view->viewport()->width(), view->height() + h - view->viewport()->height());
        QApplication::processEvents();
        ASSERT_EQ(view->viewport()->width(), w);
        ASSERT_EQ(view->viewport()->height(), h);
        view->OnInitialUpdate();
        Paint();
    }
    void Paint() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // A probe square painted in the colour (0xBBGGRR).
    ProbeFigure* Add(const std::string& name, double x, double y, double side, COLORREF colour = RGB(255, 0, 0)) {
        auto figure = std::make_unique<ProbeFigure>(name, &log, false, x, y, side);
        figure->paint = true;
        figure->colour = colour;
        ProbeFigure* raw = figure.get();
        drawing.AddOwnedFigure(std::move(figure));
        return raw;
    }
    int Draws(const std::string& name) const { return int(std::count(log.begin(), log.end(), "D" + name)); }
    CPoint At(double x, double y) { return view->WorldToClient(CVector(x, y, 0, 1)); }
    QRgb Pixel(CPoint p) const { return view->PresentedFrame().pixel(p.x, p.y) & 0xFFFFFF; }
    // The whole drawing rendered afresh, as presented.
    QImage FullRender() {
        drawing.m_dirty = true;
        view->InvalidateAll();
        Paint();
        return view->PresentedFrame().copy();
    }

    CDraw drawing;
    std::unique_ptr<CCadView> view;
    std::vector<std::string> log;
};

constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
