#pragma once
// Timers kept by id, as a window keeps them: setting an id that runs restarts
// it, killing one that does not run does nothing, and every tick calls the
// owner's one dispatch with the id. User-interface thread only.

#include <functional>
#include <map>
#include <memory>

class RepeatingTimer;

class WindowTimers {
public:
    explicit WindowTimers(std::function<void(unsigned id)> dispatch);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    void Set(unsigned id, int intervalMs);
    void Kill(unsigned id);
    bool IsSet(unsigned id) const;

private:
    std::function<void(unsigned)> m_dispatch;
    std::map<unsigned, std::unique_ptr<RepeatingTimer>> m_timers;
};
