// Automation over the session bus: 10^4 AddLine calls from another client
// through a private bus to the program, which runs each on its user-interface
// thread (goal: at least 10^4 calls a second), one at a time (each call waits
// for its answer) and all sent at once (answers collected at the end);
// baselines: the same 10^4 CreateLine calls in process, and 10^4 pings of
// the program that the bus library answers on its own thread (the bus's
// floor: two hops through dbus-daemon, nothing of the program's).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/automation/AutomationBus.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "support/private_bus.h"
#include "widget_app.h"

namespace {
const int kCalls = BenchSize(10000);

struct BusProgram {
    PrivateSessionBus bus;
    CCadApp app;
    bool running = false;
    BusProgram() {
        WidgetApp();
        if (bus.Address().empty()) return;
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
        unsetenv("ORVOCAD_NO_DBUS");
        app.InitInstance({});
        running = app.Automation().IsRunning();
    }
};

BusProgram& Program() {
    static BusProgram* program = new BusProgram; // never destroyed, as the widget application
    return *program;
}

QDBusMessage AddLine(int i) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.orvocad.OrvoCAD"), QStringLiteral("/Canvas/Drawing"),
        QStringLiteral("org.orvocad.OrvoCAD.Drawing"), QStringLiteral("AddLine"));
    call.setArguments({0.0, double(i % 1000), 100.0, double(i % 1000) + 50});
    return call;
}

QDBusMessage Ping(int) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.orvocad.OrvoCAD"), QStringLiteral("/"),
                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                          QStringLiteral("Ping"));
}

// The client thread makes the calls while this thread runs the program's
// events, as the program does.
void OverTheBus(benchmark::State& state, bool oneAtATime, QDBusMessage (*make)(int) = AddLine) {
    BusProgram& program = Program();
    if (!program.running) {
        state.SkipWithError(("no private session bus: " + program.bus.Why()).c_str());
        return;
    }
    const QString address = QString::fromStdString(program.bus.Address());
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.app.Document()->OnNewDocument();
        state.ResumeTiming();
        std::atomic<bool> done = false;
        std::thread client([&] {
            QDBusConnection connection =
                QDBusConnection::connectToBus(address, QStringLiteral("bench-client"));
            if (oneAtATime) {
                for (int i = 0; i < kCalls; ++i)
                    failed += connection.call(make(i)).type() != QDBusMessage::ReplyMessage;
            } else {
                std::vector<QDBusPendingCall> pending;
                pending.reserve(std::size_t(kCalls));
                for (int i = 0; i < kCalls; ++i)
                    pending.push_back(connection.asyncCall(make(i)));
                for (QDBusPendingCall& call : pending) {
                    call.waitForFinished();
                    failed += call.isError();
                }
            }
            connection = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
            done = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        client.join();
    }
    const int figures = make == AddLine ? kCalls : 0;
    if (failed != 0 || program.app.Document()->Drawing()->GetFigureCount() != figures)
        state.SkipWithError("a call failed");
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_AutomationAddLineOneAtATime(benchmark::State& state) {
    OverTheBus(state, true);
}
BENCHMARK(BM_AutomationAddLineOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutomationAddLineAllAtOnce(benchmark::State& state) {
    OverTheBus(state, false);
}
BENCHMARK(BM_AutomationAddLineAllAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PingOverBusOneAtATime(benchmark::State& state) {
    OverTheBus(state, true, Ping);
}
BENCHMARK(BM_PingOverBusOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PingOverBusAllAtOnce(benchmark::State& state) {
    OverTheBus(state, false, Ping);
}
BENCHMARK(BM_PingOverBusAllAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateLineInProcess(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        state.ResumeTiming();
        for (int i = 0; i < kCalls; ++i)
            drawing->CreateLine(0, float(i % 1000), 100, float(i % 1000) + 50);
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CreateLineInProcess)->Unit(benchmark::kMillisecond);
} // namespace
