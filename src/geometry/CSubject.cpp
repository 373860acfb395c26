/*
 * Keeps observers in attach order and hands each event to them one after another, in the caller's
 * thread, with the name converted to a string once beforehand.
 */
#include "geometry/CSubject.h"

#include "geometry/CObserver.h"

#include <algorithm>
#include <string>

void CSubject::Detach(CObserver* observer) {
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void CSubject::Attach(CObserver* observer) {
    observers.push_back(observer);
}

void CSubject::NotifyObservers(const char* name, void* data) const {
    const std::string event(name);
    for (std::size_t i = 0; i < observers.size(); ++i)
        observers[i]->Update(event, data);
}
