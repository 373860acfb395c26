/*
 * Gives the docked bars their common painting, pointer handling, tool tips and command state, and
 * holds the helpers that dock them. A derived bar fills m_items in Layout, which runs on every
 * resize; painting and hit testing then read those rectangles. A press records a target and the
 * release on the same target runs the command through the frame. m_hot and m_pressed hold an item
 * index, -1 for none, or 1000 plus a zone number for areas the derived bar tests in HitTestExtra,
 * so a bar must have fewer than 1000 items. An item with id 0 is a separator and takes no part in
 * hits or updates.
 */
#include "ui/CUiBarBase.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/text.h"
#include "ui/CommandIcons.h"
#include "ui/CommandNames.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QHelpEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolTip>

namespace {
QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }
} // namespace

// Writes straight into the bar's item. m_changed is set but not cleared here, so one look after
// several calls tells whether any of them made a difference.
void CBarCmdUI::Enable(bool on) {
    if (m_item->enabled != on) {
        m_item->enabled = on;
        m_changed = true;
    }
}

void CBarCmdUI::SetCheck(int check) {
    // Every non-zero state, not just 1, shows as checked.
    const bool on = check != 0;
    if (m_item->checked != on) {
        m_item->checked = on;
        m_changed = true;
    }
}

CUiBarBase::CUiBarBase(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Suits a horizontal bar, which stretches in width and keeps its height; DockFixedWidget swaps
    // the two for the left and right sides.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CUiBarBase::~CUiBarBase() = default;

// By default a bar has no extra zones, so codes from 1000 up do not arise unless it overrides
// this.
int CUiBarBase::HitTestExtra(int, int) const { return -1; }
void CUiBarBase::OnExtraClick(int) {}

// A side of 0x7FFF or more means as long as the dock allows: 32767 by 40 with a stretch length of
// 1200 becomes 1200 by 40.
QSize CUiBarBase::DockedSize(int stretchLength) const {
    QSize size = CalcFixedLayout();
    if (size.width() >= 0x7FFF)
        size.setWidth(stretchLength);
    if (size.height() >= 0x7FFF)
        size.setHeight(stretchLength);
    return size;
}

// The leading :: is needed, as the plain name would find this member, which takes no argument.
float CUiBarBase::GetDpiScale() const { return ::GetDpiScale(this); }
int CUiBarBase::Scale(double length) const { return ScaleLength(GetDpiScale(), length); }

// Where rectangles overlap the first item wins.
int CUiBarBase::HitTest(int x, int y) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id != 0 && RectContains(m_items[i].rect, x, y))
            return int(i);
    return -1;
}

// Accepts what HitTest returns, -1 included, and gives an empty text for it. The label is only the
// fallback for a command without a name.
std::string CUiBarBase::ItemTip(int index) const {
    if (index < 0 || index >= int(m_items.size()) || m_items[std::size_t(index)].id == 0)
        return {};
    const UiBarItem& item = m_items[std::size_t(index)];
    std::string name = GetCommandName(item.id);
    return name.empty() ? item.label : name;
}

// Copies each command's state into its item and asks for a single repaint at the end, and only if
// something differs, so it can be called often at little cost.
bool CUiBarBase::OnUpdateCmdUI(const CommandRegistry& registry) {
    bool changed = false;
    for (UiBarItem& item : m_items) {
        // The palette and theme buttons stay enabled and unchecked.
        if (item.id == 0 || item.id == kIdViewSearchCommands || item.id == kIdViewDarkTheme)
            continue;
        const CommandState state = registry.Update(item.id);
        CBarCmdUI ui(&item);
        ui.Enable(state.enabled);
        ui.SetCheck(state.check);
        if (state.radio)
            ui.SetRadio(true);
        changed = changed || ui.m_changed;
    }
    if (changed)
        update();
    return changed;
}

void CUiBarBase::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels while drawing stays in logical units: a bar of 200 by 40
    // at ratio 1.5 gets an image of 300 by 60. It is reused until the size or ratio changes.
    const QSize pixels = size() * ratio;
    if (m_presented.size() != pixels || m_presented.devicePixelRatio() != ratio) {
        m_presented = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_presented.setDevicePixelRatio(ratio);
    }
    {
        QPainter dc(&m_presented);
        dc.fillRect(rect(), ToGdiColor(GetUiTheme().window));
        // Comes before the items so that they lie on top of whatever the derived bar draws.
        PaintBackground(dc);
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].id != 0 && !RectEmpty(m_items[i].rect))
                PaintItem(dc, m_items[i], int(i));
    }
    QPainter screen(this);
    screen.drawImage(0, 0, m_presented);
    ++m_paints;
}

void CUiBarBase::PaintItem(QPainter& dc, const UiBarItem& item, int index) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    // A disabled item never lights up, even with the pointer on it.
    const bool hot = index == m_hot && item.enabled;
    bool hasBack = item.checked;
    COLORREF back = t.accentBack;
    if (hot) {
        hasBack = true;
        // Pressed goes before checked and checked before plain hover, so a checked item keeps its
        // accent back under the pointer.
        back = index == m_pressed ? t.pressedBack : item.checked ? t.accentBack : t.hoverBack;
    }
    if (hasBack) {
        const QColor colour = ToGdiColor(back);
        RoundedBoxPath(dc, &colour, nullptr, item.rect, 6 * s);
    }
    COLORREF fore = t.border;
    if (item.enabled)
        fore = item.checked ? t.accent : index == m_hot ? t.text : t.textMuted;
    // This QRect constructor includes both corners, while item.rect excludes its right and bottom
    // edge, hence the - 1.
    const QRect box(QPoint(item.rect.left, item.rect.top), QPoint(item.rect.right - 1, item.rect.bottom - 1));
    if (item.label.empty()) {
        const int side = Scale(20);
        const int cx = (item.rect.left + item.rect.right) / 2, cy = (item.rect.top + item.rect.bottom) / 2;
        const QRectF icon(cx - side / 2, cy - side / 2, side, side);
        // Without an icon for the command, the first two letters of its name stand in for it.
        if (!PaintCommandIcon(dc, item.id, icon, fore, s, item.enabled)) {
            const std::string letters = GetCommandName(item.id).substr(0, 2);
            dc.setFont(GetUiFont(s, 9, true));
            dc.setPen(ToGdiColor(fore));
            dc.drawText(box, Qt::AlignCenter, ToQt(letters));
        }
        return;
    }
    const double x = item.rect.left, y = item.rect.top;
    const double w = item.rect.right - item.rect.left - 1, h = item.rect.bottom - item.rect.top - 1;
    // The outline is two half circles as wide as the box is high. An item of 80 by 28 gives w 79
    // and d 27, so the right one starts 52 from the left edge.
    const double d = std::max(0.0, h);
    QPainterPath pill;
    AddClockwiseArc(pill, QRectF(x, y, d, d), 90, 180, true);
    AddClockwiseArc(pill, QRectF(x + w - d, y, d, d), 270, 180, false);
    pill.closeSubpath();
    // Saved and restored so that smoothing applies to the outline alone.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.strokePath(pill, QPen(ToGdiColor(item.checked ? t.accent : t.border), 1.0));
    dc.restore();
    dc.setFont(GetUiFont(s, 9, item.checked));
    dc.setPen(ToGdiColor(fore));
    dc.drawText(box, Qt::AlignCenter, ToQt(item.label));
}

// paintEvent passes over separators, so a bar that wants them visible calls this itself.
void CUiBarBase::PaintSeparators(QPainter& dc) const {
    const QColor border = ToGdiColor(GetUiTheme().border);
    for (const UiBarItem& item : m_items)
        if (item.id == 0 && !RectEmpty(item.rect))
            dc.fillRect(QRect(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                              item.rect.bottom - item.rect.top),
                        border);
}

void CUiBarBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
    update();
}

// Returning early on no change keeps each small mouse move from repainting the bar and sending the
// prompt again. Extra zones and -1 lie outside the items and send id 0.
void CUiBarBase::SetHot(int hot) {
    if (hot == m_hot)
        return;
    m_hot = hot;
    update();
    // The message line shows the hot command's prompt (fly-by).
    if (UiFrame* frame = GetUiFrame())
        frame->ShowCommandPrompt(hot >= 0 && hot < int(m_items.size()) ? m_items[std::size_t(hot)].id : 0);
}

void CUiBarBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int h = HitTest(point.x(), point.y());
    if (h < 0) {
        int zone = HitTestExtra(point.x(), point.y());
        if (zone >= 0)
            h = 1000 + zone;
    }
    SetHot(h);
    m_trackingLeave = true;
    QWidget::mouseMoveEvent(event);
}

void CUiBarBase::leaveEvent(QEvent* event) {
    m_trackingLeave = false;
    // Forgets the press too, so a release that comes after leaving runs nothing.
    m_pressed = -1;
    SetHot(-1);
    update();
    QWidget::leaveEvent(event);
}

// Only records the target; nothing runs until the release.
void CUiBarBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    m_pressed = HitTest(point.x(), point.y());
    if (m_pressed < 0) {
        int zone = HitTestExtra(point.x(), point.y());
        m_pressed = zone >= 0 ? 1000 + zone : -1;
    }
    update();
}

void CUiBarBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    // Taken and cleared before anything runs, so the bar does not stay pressed while a command is
    // at work.
    const int p = m_pressed;
    m_pressed = -1;
    update();
    if (p >= 1000) {
        // Zone 2 was stored as 1002 and matches only when the release is in zone 2 again. Outside
        // all zones the sum is -1 + 1000 = 999, which can never match.
        if (HitTestExtra(point.x(), point.y()) + 1000 == p)
            OnExtraClick(p - 1000);
        return;
    }
    // The enabled state is read at the release, so a command disabled since the press does not
    // run.
    if (p < 0 || HitTest(point.x(), point.y()) != p || !m_items[std::size_t(p)].enabled)
        return;
    // Synchronously, as the menu item would run it.
    if (UiFrame* frame = GetUiFrame())
        frame->RunCommand(m_items[std::size_t(p)].id);
}

bool CUiBarBase::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = HitTest(help->pos().x(), help->pos().y());
        const std::string tip = ItemTip(i);
        if (tip.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // A tip exists only for a real item, so the index can be used here. The rectangle
            // makes Qt drop the tip once the pointer leaves the item.
            const CRect& r = m_items[std::size_t(i)].rect;
            QToolTip::showText(help->globalPos(), ToQt(tip), this, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        }
        return true;
    }
    return QWidget::event(event);
}

// Wraps the widget in a toolbar that cannot be moved, and gives both the control id as object name
// so they can be found by it. The toolbar becomes the widget's parent and deletes it with itself,
// so a widget not made with new must be destroyed first.
QWidget* DockFixedWidget(QWidget& widget, QMainWindow& frame, UiBarSide side, unsigned controlId) {
    const QString name = QString::number(controlId);
    auto* dock = new QToolBar(&frame);
    dock->setObjectName(name);
    dock->setWindowTitle(name);
    dock->setMovable(false);
    dock->setFloatable(false);
    dock->setContextMenuPolicy(Qt::PreventContextMenu);
    dock->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; margin: 0px; spacing: 0px; }"));
    // With no margins the widget fills the toolbar to its edges.
    dock->layout()->setContentsMargins(0, 0, 0, 0);
    widget.setObjectName(name);
    dock->addWidget(&widget);
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    switch (side) {
    case UiBarSide::Top: area = Qt::TopToolBarArea; break;
    case UiBarSide::Bottom: area = Qt::BottomToolBarArea; break;
    case UiBarSide::Left: area = Qt::LeftToolBarArea; break;
    case UiBarSide::Right: area = Qt::RightToolBarArea; break;
    }
    if (side == UiBarSide::Left || side == UiBarSide::Right) {
        dock->setOrientation(Qt::Vertical);
        // A side bar keeps its width and stretches in height, the reverse of what the constructor
        // set.
        widget.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    frame.addToolBar(area, dock);
    return dock;
}

// The cast holds because DockFixedWidget returns the QToolBar it has just made. The break can only
// be added after docking, since the toolbar's area is asked from the frame.
bool CreateUiBar(CUiBarBase& bar, QMainWindow& frame, UiBarSide side, unsigned controlId) {
    QWidget* dock = DockFixedWidget(bar, frame, side, controlId);
    // Each bar has its line; bars added later go inside it.
    frame.addToolBarBreak(frame.toolBarArea(static_cast<QToolBar*>(dock)));
    return true;
}
