#pragma once
// A repeating timer that fires only when the test lets time pass.

#include "platform/ui_timer.h"

#include <functional>

struct FakeTimer : RepeatingTimer {
    void Start(int intervalMs, std::function<void()> callback) override {
        interval = intervalMs;
        tick = std::move(callback);
        active = true;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    // Time passing: the ticks a held timer would fire.
    void Pass(int ms) {
        for (int t = interval; t <= ms && active; t += interval)
            tick();
    }
    int interval = 0;
    bool active = false;
    std::function<void()> tick;
};
