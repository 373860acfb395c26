#pragma once
// The command registry: every menu item, key and toolbar button is a numeric
// command id. Handlers and update handlers register by id or id range at one
// of four levels; a command goes to the first handler along the route view,
// document, frame, application (the first registered wins within a level).
// Update handlers answer enabled, check mark, radio mark and text for the
// menus, keys, toolbars and probes that ask.
//
// Process-wide and used on the user-interface thread only; free of Qt so
// that any layer can register its commands.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class CommandLevel : int { View = 0, Document = 1, Frame = 2, Application = 3 };

// What an update handler sets. Enable, SetCheck, SetRadio and SetText record
// that they were called; what is not set keeps its default.
class CommandUpdate {
public:
    explicit CommandUpdate(unsigned id) : m_id(id) {}
    unsigned Id() const { return m_id; }

    void Enable(bool on = true) {
        m_enabled = on;
        m_enableChanged = true;
    }
    // 0 clear, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1) { m_check = check; }
    void SetRadio(bool on = true) { m_radio = on; }
    void SetText(const std::string& text) { m_text = text; }

    bool EnableChanged() const { return m_enableChanged; }
    bool Enabled() const { return m_enabled; }
    int Check() const { return m_check; }
    bool Radio() const { return m_radio; }
    const std::optional<std::string>& Text() const { return m_text; }

private:
    unsigned m_id;
    bool m_enabled = true;
    bool m_enableChanged = false;
    int m_check = 0;
    bool m_radio = false;
    std::optional<std::string> m_text;
};

// A command's state after the update route.
struct CommandState {
    bool enabled = false;
    int check = 0;
    bool radio = false;
    std::optional<std::string> text; // set by the update handler only
    bool operator==(const CommandState&) const = default;
};

// What the strict probes of the self-tests ask of a command: whether any
// handler takes it, whether an update handler set its enable state, and the
// state after the update route.
struct CommandProbe {
    bool hasHandler = false;
    bool enableSet = false;
    CommandState state;
};

using CommandHandler = std::function<void(unsigned id)>;
using CommandUpdateHandler = std::function<void(CommandUpdate&)>;

class CommandRegistry {
public:
    // Handlers for the ids first..last (inclusive). owner names who
    // registered them, for RemoveOwner; it may be null.
    void AddHandler(CommandLevel level, unsigned first, unsigned last, CommandHandler handler,
                    const void* owner = nullptr);
    void AddHandler(CommandLevel level, unsigned id, std::function<void()> handler,
                    const void* owner = nullptr);
    void AddUpdateHandler(CommandLevel level, unsigned first, unsigned last, CommandUpdateHandler handler,
                          const void* owner = nullptr);
    void AddUpdateHandler(CommandLevel level, unsigned id, CommandUpdateHandler handler,
                          const void* owner = nullptr) {
        AddUpdateHandler(level, id, id, std::move(handler), owner);
    }
    // Drops everything owner registered (an owner that goes away calls it).
    void RemoveOwner(const void* owner);
    void Clear();

    // Work the view does before any command runs (never in an update pass or
    // a probe); empty removes it.
    void SetPreCommandHook(std::function<void(unsigned id)> hook, const void* owner = nullptr);

    // Runs the pre-command hook, then the first handler on the route. False
    // when no handler takes the id.
    bool Run(unsigned id);
    // Whether some handler on the route takes the id.
    bool HasHandler(unsigned id) const;
    // The first update handler on the route sets the state; when it sets no
    // enable state (or there is none), the command is enabled exactly when a
    // handler exists.
    CommandState Update(unsigned id) const;
    bool Enabled(unsigned id) const { return Update(id).enabled; }
    // Update, saying also whether a handler exists and whether an update
    // handler set the enable state.
    CommandProbe Probe(unsigned id) const;

private:
    struct Entry {
        CommandLevel level;
        unsigned first;
        unsigned last;
        const void* owner;
        CommandHandler run;
        CommandUpdateHandler update;
    };
    const Entry* Find(unsigned id, bool update) const;
    void Changed() { m_indexed = false; }

    std::vector<Entry> m_entries;
    // Where to look for an id: the single-id entries by id, and the ranges;
    // rebuilt after the entries change.
    mutable std::unordered_map<unsigned, std::vector<std::size_t>> m_single;
    mutable std::vector<std::size_t> m_ranges;
    mutable bool m_indexed = false;
    std::function<void(unsigned)> m_preCommand;
    const void* m_preCommandOwner = nullptr;
};

// The program's registry.
CommandRegistry& Commands();
// Whether the command would be enabled in a menu right now (the probe of
// the tools that drive the menus); check, radio and text are ignored.
bool CommandEnabled(unsigned id);
// Tests: empties the program's registry.
void ResetCommands();
