/*
 * Implements two mouse-driven buttons and the pair of current colours that the first of them sets.
 * A colour chip acts on the press itself: the left button sets the stroke colour, the right one
 * the fill, and both then go to the current view's selection. The arrow button calls its stepper
 * once when pressed and again on a timer until it is released.
 */
#include "dialogs/ColourChips.h"

#include "platform/ui_timer.h"
#include "ui/UiPaint.h"
#include "view/CCadView.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {
struct CurrentColours {
    COLORREF stroke = 0;
    COLORREF fill = 0;
};
// A single pair shared by all chips, created on first use. The accessors below return references
// into it, so assigning through them changes it for everyone.
CurrentColours& Colours() {
    static CurrentColours colours;
    return colours;
}
} // namespace

COLORREF& CurrentStrokeColour() { return Colours().stroke; }
COLORREF& CurrentFillColour() { return Colours().fill; }
void ResetCurrentColours() { Colours() = CurrentColours(); }

// ---- CRecColor ------------------------------------------------------------------

CRecColor::CRecColor(QWidget* parent) : QAbstractButton(parent) {}

void CRecColor::SetColour(COLORREF colour) {
    m_colour = colour;
    update();
}

void CRecColor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    if (m_held) {
        // The pressed look: a grey frame two pixels wide around the colour.
        painter.fillRect(client, ToGdiColor(RGB(155, 155, 155)));
        // The inset takes two pixels from every side: a chip of 20 by 20 keeps 16 by 16 of colour.
        painter.fillRect(client.adjusted(2, 2, -2, -2), ToGdiColor(m_colour));
        return;
    }
    painter.fillRect(client, ToGdiColor(m_colour));
}

// Shared by both mouse buttons. A right press clears m_strokeOnClick first, so the stroke colour
// survives that one call; the flag is set again here, ready for the next left press.
void CRecColor::OnLButtonDown() {
    if (m_strokeOnClick)
        CurrentStrokeColour() = m_colour;
    m_strokeOnClick = true;
    if (CCadView* view = CurrentView())
        view->ApplyColourToSelection(CurrentStrokeColour(), CurrentFillColour());
    m_held = true;
    // Draws the frame at once instead of waiting for the event loop, as update() would.
    repaint();
}

void CRecColor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // No pushed state of the button's own and no capture: the press acts.
        OnLButtonDown();
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        CurrentFillColour() = m_colour;
        m_strokeOnClick = false;
        // The click it makes: the left path with only the fill changed.
        OnLButtonDown();
        // Emitted by hand, since this press never reaches the base class.
        emit clicked(false);
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CRecColor::mouseReleaseEvent(QMouseEvent* event) {
    if (m_held) {
        m_held = false;
        update();
    }
    event->accept();
}

// ---- CBArrowC ---------------------------------------------------------------------

CBArrowC::CBArrowC(QWidget* parent) : QAbstractButton(parent), m_makeTimer(&MakeRepeatingTimer) {}

CBArrowC::~CBArrowC() = default;

void CBArrowC::Step() {
    if (m_stepper)
        m_stepper(m_direction);
}

// The test drops a tick that arrives when the button is no longer held.
void CBArrowC::OnTimer() {
    if (m_held)
        Step();
}

void CBArrowC::mousePressEvent(QMouseEvent* event) {
    // The base class goes first to set the down state that paintEvent looks at.
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_held = true;
    // Made on the first press and kept for later ones.
    if (!m_timer && m_makeTimer)
        m_timer = m_makeTimer();
    if (m_timer)
        m_timer->Start(kRepeatMs, [this] { OnTimer(); });
    // The first step comes with the press; the timer adds the following ones every kRepeatMs.
    Step();
}

void CBArrowC::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_held = false;
        if (m_timer)
            m_timer->Stop();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CBArrowC::paintEvent(QPaintEvent*) {
    // A flat button: its icon, on a sunken face while it is down.
    QPainter painter(this);
    const QRect client = rect();
    if (isDown())
        painter.fillRect(client, palette().color(QPalette::Mid));
    if (!icon().isNull()) {
        // An icon larger than the button is cut down to its size, a smaller one keeps its own: 32
        // by 32 in a button of 24 by 24 is drawn at 24 by 24.
        const QSize size = iconSize().boundedTo(client.size());
        const QRect box(client.center() - QPoint(size.width() / 2, size.height() / 2), size);
        icon().paint(&painter, box);
    }
}
