#pragma once
// Shows a view of the drawing in its own front view (logical units are drawing
// units), 640 x 480 at 96 dpi, initialised and painted once.

#include "drawing/CDraw.h"
#include "view/CCadView.h"

#include <QApplication>

inline void ShowFrontView(CCadView& view, CDraw& drawing) {
    drawing.ResetTransform();
    drawing.ResetCamera();
    drawing.m_camera.Reset();
    view.resize(640, 480);
    view.SetScreenDpi(96);
    view.SetDrawing(&drawing);
    view.show();
    view.OnInitialUpdate();
    QApplication::processEvents();
}
