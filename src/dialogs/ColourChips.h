#pragma once
// The classic colour bar's buttons: CRecColor, a chip filled with its colour
// (a left press makes it the current stroke colour, a right press the
// current fill colour, and either gives both current colours to the
// selection), and CBArrowC, the arrow that steps the bar's row of chips
// once at the press and every 100 ms while held. The two current colours
// are process-wide (0 at start, never saved) and shared with the colour strip.

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <QAbstractButton>
#include <functional>
#include <memory>

class RepeatingTimer;

COLORREF& CurrentStrokeColour();
COLORREF& CurrentFillColour();
// Tests: both back to 0.
void ResetCurrentColours();

class CRecColor : public QAbstractButton {
public:
    explicit CRecColor(QWidget* parent = nullptr);
    COLORREF Colour() const { return m_colour; }
    // The bar sets the colour; the chip repaints.
    void SetColour(COLORREF colour);
    // The chip's rectangle in the bar, kept by the bar when it places it.
    CRect m_rect;
    // Whether a left press sets the stroke colour (a right press clears it
    // for the click it makes).
    bool m_strokeOnClick = true;
    // While a button is held on the chip it shows its pressed look.
    bool IsHeld() const { return m_held; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnLButtonDown();
    COLORREF m_colour = 0;
    bool m_held = false;
};

class CBArrowC : public QAbstractButton {
public:
    explicit CBArrowC(QWidget* parent = nullptr);
    ~CBArrowC() override;
    // true: a step forward, false: back.
    void SetDirection(bool forward) { m_direction = forward; }
    bool Direction() const { return m_direction; }
    // What one step does (the owning bar's scroll), given the direction.
    void SetStepper(std::function<void(bool forward)> stepper) { m_stepper = std::move(stepper); }
    // Tests: the repeat timer comes from here.
    void SetTimerMaker(std::function<std::unique_ptr<RepeatingTimer>()> maker) { m_makeTimer = std::move(maker); }
    bool IsHeld() const { return m_held; }
    static constexpr int kRepeatMs = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Step();
    void OnTimer();
    bool m_direction = true;
    bool m_held = false;
    std::function<void(bool)> m_stepper;
    std::function<std::unique_ptr<RepeatingTimer>()> m_makeTimer;
    std::unique_ptr<RepeatingTimer> m_timer;
};
