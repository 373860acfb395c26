#pragma once
// The application object of a benchmark program, App being QGuiApplication
// (fonts and images, no widgets) or QApplication (views): made once on the
// offscreen platform (benchmarks run without a screen), with the figure
// types registered, and never destroyed. A program makes one kind only.
#include <cstdlib>

#include "figures/blocks/FigureFactory.h"

template <class App>
void OffscreenApp() {
    static App* app = [] {
        static int argc = 1;
        static char name[] = "orvo_bench";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterFigureTypes();
        return new App(argc, argv);
    }();
    (void)app;
}
