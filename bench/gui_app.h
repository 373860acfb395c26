#pragma once
// The GUI application of the benchmarks that need fonts or images but no
// widgets: made once on the offscreen platform (benchmarks run without a
// screen), with the figure types registered, and never destroyed. A program
// makes either this or the widget application (widget_app.h), never both.
#include <cstdlib>

#include <QGuiApplication>

#include "figures/blocks/FigureFactory.h"

inline void GuiApp() {
    static QGuiApplication* app = [] {
        static int argc = 1;
        static char name[] = "orvo_bench";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterFigureTypes();
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}
