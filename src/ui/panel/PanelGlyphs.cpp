/*
 * Draws the eye, the padlock and the tabs from the measures of their boxes, and places panel text
 * with the font and pen the painter already holds. The tabs go through DrawPanelText, which hands
 * wrapped text to DrawWrappedText and draws the other placements as a single line. The glyph and
 * tab painters save and restore the painter, so their pens and fonts do not leak to the caller.
 * CollectPreviewOutlines paints nothing: it gathers polylines by walking down nested blocks.
 */
#include "ui/panel/PanelGlyphs.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"

namespace {

QPen GlyphPen(COLORREF colour, float scale) {
    QPen pen(ToGdiColor(colour), 1.5 * scale);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Word-wrapped from the top, as many lines as the box holds; the last one
// ends in "..." when text is left over.
void DrawWrappedText(QPainter& painter, const QRect& r, const QString& words) {
    const QFont font = painter.font();
    const QFontMetrics metrics(font);
    // The layout serves only to find the line breaks; each line is drawn below with drawText.
    QTextLayout layout(words, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const int spacing = std::max(1, metrics.lineSpacing());
    int y = r.top();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(r.width());
        // Last when one more line would not fit below this one. QRect::bottom() is top + height -
        // 1, hence the + 1: with top 0, height 50 and spacing 20, the line at y = 20 is last
        // because 60 > 50. A box lower than one line still gets one.
        const bool last = y + 2 * spacing > r.bottom() + 1;
        // The last line takes all the remaining words (-1), so that elidedText sees the overflow
        // and adds the dots; when the rest fits, it comes back unchanged.
        QString text = words.mid(line.textStart(), last ? -1 : line.textLength());
        if (last) text = metrics.elidedText(text.simplified(), Qt::ElideRight, r.width());
        painter.drawText(QRect(r.left(), y, r.width(), spacing),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.trimmed());
        y += spacing;
        if (last) break;
    }
    layout.endLayout();
}

// Dividing by 2.0 keeps half pixels: a box from 0 to 21 has its centre at 10.5.
QPointF Centre(const CRect& box) {
    return QPointF((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
}

} // namespace

void PaintEyeGlyph(QPainter& painter, const CRect& box, COLORREF colour, bool open, float scale) {
    const QPointF c = Centre(box);
    const double cx = c.x(), cy = c.y();
    // Half the eye's width, and the unit of its height. The lids' control points lie 1.6 h from
    // the centre line, which puts the curves' peaks at 1.2 h: in a 20 x 20 box w is 9, h is 5 and
    // the lids reach 6 above and below the centre.
    const double w = 0.45 * (box.right - box.left), h = 0.25 * (box.bottom - box.top);
    painter.save();
    painter.setPen(GlyphPen(colour, scale));
    painter.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(cx - w, cy);
    lids.cubicTo(cx - 0.4 * w, cy - 1.6 * h, cx + 0.4 * w, cy - 1.6 * h, cx + w, cy);
    lids.moveTo(cx - w, cy);
    lids.cubicTo(cx - 0.4 * w, cy + 1.6 * h, cx + 0.4 * w, cy + 1.6 * h, cx + w, cy);
    painter.drawPath(lids);
    if (open) {
        // Smaller than the lids' peak of 1.2 h, so a gap stays between pupil and lids.
        const double r = 0.8 * h;
        QPainterPath pupil;
        pupil.addEllipse(QPointF(cx, cy), r, r);
        painter.fillPath(pupil, ToGdiColor(colour));
    } else {
        painter.drawLine(QPointF(cx - w, cy + 1.6 * h), QPointF(cx + w, cy - 1.6 * h));
    }
    painter.restore();
}

void PaintLockGlyph(QPainter& painter, const CRect& box, COLORREF colour, bool locked, float scale) {
    const QPointF c = Centre(box);
    const double cx = c.x(), cy = c.y();
    // Every measure of the padlock comes from the box's width; its height only sets the centre.
    // The body runs from cy - 0.1 s to cy + 1.3 s, and the locked shackle's ellipse has its middle
    // at cy - 0.1 s, so its half arc ends on the body's top edge.
    const double s = 0.32 * (box.right - box.left);
    painter.save();
    painter.setPen(GlyphPen(colour, scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(cx - s, cy - 0.1 * s, 2 * s, 1.4 * s));
    // The shackle: the upper half of its ellipse down on the body, or raised
    // and to the right, stopping short of the body on its right side.
    QPainterPath shackle;
    if (locked)
        AddClockwiseArc(shackle, QRectF(cx - 0.65 * s, cy - 1.2 * s, 1.3 * s, 2.2 * s), 180, 180, true);
    else
        AddClockwiseArc(shackle, QRectF(cx - 0.15 * s, cy - 1.3 * s, 1.3 * s, 2.2 * s), 180, 160, true);
    painter.drawPath(shackle);
    painter.restore();
}

void PaintPanelTabs(QPainter& painter, const CRect tabRects[2], int tab, float scale) {
    static const char* const kLabels[2] = {"Properties", "Objects"};
    const UiTheme& theme = GetUiTheme();
    painter.save();
    for (int i = 0; i < 2; ++i) {
        // A tab other than 0 or 1 leaves both labels muted.
        const bool selected = i == tab;
        const CRect& r = tabRects[i];
        // Font and pen come before DrawPanelText, which measures and draws with whatever the
        // painter holds.
        painter.setFont(GetUiFont(scale, 10, selected));
        painter.setPen(ToGdiColor(selected ? theme.text : theme.textMuted));
        DrawPanelText(painter, r, kLabels[i], PanelTextFlags::CentredLine);
        const int bar = selected ? ScaleLength(scale, 2) : 1;
        painter.fillRect(QRect(r.left, r.bottom - bar, r.right - r.left, bar),
                         ToGdiColor(selected ? theme.accent : theme.border));
    }
    painter.restore();
}

void DrawPanelText(QPainter& painter, const CRect& box, const std::string& text, PanelTextFlags flags) {
    const QRect r(box.left, box.top, box.right - box.left, box.bottom - box.top);
    // An empty or inverted box draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    const QString words = UiQt(text);
    int align = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    bool ellipsis = true;
    switch (flags) {
    case PanelTextFlags::Line:
        break;
    // Without the ellipsis the text goes to drawText whole and is clipped at the rectangle.
    case PanelTextFlags::Plain:
        ellipsis = false;
        break;
    case PanelTextFlags::Right:
        align = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        ellipsis = false;
        break;
    case PanelTextFlags::CentredLine:
        align = Qt::AlignCenter | Qt::TextSingleLine;
        break;
    case PanelTextFlags::CentredTop:
        align = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
        ellipsis = false;
        break;
    case PanelTextFlags::Wrap:
        // Wrapped text shortens its own last line, so it skips the single-line drawing below.
        DrawWrappedText(painter, r, words);
        return;
    }
    const QString shown =
        ellipsis ? QFontMetrics(painter.font()).elidedText(words, Qt::ElideRight, r.width()) : words;
    painter.drawText(r, align, shown);
}

int PanelTextWidth(const QFont& font, const std::string& text) {
    return QFontMetrics(font).horizontalAdvance(UiQt(text));
}

void CollectPreviewOutlines(CFigure* figure, OutlinePolylines& out, int depth) {
    // Callers start at their own depth, and each block adds one. The limit also ends the walk
    // should a block contain itself; a null child is skipped here too.
    if (figure == nullptr || depth >= 7) return;
    if (auto* block = dynamic_cast<CLibS*>(figure)) {
        for (int i = 0, count = block->ChildCount(); i < count; ++i)
            CollectPreviewOutlines(block->Child(i), out, depth + 1);
        return;
    }
    OutlinePolylines own = figure->GetOutlinePolylines();
    out.insert(out.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
}
