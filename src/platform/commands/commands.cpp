/*
 * Keeps handlers and update handlers in one list in registration order and routes an id to the
 * best match. Run and Probe both go through Find, which looks ids up in an index of list positions
 * built on demand, so code that alters the list must call Changed. Handlers may alter the list
 * while they run, which is why callers copy the function out of its entry first.
 */
#include "platform/commands/commands.h"


void CommandRegistry::AddHandler(CommandLevel level, unsigned first, unsigned last, CommandHandler handler,
                                 const void* owner) {
    // The empty last member marks this as a run entry; Find tells the two kinds apart by which
    // function is set. A range with first above last matches no id.
    m_entries.push_back({level, first, last, owner, std::move(handler), {}});
    Changed();
}

void CommandRegistry::AddHandler(CommandLevel level, unsigned id, std::function<void()> handler,
                                 const void* owner) {
    AddHandler(level, id, id, [handler = std::move(handler)](unsigned) { handler(); }, owner);
}

void CommandRegistry::AddUpdateHandler(CommandLevel level, unsigned first, unsigned last,
                                       CommandUpdateHandler handler, const void* owner) {
    m_entries.push_back({level, first, last, owner, {}, std::move(handler)});
    Changed();
}

// Null is matched like any other owner: passing it drops all entries registered without one, and a
// hook set without one.
void CommandRegistry::RemoveOwner(const void* owner) {
    if (std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; }))
        Changed();
    if (m_preCommandOwner == owner) {
        m_preCommand = nullptr;
        m_preCommandOwner = nullptr;
    }
}

void CommandRegistry::Clear() {
    m_entries.clear();
    Changed();
    m_preCommand = nullptr;
    m_preCommandOwner = nullptr;
}

void CommandRegistry::SetPreCommandHook(std::function<void(unsigned)> hook, const void* owner) {
    m_preCommand = std::move(hook);
    m_preCommandOwner = owner;
}

const CommandRegistry::Entry* CommandRegistry::Find(unsigned id, bool update) const {
    if (!m_indexed) {
        m_single.clear();
        m_ranges.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == m_entries[i].last)
                m_single[m_entries[i].first].push_back(i);
            else
                m_ranges.push_back(i);
        }
        m_indexed = true;
    }
    // Earlier levels first; within a level the first registered.
    std::size_t best = m_entries.size();
    auto consider = [&](std::size_t i) {
        const Entry& e = m_entries[i];
        if (id < e.first || id > e.last || (update ? !e.update : !e.run))
            return;
        // Single ids are considered before ranges, so positions do not arrive in order and must be
        // compared. With a range at position 0 and a single id at position 3 on the same level,
        // best is 3 first, then 0.
        if (best == m_entries.size() || e.level < m_entries[best].level ||
            (e.level == m_entries[best].level && i < best))
            best = i;
    };
    auto single = m_single.find(id);
    if (single != m_single.end())
        for (std::size_t i : single->second)
            consider(i);
    for (std::size_t i : m_ranges)
        consider(i);
    return best == m_entries.size() ? nullptr : &m_entries[best];
}

bool CommandRegistry::Run(unsigned id) {
    if (m_preCommand) {
        // The hook may register or remove handlers: call a copy.
        auto hook = m_preCommand;
        hook(id);
    }
    // Looked up after the hook, so handlers it added or removed count. The hook has run even when
    // this finds nothing.
    const Entry* entry = Find(id, false);
    if (!entry)
        return false;
    // The handler may change the registry (a view closing): call a copy.
    CommandHandler run = entry->run;
    run(id);
    return true;
}

bool CommandRegistry::HasHandler(unsigned id) const { return Find(id, false) != nullptr; }

CommandState CommandRegistry::Update(unsigned id) const { return Probe(id).state; }

CommandProbe CommandRegistry::Probe(unsigned id) const {
    CommandUpdate ui(id);
    if (const Entry* entry = Find(id, true)) {
        // A copy: the update handler may register or drop handlers.
        CommandUpdateHandler update = entry->update;
        update(ui);
    }
    CommandProbe probe;
    probe.hasHandler = HasHandler(id);
    probe.enableSet = ui.EnableChanged();
    // CommandUpdate starts out enabled, so its value counts only if Enable was called. An update
    // handler that just sets a check mark on an id without a run handler yields enabled false.
    probe.state.enabled = probe.enableSet ? ui.Enabled() : probe.hasHandler;
    probe.state.check = ui.Check();
    probe.state.radio = ui.Radio();
    probe.state.text = ui.Text();
    return probe;
}

CommandRegistry& Commands() {
    static CommandRegistry registry;
    return registry;
}

bool CommandEnabled(unsigned id) { return Commands().Update(id).enabled; }

void ResetCommands() { Commands().Clear(); }
