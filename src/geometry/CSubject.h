#pragma once
// Something that keeps a list of observers. The list is in attach order and
// owns nothing: whoever destroys an attached observer detaches it first (or
// destroys the subject with it); a subject's destruction tells nobody.

#include <vector>

class CObserver;

class CSubject {
public:
    CSubject() = default;
    virtual ~CSubject() = default;

    // Removes every occurrence of the observer, keeping the order of the rest;
    // an observer that is not attached changes nothing.
    virtual void Detach(CObserver* observer);
    // Appends the observer; no test for null or for one already attached, so
    // an observer attached twice is told twice.
    virtual void Attach(CObserver* observer);

    void SetOwner(void* context) { owner = context; }

    // Tells every observer, first to last, synchronously. The size is read
    // again before each step, so a receiver that attaches to or detaches from
    // this same subject does not make the walk read freed memory (it may make
    // the walk skip or repeat an observer; no receiver does that).
    void NotifyObservers(const char* name, void* data) const;

    std::vector<CObserver*> observers; // not owned
    void* owner = nullptr;             // context pointer (the view, for its dialogs); not owned

protected:
    CSubject(const CSubject&) = default;
    CSubject& operator=(const CSubject&) = default;
};
