#pragma once
// The widget application of the benchmarks that show a view: made once on the
// offscreen platform, with the figure types registered, and never destroyed.
// Also a wall clock in seconds for the cases that time parts of an iteration.
#include <chrono>
#include <cstdlib>

#include <QApplication>

#include "figures/blocks/FigureFactory.h"

inline void WidgetApp() {
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "orvo_bench";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterFigureTypes();
        return new QApplication(argc, argv);
    }();
    (void)app;
}

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
