#pragma once
// What the classic colour and pattern bars share: their icons, drawn in code
// (2000 a triangle pointing left above a bar, forward; 2001 one pointing
// right, back; 2002 a box with its two diagonals, refresh the fills), the
// refresh button, the 25-pixel places of their rows and a body that lays the
// row out again whenever it is resized.

#include <QIcon>
#include <QWidget>
#include <functional>

class QToolButton;

QIcon ClassicBarIcon(int id);
// A flat button with icon kBarIconRefreshFills that runs kIdViewRefreshFills
// through the frame.
QToolButton* MakeRefreshButton(QWidget* parent);
// Place k of a row: 25 x 25 pixels, 26 apart, the first at (5, 5).
QRect ClassicBarPlace(int k, bool down);

class ClassicBarBody : public QWidget {
public:
    ClassicBarBody(QWidget* parent, std::function<void()> layout) : QWidget(parent), m_layout(std::move(layout)) {
        setMinimumSize(30, 35);
    }

protected:
    void resizeEvent(QResizeEvent*) override { m_layout(); }

private:
    std::function<void()> m_layout;
};
