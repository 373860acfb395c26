/*
 * Checks the list of observers a subject keeps and the order in which it tells them about an
 * event. Recorders append to one shared log, so the order of entries across several observers and
 * subjects can be compared directly. A recorder may also run a reaction inside its Update, which
 * lets the tests start a nested notification or change the list in the middle of a walk.
 */
#include "geometry/CSubject.h"

#include "geometry/CObserver.h"
#include "geometry/observer_events.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records "<tag>:<event>" for every event it handles, and can run a reaction.
class Recorder : public CObserver {
public:
    Recorder(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    // The entry is written before the reaction runs, so whatever the reaction sets off appears
    // after it in the log.
    void Update(const std::string& name, void* data) override {
        m_log.push_back(m_tag + ":" + name);
        lastData = data;
        if (reaction) reaction(name);
    }
    std::function<void(const std::string&)> reaction;
    void* lastData = nullptr;

private:
    // Held by reference, so the log has to outlive the recorder; the tests declare it first.
    std::vector<std::string>& m_log;
    std::string m_tag;
};

class Subject : public CSubject {};

using Log = std::vector<std::string>;

} // namespace

TEST(CSubjectTest, ObserversAreToldInAttachOrder) {
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    Subject subject;
    subject.Attach(&b);
    subject.Attach(&a);
    subject.Attach(&c);
    float opacity = 0.5f;
    void* data[7] = {&opacity};
    subject.NotifyObservers(events::kTransparency, data);
    EXPECT_EQ(log, (Log{"b:Transparency", "a:Transparency", "c:Transparency"}));
    // The data pointer arrives unchanged: the observer sees the caller's own array, not a copy.
    EXPECT_EQ(a.lastData, data);
}

TEST(CSubjectTest, AnObserverAttachedTwiceIsToldTwiceAndOneDetachRemovesBoth) {
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    Subject subject;
    subject.Attach(&a);
    subject.Attach(&b);
    subject.Attach(&a);
    subject.Attach(&c);
    subject.NotifyObservers(events::kClick, nullptr);
    EXPECT_EQ(log, (Log{"a:click", "b:click", "a:click", "c:click"}));

    subject.Detach(&a);
    // Removing both entries for a keeps the remaining observers in their attach order.
    EXPECT_EQ(subject.observers, (std::vector<CObserver*>{&b, &c}));
    subject.Detach(&a); // not attached: nothing changes
    EXPECT_EQ(subject.observers, (std::vector<CObserver*>{&b, &c}));
}

TEST(CSubjectTest, NotificationsNestAcrossSubjects) {
    // A observes the first subject and, on "move", moves something that the
    // second subject's observers hear about before the first walk goes on.
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    Subject first, second;
    first.Attach(&a);
    first.Attach(&b);
    second.Attach(&c);
    second.Attach(&b);
    a.reaction = [&](const std::string& name) {
        if (name == events::kMove) second.NotifyObservers(events::kCamera, nullptr);
    };
    // The inner walk finishes inside a's Update: c and b hear of the camera event before b hears
    // of the move. As b is attached to both subjects, it appears twice.
    first.NotifyObservers(events::kMove, nullptr);
    EXPECT_EQ(log, (Log{"a:move", "c:Camera", "b:Camera", "b:move"}));
}

TEST(CSubjectTest, AReceiverChangingTheListDuringTheWalkStaysMemorySafe) {
    Log log;
    Subject subject;
    std::vector<std::unique_ptr<Recorder>> late;
    Recorder a(log, "a"), b(log, "b");
    a.reaction = [&](const std::string&) {
        // Enough appends to move the vector's storage.
        for (int i = 0; i < 64; ++i) {
            // Each recorder is allocated separately, so the pointers given to the subject stay
            // valid when the late vector itself grows.
            late.push_back(std::make_unique<Recorder>(log, "late"));
            subject.Attach(late.back().get());
        }
        subject.Detach(&a);
    };
    subject.Attach(&a);
    subject.Attach(&b);
    subject.NotifyObservers(events::kMove, nullptr);
    ASSERT_FALSE(log.empty());
    // Only the first entry is fixed; who else is told after the list has changed is left open.
    EXPECT_EQ(log.front(), "a:move");
    // Two observers plus 64 late ones, less a, which detached itself.
    EXPECT_EQ(subject.observers.size(), 65u);
}

TEST(CSubjectTest, KeepsTheOwnerItIsGiven) {
    Subject subject;
    int view = 0;
    // The address of an int is enough as an owner, because only the pointer is compared.
    subject.SetOwner(&view);
    EXPECT_EQ(subject.owner, &view);
}
