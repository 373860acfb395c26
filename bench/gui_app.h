#pragma once
// The GUI application of the benchmarks that need fonts or images but no
// widgets (see offscreen_app.h); a program makes either this or the widget
// application (widget_app.h), never both.
#include <QGuiApplication>

#include "offscreen_app.h"

inline void GuiApp() {
    OffscreenApp<QGuiApplication>();
}
