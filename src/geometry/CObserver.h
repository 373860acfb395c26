#pragma once
// Something that can be told about an event. Events are identified by an
// exact, case-sensitive name (observer_events.h lists them with the layout of
// their data); a receiver ignores every name it does not handle. The data lives
// on the sender's stack and is valid only during the call.

#include <string>

class CFigure;

class CObserver {
public:
    CObserver() = default;
    virtual ~CObserver() = default;

    virtual void Update(const std::string& name, void* data) {
        (void)name;
        (void)data;
    }
    // The figure this observer is, or null: a walk over many observers asks
    // this instead of casting each one.
    virtual CFigure* AsFigure() { return nullptr; }
    // The same for a pointer that may be null.
    static CFigure* FigureOf(CObserver* observer) { return observer != nullptr ? observer->AsFigure() : nullptr; }

protected:
    CObserver(const CObserver&) = default;
    CObserver& operator=(const CObserver&) = default;
};
