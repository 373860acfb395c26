#include "platform/message_pump.h"

#include "platform/ui_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
// Notes a quit request and lets it through to the application.
class QuitWatch : public QObject {
public:
    bool quit = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) quit = true;
        return false;
    }
};

// Runs the events until the deadline or a quit request; each round handles
// at most what is due up to the deadline.
void PumpUntil(int milliseconds, bool boundRounds) {
    const double deadline = MonotonicMilliseconds() + milliseconds;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QuitWatch watch;
    app->installEventFilter(&watch);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        if (boundRounds) {
            const double left = deadline - MonotonicMilliseconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(1, int(std::ceil(left))));
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (watch.quit) break;
        if (deadline - MonotonicMilliseconds() <= 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    app->removeEventFilter(&watch);
}
} // namespace

void McpPumpMessages(int milliseconds) {
    PumpUntil(milliseconds, false);
}

void PumpMessages(int milliseconds) {
    PumpUntil(milliseconds, true);
}
