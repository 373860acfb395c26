#pragma once
// The widget application of the benchmarks that show a view (see
// offscreen_app.h).
// Also a wall clock in seconds for the cases that time parts of an iteration.
#include <chrono>

#include <QApplication>

#include "offscreen_app.h"

inline void WidgetApp() {
    OffscreenApp<QApplication>();
}

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
