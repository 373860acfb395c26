#pragma once
// The command registry's face in Qt: one QAction per command id serves the
// menu item, the key and the toolbar button, and runs the id through the
// registry when triggered. The update pass asks the registry for every id and
// writes only the states that changed; the idle updater runs it after input
// once the event loop is idle, every second and before a menu opens.

#include "platform/commands/commands.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QObject;

class CommandActions {
public:
    explicit CommandActions(CommandRegistry& registry = Commands());
    ~CommandActions();
    CommandActions(const CommandActions&) = delete;
    CommandActions& operator=(const CommandActions&) = delete;

    // Shows the id's state on the action and runs the id when it is
    // triggered. The action belongs to the caller and must outlive this
    // object or be removed first.
    void Add(unsigned id, QAction* action);
    // Anything else that shows a command's state (a status-bar pane): called
    // with the state whenever it changed.
    void AddTarget(unsigned id, std::function<void(const CommandState&)> target);

    // The first action of the id, or null.
    QAction* Action(unsigned id) const;
    std::vector<unsigned> Ids() const;

    // Asks the registry for every id and writes the changed states. Returns
    // the number of ids whose state was written.
    int UpdatePass();
    // Runs the id as its action does, then lets the next pass rewrite it.
    bool Run(unsigned id);

private:
    struct Entry {
        std::vector<QAction*> actions;
        std::vector<std::function<void(const CommandState&)>> targets;
        CommandState shown;
        bool valid = false; // shown holds what the actions show
    };
    void Write(Entry& entry, const CommandState& state);

    CommandRegistry& m_registry;
    std::map<unsigned, Entry> m_entries;
};

// Runs an update pass after input once the loop is idle, every second and
// whenever asked (before a menu opens).
class IdleCommandUpdater {
public:
    explicit IdleCommandUpdater(std::function<void()> pass, int periodMs = 1000);
    ~IdleCommandUpdater();
    IdleCommandUpdater(const IdleCommandUpdater&) = delete;
    IdleCommandUpdater& operator=(const IdleCommandUpdater&) = delete;

    // Runs a pass at once (a menu about to open).
    void RunNow();
    // Asks for a pass once the loop is idle (several requests give one pass).
    void Request();
    int Passes() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
