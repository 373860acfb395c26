#include "app/CSplashWnd.h"

#include "platform/commands/control_ids.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <optional>

namespace {
struct SplashState {
    bool enabled = false;
    CSplashWnd* current = nullptr;
    std::optional<QImage> bitmap; // set by tests; else the program's picture
};
SplashState& State() {
    static SplashState state;
    return state;
}

// The splash picture: the program's name and version on the theme's accent.
QImage ProgramSplashBitmap() {
    QImage image(400, 240, QImage::Format_RGB32);
    image.fill(QColor(47, 111, 235));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"), 28, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRect(0, 60, 400, 60), Qt::AlignCenter, QStringLiteral("OrvoCAD"));
    font.setPointSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 130, 400, 30), Qt::AlignCenter, QStringLiteral("Version 0.91"));
    return image;
}
} // namespace

void CSplashWnd::SetSplashEnabled(bool enabled) { State().enabled = enabled; }

void CSplashWnd::SetBitmap(const QImage& bitmap) { State().bitmap = bitmap; }

CSplashWnd* CSplashWnd::Current() { return State().current; }

void CSplashWnd::ResetSplash() {
    CloseSplash();
    State() = SplashState();
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
    SplashState& s = State();
    if (!s.enabled || s.current || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QImage bitmap = s.bitmap ? *s.bitmap : ProgramSplashBitmap();
    if (bitmap.isNull())
        return; // no picture, no splash; start-up goes on
    s.current = new CSplashWnd(parent, bitmap);
    s.current->show();
    s.current->repaint();
}

void CSplashWnd::CloseSplash() {
    CSplashWnd* splash = State().current;
    if (!splash)
        return;
    QWidget* owner = splash->parentWidget();
    // Closed from its own timer or filter: the object goes once they return.
    State().current = nullptr;
    qApp->removeEventFilter(splash);
    splash->hide();
    splash->deleteLater();
    if (owner)
        owner->update();
}

CSplashWnd::CSplashWnd(QWidget* parent, const QImage& bitmap)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_bitmap(bitmap) {
    setObjectName(QString::number(kSplashWindow));
    setFixedSize(m_bitmap.size());
    // Centred over the owner (or the screen).
    QRect over = parent ? parent->geometry() : QRect();
    if (over.isEmpty() && screen())
        over = screen()->availableGeometry();
    move(over.center() - rect().center());
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CSplashWnd::OnTimer);
    m_timer->start(2750);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
    qApp->removeEventFilter(this);
    if (State().current == this)
        State().current = nullptr;
}

void CSplashWnd::OnTimer() { CloseSplash(); }

int CSplashWnd::TimerInterval() const { return m_timer->interval(); }

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
    // Only the user's own input: an event sent straight to a widget (a
    // self-test's click) is not taken from the splash's queue of input.
    if (!event->spontaneous()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Keeps the key from the shortcuts; its key press then closes.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // The key or click only closes the splash.
        CloseSplash();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
