/*
 * Supplies Qt with command icons that are painted on demand rather than kept as bitmaps. Direct
 * paints and pixmap requests both end in paint(), which turns Qt's mode and state into an
 * IconState and hands over to PaintCommandIconInState. That function takes the state's theme
 * colour, tries the vector drawing first and falls back to letters. The engine holds nothing but
 * the id.
 */
#include "ui/CommandIconEngine.h"

#include "platform/text.h"
#include "ui/CommandIcons.h"
#include "ui/CommandNames.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class CommandIconEngine : public QIconEngine {
public:
    explicit CommandIconEngine(unsigned id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(rect.width(), rect.height());
        // Centres the square along the longer side: a 30 by 20 rectangle gives a side of 20, moved
        // 5 to the right.
        const QRectF square(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side,
                            side);
        PaintCommandIconInState(*painter, m_id, square, StateOf(mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        // With the ratio set, the painter works in logical units, so the unscaled size fills the
        // pixmap: 20 units cover 30 pixels at scale 1.5.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new CommandIconEngine(m_id); }
    QString key() const override { return QStringLiteral("OrvoCommandIcon"); }

private:
    static IconState StateOf(QIcon::Mode mode, QIcon::State state) {
        // Disabled wins over checked, and checked over hot.
        if (mode == QIcon::Disabled)
            return IconState::Disabled;
        if (state == QIcon::On)
            return IconState::Checked;
        return mode == QIcon::Active || mode == QIcon::Selected ? IconState::Hot : IconState::Normal;
    }
    unsigned m_id;
};

} // namespace

// The QIcon takes ownership of the engine.
QIcon CommandIcon(unsigned id) { return QIcon(new CommandIconEngine(id)); }

COLORREF IconStateColour(IconState state) {
    const UiTheme& t = GetUiTheme();
    switch (state) {
    case IconState::Hot: return t.text;
    case IconState::Checked: return t.accent;
    case IconState::Disabled: return t.border;
    case IconState::Normal: break;
    }
    return t.textMuted;
}

void PaintCommandIconInState(QPainter& painter, unsigned id, const QRectF& square, IconState state) {
    const COLORREF colour = IconStateColour(state);
    const float scale = float(square.width() / 20.0);
    if (PaintCommandIcon(painter, id, square, colour, scale, state != IconState::Disabled))
        return;
    // The name is Windows-1252, one byte per character, so the cut cannot split a letter.
    const std::string name = GetCommandName(id).substr(0, 2);
    if (name.empty())
        return;
    painter.save();
    painter.setFont(GetUiFont(scale, 9, true));
    painter.setPen(ToGdiColor(colour));
    painter.drawText(square, Qt::AlignCenter, QString::fromStdU16String(Cp1252ToUtf16(name)));
    painter.restore();
}
