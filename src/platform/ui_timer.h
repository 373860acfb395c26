#pragma once
// A repeating timer on the user-interface thread (a QTimer behind a plain
// interface, so model code stays free of Qt), and the state of the mouse
// buttons for work that must not compete with a drag.

#include <functional>
#include <memory>

class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    // Calls the callback every interval milliseconds from the event loop
    // until Stop; starting a running timer restarts it.
    virtual void Start(int intervalMs, std::function<void()> callback) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// A timer on the event loop of the calling thread.
std::unique_ptr<RepeatingTimer> MakeRepeatingTimer();

// Whether any mouse button is held (false without a GUI application).
bool AnyMouseButtonDown();

// Milliseconds of a monotonic clock.
double MonotonicMilliseconds();
