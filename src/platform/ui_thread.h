#pragma once
// Work handed from another thread to the user-interface thread (the thread
// of the Qt application object), and the wait for it to finish.

#include <functional>
#include <memory>

// True on the thread of the application object (false without one).
bool OnUiThread();

// A group of calls that can be abandoned together: the owner of a worker
// thread closes it so that no call of that thread holds the user-interface
// thread's owner up, and nothing it handed over runs afterwards.
class UiThreadCalls {
public:
    UiThreadCalls();
    ~UiThreadCalls();
    UiThreadCalls(const UiThreadCalls&) = delete;
    UiThreadCalls& operator=(const UiThreadCalls&) = delete;

    // Runs the task on the user-interface thread and waits until it is done;
    // on that thread it runs at once. False when it did not run to its end
    // for this caller: there is no application object, the group is closed,
    // or the group was closed while the call waited (the task then never
    // runs) or ran (it finishes on its own; its caller has gone).
    bool RunAndWait(std::function<void()> task);
    // Abandons every waiting call and refuses new ones until Open.
    void Close();
    void Open();
    // Calls handed over and not yet finished or abandoned.
    int Waiting() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
