#include "platform/message_pump.h"

#include "platform/ui_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <chrono>
#include <thread>

namespace {
// Notes a quit request and lets it through to the application.
class QuitWatch : public QObject {
public:
    bool quit = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            quit = true;
        return false;
    }
};
} // namespace

void McpPumpMessages(int milliseconds) {
    const double deadline = MonotonicMilliseconds() + milliseconds;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QuitWatch watch;
    app->installEventFilter(&watch);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.quit)
            break;
        if (deadline - MonotonicMilliseconds() <= 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    app->removeEventFilter(&watch);
}
