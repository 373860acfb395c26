#pragma once
// The classic colour bar (bar 4012): a row of up to 15 colour chips (16 chip
// windows, 4500 + i) from a fixed table of 256 colours between two arrows
// (2520 steps forward, 2521 back, once at the press and every 100 ms while
// held) and two buttons that refresh the fills (kIdViewRefreshFills). A left
// click on a chip sets the stroke colour, a right click the fill colour. The
// row lays out on resize and colours its chips from the scroll position; a
// repaint never undoes a scroll.

#include "platform/gdi/gdi_types.h"

#include <QDockWidget>
#include <array>

class CBArrowC;
class CRecColor;
class QToolButton;

// The 256 colours of the bar, in table order.
const std::array<COLORREF, 256>& ColourBarTable();

class CColorD : public QDockWidget {
public:
    explicit CColorD(QWidget* parent = nullptr);
    ~CColorD() override;

    void ScrollForward();
    void ScrollBack();
    // Places the children by the body's size (across or down).
    void LayoutChips();

    int VisibleCount() const { return m_visibleCount; }
    int FirstEntry() const { return m_firstEntry; }
    int LaidOutChips() const { return m_laidOut; }
    CRecColor* Chip(int i) const { return m_chips[std::size_t(i)]; }
    CBArrowC* Arrow(bool forward) const { return forward ? m_forward : m_back; }
    QToolButton* RefreshButton(int i) const { return m_refresh[std::size_t(i)]; }
    QWidget* Body() const { return m_body; }

    static constexpr int kLastChip = 15;

private:
    void ColourChips();
    QWidget* m_body = nullptr;
    CBArrowC* m_forward = nullptr;
    CBArrowC* m_back = nullptr;
    std::array<CRecColor*, 16> m_chips{};
    std::array<QToolButton*, 2> m_refresh{};
    int m_visibleCount = 15;
    int m_firstEntry = 0;
    int m_laidOut = 0;
};

// The process-wide bar the arrows step (the first one made), or null.
CColorD* TheColourBar();
