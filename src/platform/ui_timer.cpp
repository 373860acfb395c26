/*
 * Wraps a QTimer so that callers see only a plain callback interface, and reads the mouse buttons
 * and a steady clock.
 */
#include "platform/ui_timer.h"

#include <QGuiApplication>
#include <QTimer>

#include <chrono>

namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer() {
        // Connected once; each tick looks up the current callback, so a later Start replaces it
        // without adding a second connection.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_callback) m_callback();
        });
    }
    void Start(int intervalMs, std::function<void()> callback) override {
        m_callback = std::move(callback);
        m_timer.start(intervalMs);
    }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

} // namespace

std::unique_ptr<RepeatingTimer> MakeRepeatingTimer() {
    return std::make_unique<QtRepeatingTimer>();
}

bool AnyMouseButtonDown() {
    // The cast also fails for a plain QCoreApplication, which has no mouse state.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

double MonotonicMilliseconds() {
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so only differences between two readings mean
    // anything; fractions of a millisecond are kept.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
