/*
 * Keeps Qt actions and other listeners in step with the command registry. A triggered action goes
 * through Run to the registry, which leaves the id's entry stale; UpdatePass later asks for each
 * entry's state and hands the changed ones to Write. IdleCommandUpdater knows nothing of commands:
 * it only decides when its pass function is called, from a zero-delay timer started by input, a
 * periodic timer or a direct call.
 */
#include "platform/commands/command_actions.h"

#include "platform/text.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

CommandActions::CommandActions(CommandRegistry& registry) : m_registry(registry) {}

CommandActions::~CommandActions() {
    // The lambdas connected in Add capture this but live as long as their action, so they are cut
    // here; the actions must still exist at this point.
    for (auto& [id, entry] : m_entries)
        for (QAction* action : entry.actions)
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
}

void CommandActions::Add(unsigned id, QAction* action) {
    Entry& entry = m_entries[id];
    entry.actions.push_back(action);
    // Nothing is written to the action here; the next UpdatePass writes the id even if its state
    // has not changed.
    entry.valid = false;
    QObject::connect(action, &QAction::triggered, action, [this, id] { Run(id); });
}

void CommandActions::AddTarget(unsigned id, std::function<void(const CommandState&)> target) {
    Entry& entry = m_entries[id];
    entry.targets.push_back(std::move(target));
    entry.valid = false;
}

QAction* CommandActions::Action(unsigned id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() || it->second.actions.empty() ? nullptr : it->second.actions.front();
}

std::vector<unsigned> CommandActions::Ids() const {
    std::vector<unsigned> ids;
    for (const auto& [id, entry] : m_entries)
        ids.push_back(id);
    return ids;
}

bool CommandActions::Run(unsigned id) {
    bool ran = m_registry.Run(id);
    // A checkable action flipped its own mark: the next pass sets it right.
    auto it = m_entries.find(id);
    if (it != m_entries.end())
        it->second.valid = false;
    return ran;
}

void CommandActions::Write(Entry& entry, const CommandState& state) {
    for (QAction* action : entry.actions) {
        if (action->isEnabled() != state.enabled)
            action->setEnabled(state.enabled);
        // Check values 1 and 2 both show as a plain mark, as does radio. An action becomes
        // checkable the first time it is marked and stays so. setChecked emits toggled, not
        // triggered, so writing a mark does not run the command.
        bool marked = state.check != 0 || state.radio;
        if (marked && !action->isCheckable())
            action->setCheckable(true);
        if (action->isCheckable() && action->isChecked() != marked)
            action->setChecked(marked);
        if (state.text) {
            QString text = QString::fromStdU16String(Cp1252ToUtf16(*state.text));
            if (action->text() != text)
                action->setText(text);
        }
    }
    for (auto& target : entry.targets)
        target(state);
    entry.shown = state;
    entry.valid = true;
}

int CommandActions::UpdatePass() {
    int written = 0;
    for (auto& [id, entry] : m_entries) {
        CommandState state = m_registry.Update(id);
        if (entry.valid && state == entry.shown)
            continue;
        Write(entry, state);
        ++written;
    }
    return written;
}

class IdleCommandUpdater::Impl : public QObject {
public:
    Impl(std::function<void()> pass, int periodMs) : m_pass(std::move(pass)) {
        m_idle.setSingleShot(true);
        m_idle.setInterval(0);
        QObject::connect(&m_idle, &QTimer::timeout, this, [this] { RunPass(); });
        QObject::connect(&m_period, &QTimer::timeout, this, [this] { RunPass(); });
        m_period.start(periodMs);
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~Impl() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            // The filter sees an event before its receiver does, so the pass is put off to m_idle,
            // when the input has been handled. One key press can come by several times on its way
            // from a widget to its parents; a timer already running folds these into one pass.
            if (!m_idle.isActive())
                m_idle.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    void RunPass() {
        ++m_passes;
        m_pass();
    }

    std::function<void()> m_pass;
    QTimer m_idle;
    QTimer m_period;
    int m_passes = 0;
};

IdleCommandUpdater::IdleCommandUpdater(std::function<void()> pass, int periodMs)
    : m_impl(std::make_unique<Impl>(std::move(pass), periodMs)) {}

IdleCommandUpdater::~IdleCommandUpdater() = default;

// A pass already waiting on m_idle still runs afterwards, since the timer is left alone.
void IdleCommandUpdater::RunNow() { m_impl->RunPass(); }

void IdleCommandUpdater::Request() {
    if (!m_impl->m_idle.isActive())
        m_impl->m_idle.start();
}

int IdleCommandUpdater::Passes() const { return m_impl->m_passes; }
