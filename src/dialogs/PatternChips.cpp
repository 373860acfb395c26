/*
 * Paints a texture chip and gives its texture to the current view at the left press, not at the
 * release.
 */
#include "dialogs/PatternChips.h"

#include "view/CCadView.h"

#include <QMouseEvent>
#include <QPainter>

void CRecPattern::Setup(const QImage* picture, const std::string& name) {
    // Only the pointer is kept, so the image must stay alive until another Setup replaces it.
    m_picture = picture;
    m_name = name;
    update();
}

void CRecPattern::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_picture && !m_picture->isNull())
        painter.fillRect(rect(), QBrush(*m_picture));
    else
        painter.fillRect(rect(), Qt::white);
    if (isDown()) painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0, 0, 0, 40));
}

void CRecPattern::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
    if (CCadView* view = CurrentView()) view->ApplyTexture(m_name);
    setDown(true);
    event->accept();
}

// The base class is not called, so the release sends no clicked signal; the press has already done
// the work.
void CRecPattern::mouseReleaseEvent(QMouseEvent* event) {
    setDown(false);
    event->accept();
}
