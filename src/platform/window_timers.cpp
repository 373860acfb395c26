/*
 * Maps each id to one repeating timer, made on the first Set and reused afterwards.
 */
#include "platform/window_timers.h"

#include "platform/ui_timer.h"

WindowTimers::WindowTimers(std::function<void(unsigned id)> dispatch) : m_dispatch(std::move(dispatch)) {}

WindowTimers::~WindowTimers() = default;

void WindowTimers::Set(unsigned id, int intervalMs) {
    std::unique_ptr<RepeatingTimer>& timer = m_timers[id];
    if (!timer) timer = MakeRepeatingTimer();
    timer->Start(intervalMs, [this, id] { m_dispatch(id); });
}

void WindowTimers::Kill(unsigned id) {
    const auto it = m_timers.find(id);
    // Stopped but kept in the map: a dispatch may kill its own id without destroying the callback
    // it is running in.
    if (it != m_timers.end()) it->second->Stop();
}

bool WindowTimers::IsSet(unsigned id) const {
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->IsActive();
}
