/*
 * Keeps a small child widget of the main window next to the selection and turns clicks on it into
 * commands, colour edits or a jump to the panel's Width row. A timer drives UpdatePosition, which
 * decides whether the bar may show, copies the selection's size and colours into members, calls
 * Layout when one of them changed, and then places the bar. Painting and hit testing work from
 * that copy and from the rectangles in m_items, so they do not touch the drawing. Until CreateBar
 * has supplied the view source there is nothing to show.
 */
#include "ui/CSelectionBar.h"

#include "dialogs/ColourPicker.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ui/CModernSwatches.h"
#include "ui/CommandIcons.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr unsigned kButtons[] = {kIdTransformRotate, kIdTransformMirrorWithoutCopy, kIdArrangeGroup,
                                 kIdArrangeSendToFront, kIdEditDelete};
constexpr int kTickMs = 120;

// The bar's texts are single-byte Windows-1252, so they must be converted before Qt measures or
// draws them; otherwise the sign in the size text would come out wrong.
QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }
// CRect excludes its right and bottom edge, so the plain differences are the size: left 6 and
// right 32 give 26 pixels.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// An empty value counts as not set, and changing the variable after the first call has no effect.
bool UiTestRunOnce() {
    static const bool set = [] {
        const char* v = std::getenv("ORVOCAD_RUN_UI_TESTS");
        return v && *v;
    }();
    return set;
}
} // namespace

// 12.004 is 0.004 from 12 and gives "12", while 12.04 is too far off and gives "12.0".
std::string SizeText(double value) {
    return std::fabs(value - std::floor(value + 0.5)) < 0.005 ? Format("%.0f", value) : Format("%.1f", value);
}

bool& SelectionBarForceShow() { return ColourStripState().selectionBarForceShow; }

CSelectionBar::CSelectionBar(QWidget* frame) : QWidget(frame) {
    setObjectName("SelectionBar");
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held and no item would light up under
    // the pointer.
    setMouseTracking(true);
    hide();
}

CSelectionBar::~CSelectionBar() = default;

int CSelectionBar::Scale(double length) const { return ScaleForFrame(parentWidget(), length); }

// Call it once, since each call starts a further timer. The small geometry is a placeholder until
// the first Layout sets the real size.
void CSelectionBar::CreateBar(std::function<CCadView*()> view) {
    m_view = std::move(view);
    m_enabled = GetProfileInt("UI", "SelectionBar", 1) != 0;
    setGeometry(0, 0, 10, 10);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start(kTickMs);
}

void CSelectionBar::SetEnabled(bool on) {
    m_enabled = on;
    WriteProfileInt("UI", "SelectionBar", on ? 1 : 0);
    UpdatePosition();
}

void CSelectionBar::OnTimer() {
    if (UiTestRunOnce() && !SelectionBarForceShow()) {
        if (isVisible()) hide();
        return;
    }
    UpdatePosition();
}

// The order matters: the contents are laid out before the bar is placed, because Layout resizes
// the bar and the placing needs its final width.
void CSelectionBar::UpdatePosition() {
    QWidget* frame = parentWidget();
    if (!frame) return;
    CCadView* view = m_view ? m_view() : nullptr;
    CDraw* drawing = view ? view->GetDrawing() : nullptr;
    // With the pointer on the bar a held button does not hide it; otherwise a press on a chip
    // would remove the bar before the release arrives.
    const bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // A drawing is found only through a view, so testing it early keeps the later view call from
    // meeting a null pointer.
    bool show = m_enabled && drawing && drawing->GetSelectedCount() > 0 &&
                (over || !(buttons & (Qt::LeftButton | Qt::MiddleButton))) && !frame->isMinimized() &&
                !ColourPickerOpen() && (SelectionBarForceShow() || frame->isActiveWindow()) &&
                !view->IsConstraintMode();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (show && !drawing->SelectionBounds(minX, minY, maxX, maxY)) show = false;
    if (!show) {
        if (isVisible()) hide();
        return;
    }
    // The escape is the multiplication sign, ended by the space after it. A selection of 40 by
    // 12.5 reads 40, the sign, 12.5.
    const std::string text = SizeText(maxX - minX) + " \xD7 " + SizeText(maxY - minY);
    COLORREF stroke = 0, fill = 0;
    if (const CFigure* first = drawing->GetFirstSelected()) {
        const CFigure::ExportStyle style = first->GetExportStyle();
        // Only the three colour bytes are kept, so a difference in the top byte does not count as
        // a change.
        stroke = style.stroke & 0xFFFFFF;
        fill = style.fill;
    }
    // The position is left out on purpose: moving the selection without resizing it moves the bar
    // but needs no new layout or repaint.
    const bool changed = text != m_sizeText || stroke != m_strokeColour || fill != m_fillColour;
    m_sizeText = text;
    m_strokeColour = stroke;
    m_fillColour = fill;
    if (changed || m_items.empty()) Layout();

    QWidget* viewport = view->viewport();
    // Two opposite corners are converted and then sorted by min and max, so it does not matter
    // which way the view's axes run.
    const CPoint a = view->WorldToClient(CVector(minX, maxY, 0)), b = view->WorldToClient(CVector(maxX, minY, 0));
    const QPoint p1 = viewport->mapTo(frame, QPoint(std::min(a.x, b.x), std::min(a.y, b.y)));
    const QPoint p2 = viewport->mapTo(frame, QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
    const QRect selection(p1, p2);
    // QRect::right and bottom lie one pixel inside the edge, hence the + 1 below: a view 800 wide
    // at 0 has right() 799 and its edge at 800.
    const QRect v(viewport->mapTo(frame, QPoint(0, 0)), viewport->size());
    const int bw = width(), bh = height();
    // Centred over the selection: edges 300 and 500 with a bar 260 wide give 400 - 130 = 270.
    int x = (selection.left() + selection.right()) / 2 - bw / 2;
    int y = selection.top() - bh - Scale(14);
    // Too close to the view's top, the bar goes below the selection. At scale 1 and height 32, a
    // selection top of 100 gives y 54, but a top of 40 gives -6 and flips it.
    if (y < v.top() + Scale(4)) y = selection.bottom() + Scale(14);
    x = std::min(x, v.right() + 1 - bw - Scale(4));
    // The left limit comes last and so wins when the view is narrower than the bar.
    if (x < v.left() + Scale(4)) x = v.left() + Scale(4);
    const bool overlaps = selection.bottom() >= v.top() && v.bottom() + 1 >= selection.top() &&
                          selection.right() >= v.left() && v.right() + 1 >= selection.left();
    // The bar hides when it does not fit below either, as with a selection filling the view's
    // height, or when the selection is scrolled out of sight.
    if (v.bottom() + 1 - Scale(4) >= y + bh && overlaps) {
        move(x, y);
        raise();
        if (!isVisible()) QWidget::show();
        if (changed) update();
    } else if (isVisible()) {
        hide();
    }
}

// Builds the items from left to right with x as the running edge. At scale 1 a text 60 wide gives
// a bar of 308 pixels. The number and order of items never vary, so m_hot stays valid when the
// layout is redone.
void CSelectionBar::Layout() {
    m_items.clear();
    int x = Scale(6);
    const int h = Scale(32);
    // Must be the font paintEvent uses for the label, or the text would not fit its cell.
    const QFontMetrics metrics(GetUiFont(FrameDpiScale(parentWidget()), 9, true));
    const int w = metrics.horizontalAdvance(ToQt(m_sizeText));
    m_items.push_back({0, SelectionBarItemKind::SizeLabel, CRect{x, Scale(4), x + w + Scale(16), h - Scale(4)}});
    x += w + Scale(16);
    const auto separator = [&] {
        m_items.push_back({0, SelectionBarItemKind::Separator, CRect{x + Scale(3), Scale(8), x + Scale(4), h - Scale(8)}});
        x += Scale(8);
    };
    separator();
    for (SelectionBarItemKind kind : {SelectionBarItemKind::StrokeChip, SelectionBarItemKind::FillChip}) {
        m_items.push_back({0, kind, CRect{x, Scale(4), x + Scale(26), h - Scale(4)}});
        x += Scale(28);
    }
    separator();
    for (unsigned id : kButtons) {
        m_items.push_back({id, SelectionBarItemKind::CommandButton, CRect{x, Scale(4), x + Scale(28), h - Scale(4)}});
        x += Scale(30);
    }
    resize(x + Scale(4), h);
}

// Draws into an image first and copies it to the screen in one step; the image is kept so that
// PresentedImage returns exactly what was shown.
void CSelectionBar::paintEvent(QPaintEvent*) {
    const UiTheme& t = GetUiTheme();
    const float scale = FrameDpiScale(parentWidget());
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter dc(&image);
        dc.fillRect(rect(), ToGdiColor(t.surface));
        dc.setPen(ToGdiColor(t.border));
        dc.drawRect(QRect(0, 0, width() - 1, height() - 1));
        dc.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const SelectionBarItem& item = m_items[i];
            const bool hot = m_hot == int(i);
            const QRect r = ToQRect(item.rect);
            if (item.kind == SelectionBarItemKind::Separator) {
                dc.fillRect(r, ToGdiColor(t.border));
                continue;
            }
            if (hot) dc.fillRect(r, ToGdiColor(t.hoverBack));
            const QRectF chip = QRectF(r).adjusted(Scale(4), Scale(4), -Scale(4), -Scale(4));
            switch (item.kind) {
            case SelectionBarItemKind::SizeLabel:
                dc.setFont(GetUiFont(scale, 9, true));
                dc.setPen(ToGdiColor(t.text));
                dc.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, ToQt(m_sizeText));
                break;
            case SelectionBarItemKind::StrokeChip: {
                dc.setBrush(Qt::NoBrush);
                dc.setPen(QPen(ToGdiColor(m_strokeColour), 3.2 * scale));
                // Qt centres a pen on its line, so half of the 3.2 width is added to a gap of 2:
                // at scale 1 the inset is 3.6 and the coloured frame starts 2 pixels inside the
                // border.
                const double in = 2 * scale + 1.6 * scale;
                dc.drawRect(chip.adjusted(in, in, -in, -in));
                dc.setPen(QPen(ToGdiColor(t.border), 1));
                dc.drawRect(chip);
                break;
            }
            case SelectionBarItemKind::FillChip:
                dc.setPen(QPen(ToGdiColor(t.border), 1));
                dc.setBrush(ToGdiColor(m_fillColour));
                dc.drawRect(chip);
                break;
            case SelectionBarItemKind::CommandButton: {
                const double side = Scale(18);
                const QRectF square(r.center().x() + 0.5 - side / 2, r.center().y() + 0.5 - side / 2, side, side);
                PaintCommandIcon(dc, item.command, square, hot ? t.text : t.textMuted, 0.9f * scale, true);
                break;
            }
            default:
                break;
            }
        }
    }
    QPainter screen(this);
    screen.drawImage(0, 0, image);
    m_presented = image;
}

void CSelectionBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Separators leave this at -1, so moving onto one removes the highlight.
    int hot = -1;
    for (std::size_t i = 0; i < m_items.size() && hot < 0; ++i)
        if (m_items[i].kind != SelectionBarItemKind::Separator && ToQRect(m_items[i].rect).contains(p)) hot = int(i);
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void CSelectionBar::leaveEvent(QEvent*) {
    m_hot = -1;
    update();
}

void CSelectionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const SelectionBarItem& item) { return ToQRect(item.rect).contains(p); });
    if (found == m_items.end()) return;
    // A copy, because the chooser or command may let the timer run Layout, which clears m_items
    // while the item is still needed.
    const SelectionBarItem item = *found;
    switch (item.kind) {
    case SelectionBarItemKind::StrokeChip:
    case SelectionBarItemKind::FillChip:
        if (CCadView* view = m_view ? m_view() : nullptr)
            EditSelectionColour(view, parentWidget(), item.kind == SelectionBarItemKind::FillChip);
        break;
    case SelectionBarItemKind::CommandButton:
        if (UiFrame* frame = GetUiFrame()) frame->RunCommand(item.command);
        break;
    case SelectionBarItemKind::SizeLabel:
        // The side panel's Width row, edited in place (the panel shows itself).
        if (parentWidget())
            for (QWidget* widget : parentWidget()->findChildren<QWidget*>(QString::number(kDockPanel)))
                if (auto* panel = dynamic_cast<CModernPanel*>(widget)) {
                    // A toolbar and the widget in it can carry the same object name (see
                    // DockFixedWidget), so the cast picks out the panel itself.
                    panel->FocusRow("Width");
                    break;
                }
        break;
    default: break;
    }
}
