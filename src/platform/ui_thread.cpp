/*
 * Hands tasks to the thread of the Qt application object through its event queue and blocks the
 * caller until each is done or abandoned. One mutex guards the closed flag, the list of calls and
 * the status of each call; tasks themselves run without it.
 */
#include "platform/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {
// Waiting becomes Running and then Done; Close can turn either of the first two into Abandoned.
enum class CallStatus { Waiting, Running, Done, Abandoned };

struct Call {
    CallStatus status = CallStatus::Waiting;
    std::function<void()> task;
};
} // namespace

struct UiThreadCalls::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    std::vector<std::shared_ptr<Call>> calls; // waiting or running

    void Drop(const std::shared_ptr<Call>& call) {
        calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end());
    }
};

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

UiThreadCalls::UiThreadCalls() : m_state(std::make_shared<State>()) {}

UiThreadCalls::~UiThreadCalls() {
    Close();
}

bool UiThreadCalls::RunAndWait(std::function<void()> task) {
    // Queuing here and then waiting would block the very event loop that has to run the task.
    if (OnUiThread()) {
        task();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    auto call = std::make_shared<Call>();
    call->task = std::move(task);
    // The queued function holds its own reference to the state, so the mutex and condition outlive
    // the group when the event arrives after its destruction.
    std::shared_ptr<State> state = m_state;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->closed) return false;
        state->calls.push_back(call);
    }
    QMetaObject::invokeMethod(
        app,
        [state, call] {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (call->status != CallStatus::Waiting) return; // abandoned before it ran
                call->status = CallStatus::Running;
            }
            // Run without the lock, so the task may itself use this group and Close need not wait
            // for it.
            call->task();
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                // A call abandoned while it ran keeps that status, so its caller still gets false.
                if (call->status == CallStatus::Running) call->status = CallStatus::Done;
                state->Drop(call);
            }
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->changed.wait(
        lock, [&] { return call->status == CallStatus::Done || call->status == CallStatus::Abandoned; });
    state->Drop(call);
    return call->status == CallStatus::Done;
}

void UiThreadCalls::Close() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->closed = true;
        for (const std::shared_ptr<Call>& call : m_state->calls)
            call->status = CallStatus::Abandoned;
        // The waiting callers and queued functions share ownership of their calls and read the new
        // status there.
        m_state->calls.clear();
    }
    m_state->changed.notify_all();
}

void UiThreadCalls::Open() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->closed = false;
}

int UiThreadCalls::Waiting() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return int(m_state->calls.size());
}
