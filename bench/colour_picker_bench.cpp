// The colour chooser's hot paths, each beside its baseline:
// - one whole paint at scale 2 during a drag in the square, with the opacity
//   bar (goal: under 16 ms), against filling the same pixels with one colour;
// - HsvToRgb over a 512 x 512 square (goal: under 5 ms), against writing the
//   same pixels with one colour.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QMouseEvent>

#include "dialogs/CColourPickerWnd.h"
#include "dialogs/ColourPicker.h"
#include "ui/UiPaint.h"
#include "widget_app.h"

#include <vector>

namespace {
// A press inside the square starts the drag, then each round sends one move and paints the whole
// window to an image. sendEvent delivers at once, without the event queue, so the paint comes
// after the move has been handled.
void PickerPaintDuringDrag(benchmark::State& state) {
    WidgetApp();
    // Set before the window is created, so that its layout and the square read from it below are
    // already at scale 2.
    SetDpiScaleOverride(2.0f);
    ColourPickRequest request;
    request.colour = RGB(37, 99, 235);
    request.opacity = 60;
    CColourPickerWnd picker(request);
    if (!picker.Create(nullptr)) {
        state.SkipWithError("no window");
        return;
    }
    const CRect square = picker.SquareRect();
    const QPointF start(square.left + 10, square.top + 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &press);
    int step = 0;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        // Both offsets wrap at the square's size, so the pointer stays inside it however many
        // rounds run. The unequal strides, 7 across and 3 down, move both coordinates: step 2 is
        // 14 right and 6 down from the corner. The square must not be empty, or the remainder
        // would divide by zero.
        const QPointF at(square.left + (step * 7) % (square.right - square.left),
                         square.top + (step * 3) % (square.bottom - square.top));
        ++step;
        // In a Qt move event the button that caused it is none; the held left button goes in the
        // second argument, which is what marks the move as a drag.
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&picker, &move);
        const QImage image = picker.PaintToImage();
        benchmark::DoNotOptimize(image.constBits());
        pixels += std::int64_t(image.width()) * image.height();
    }
    // Items are pixels here and in the baseline, so the two rates compare per pixel even if the
    // window's size differs from the baseline's fixed one.
    state.SetItemsProcessed(pixels);
    SetDpiScaleOverride(0);
}
BENCHMARK(PickerPaintDuringDrag)->Unit(benchmark::kMillisecond);

void PickerPaintBaselineFill(benchmark::State& state) {
    WidgetApp();
    // The client area at scale 2 with the opacity bar: 1200 x 784.
    std::int64_t pixels = 0;
    for (auto _ : state) {
        // Made anew each round, so the baseline's time includes allocating the 940,800 pixels as
        // well as filling them.
        QImage image(1200, 784, QImage::Format_RGB32);
        image.fill(QColor(243, 244, 246));
        benchmark::DoNotOptimize(image.constBits());
        pixels += std::int64_t(image.width()) * image.height();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(PickerPaintBaselineFill)->Unit(benchmark::kMillisecond);

constexpr int kSide = 512;

void HsvSquare(benchmark::State& state) {
    std::vector<COLORREF> pixels(std::size_t(kSide) * kSide);
    double hue = 0;
    for (auto _ : state) {
        // The hue steps 0, 7, 14 up to 357 and then returns to 0, since 364 would pass the end of
        // the circle. It stays below 360, and successive rounds convert different colours.
        hue = hue + 7.0 < 360.0 ? hue + 7.0 : 0.0;
        // Saturation grows along a row and value falls from the top row to the bottom one.
        // Dividing by 511 rather than 512 makes the last column exactly 1 and the last row exactly
        // 0.
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                pixels[std::size_t(k) * kSide + j] = HsvToRgb(hue, j / double(kSide - 1), 1.0 - k / double(kSide - 1));
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(HsvSquare)->Unit(benchmark::kMillisecond);

void HsvSquareBaselineOneColour(benchmark::State& state) {
    std::vector<COLORREF> pixels(std::size_t(kSide) * kSide);
    COLORREF colour = 0;
    for (auto _ : state) {
        // A new value each round, written through the same loops and buffer layout as HsvSquare,
        // so the gap between the two times is the cost of the conversion.
        ++colour;
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                pixels[std::size_t(k) * kSide + j] = colour;
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(HsvSquareBaselineOneColour)->Unit(benchmark::kMillisecond);
} // namespace
