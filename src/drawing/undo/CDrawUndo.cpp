// The undo engine: the two sides of action names with their snapshots, and
// the entries that undo and redo replay. A figure is remembered by pointer
// and serial, so an entry whose figure is gone is recognised and consumed.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "drawing/CDraw.h"
#include "drawing/LayerListControl.h"
#include "drawing/undo/LayerUndoRecord.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureTransformState.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"

namespace {

// rfind with position 0 can match only at the start, so a mismatch does not scan the rest of the
// name.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A whole decimal int32 of the text; false for anything else.
bool ParseInt(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars reads a leading minus but no plus or blank, and reports a number beyond int32 as
    // an error, leaving value as the caller preset it. The end test refuses trailing text: "12a"
    // answers false, though value then holds 12.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// The count behind the last "#" of a name when only decimal digits follow
// it, 0 otherwise; base gets the name without it. A layer entry carries its
// own count and is never tagged (a layer's name may hold a "#").
int GroupCount(const std::string& name, std::string* base) {
    // Filled before the tests, so a caller gets the whole name back when there is no tag to cut.
    if (base) *base = name;
    const std::size_t hash = name.rfind('#');
    if (hash == std::string::npos || StartsWith(name, "layer|")) return 0;
    int n = 0;
    // "create#3" gives 3 with base "create"; "a#2#5" gives 5 with base "a#2". Where no plain
    // number follows the sign, base keeps the whole name.
    if (!ParseInt(std::string_view(name).substr(hash + 1), n) || n < 0) return 0;
    if (base) *base = name.substr(0, hash);
    return n;
}

// "order|from|to": both numbers, else false.
bool ParseOrder(const std::string& name, int& from, int& to) {
    // The callers have already matched the six characters of "order|", so the cut is in range.
    // "order|4|1" gives from 4 and to 1. "order|4|x" sets from and still answers false, so the
    // answer must be tested before the numbers are used.
    const std::string_view rest = std::string_view(name).substr(6);
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return false;
    return ParseInt(rest.substr(0, bar), from) && ParseInt(rest.substr(bar + 1), to);
}

// The number of a "move@n" entry, -1 when it is not one.
int MoveNumber(const std::string& name) {
    int n = -1;
    if (!StartsWith(name, "move@") || !ParseInt(std::string_view(name).substr(5), n)) return -1;
    return n;
}

// Clears the marks on the figures only; m_selection is emptied by Undo and Redo before their first
// entry runs.
void DeselectAll(const FigureList& figures) {
    for (CFigure* figure : figures) {
        figure->SetSelected(0);
        figure->SetGroupSelected(0);
    }
}

// An empty stack gives null, so a name whose snapshot is missing reaches the Reverse methods with
// a null memento: ReverseCreate then falls back to the last figure, while ReverseDelete and
// ReverseReplace do nothing.
template <typename T> std::unique_ptr<T> PopBack(std::vector<std::unique_ptr<T>>& stack) {
    if (stack.empty()) return nullptr;
    std::unique_ptr<T> top = std::move(stack.back());
    stack.pop_back();
    return top;
}

// The list must not be empty, since back() would be undefined; UndoEntry and RedoEntry test for
// that first.
std::string PopName(std::vector<std::string>& names) {
    std::string top = std::move(names.back());
    names.pop_back();
    return top;
}

} // namespace

// ---- Pushers -------------------------------------------------------------------

void CDraw::PushMemento(CFigure* figure) {
    // The pointer is only looked up here. An index at or past m_figureCount lies outside the
    // drawing's counted figures and gets no entry, even when the list finds it.
    const int index = m_figures.IndexOf(figure);
    if (figure == nullptr || index < 0 || index >= m_figureCount) return;
    PushFigureMemento(index, "Memento");
}

// Opens a recording on the newest undo snapshot, which then collects the linked figures that waves
// move. The one before is closed first, because m_recordingMemento can name only one. If the
// newest entry has no snapshot, nothing records.
void CDraw::StartMementoRecording(const std::vector<CFigure*>& edited) {
    EndMementoRecording();
    if (m_undoMementos.empty() || !m_undoMementos.back()) return;
    m_recordingMemento = m_undoMementos.back().get();
    m_recordingMemento->StartRecording(edited);
}

void CDraw::EndMementoRecording() {
    // Cleared before the search. The old value is then only compared with the stack's pointers, so
    // a memento that was popped and destroyed meanwhile is not touched.
    CMemento* recording = std::exchange(m_recordingMemento, nullptr);
    if (recording == nullptr) return;
    // Nearly always the newest entry; one popped meanwhile took its recording
    // with it.
    for (std::size_t i = m_undoMementos.size(); i-- > 0;) {
        if (m_undoMementos[i].get() != recording) continue;
        recording->EndRecording();
        return;
    }
}

// Acts on a bare "create" only; a name that already has a count or a suffix stays as it is.
// TagLastCreate(3) makes "create#3", and one Undo then takes that entry and the three below it.
void CDraw::TagLastCreate(int n) {
    if (!m_undoNames.empty() && m_undoNames.back() == "create")
        m_undoNames.back() = "create#" + std::to_string(n);
}

// Binds the n entries below the newest one to it: TagLastEntry(2) on "delete" gives "delete#2", so
// one Undo reverses three entries. A name that already holds a "#" is left alone, since a second
// tag would hide the first from GroupCount.
void CDraw::TagLastEntry(int n) {
    if (n <= 0 || m_undoNames.empty()) return;
    std::string& top = m_undoNames.back();
    if (top.find('#') != std::string::npos || StartsWith(top, "layer|")) return;
    top += "#" + std::to_string(n);
}

namespace {
// How many entries below an entry one Undo takes with it: its own count (a
// layer entry that deleted figures carries it in its record).
long long EntryGroup(const std::string& name) {
    if (!StartsWith(name, "layer|")) return GroupCount(name, nullptr);
    const LayerUndoRecord parsed = LayerUndoRecord::Parse(name);
    // A layer deleted with three figures answers 3, for the three "delete" entries DeleteLayer
    // pushed below it. A layer whose figures only moved to another answers 0: their ids lie in the
    // entry itself. A negative count is read as 0.
    return parsed.complete && parsed.deleted ? std::max(parsed.count, 0) : 0;
}
} // namespace

// Makes what was pushed since the undo list held undoCount names come back with one Undo, by
// raising the count on the newest name. Entries up to undoCount are left out, and fewer than two
// steps need no tie.
void CDraw::BindEntriesSince(std::size_t undoCount) {
    // The steps the newer entries form, newest first, as Undo walks them.
    long long steps = 0;
    for (std::size_t i = m_undoNames.size(); i > undoCount;) {
        // left is how many more names this step takes. Each name taken uses up one and adds its
        // own count, the same sum Undo makes, so a tagged member brings its group along.
        long long left = EntryGroup(m_undoNames[--i]);
        while (left > 0 && i > undoCount) left += EntryGroup(m_undoNames[--i]) - 1;
        ++steps;
    }
    // Worked through: "create", "create", "delete#1", newest last, form two steps, the delete with
    // the create below it and the first create alone. The delete's own count is 1, so it becomes 1
    // + 2 - 1 = 2, and "delete#2" reaches down to the first create.
    if (steps < 2) return;
    std::string& top = m_undoNames.back();
    if (StartsWith(top, "layer|")) return; // carries its own count
    std::string base;
    const long long own = GroupCount(top, &base);
    // Only the heads of the older steps are added, because Undo adds a member's own count when it
    // gets there. The cap keeps the number within int32: ParseInt refuses a larger one, and
    // GroupCount would then take the tag for part of the name.
    top = base + "#" + std::to_string(std::min<long long>(own + steps - 1, std::numeric_limits<int>::max()));
}

void CDraw::DropMoveRecordsOf(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (const int number = MoveNumber(name); number >= 0) m_moveRecords.erase(number);
}

void CDraw::ClearUndoHistory() {
    if (m_moveActive) {
        // The recording is dropped, not turned into an entry.
        m_moveActive = false;
        // Takes off the hook only if it is still the one that tracks moves; a hook set by someone
        // else stays in place.
        if (PreTransformHook() == &CDraw::TrackMoveFigure) PreTransformHook() = nullptr;
        m_moveFigureIndex.clear();
        m_moveStart = MoveRecord();
        m_moveRecording.reset();
    }
    ClearRedo();
    // Reset while the snapshot still exists, so this plain pointer does not outlive what it names.
    m_recordingMemento = nullptr; // its recording goes with it
    m_undoMementos.clear();
    m_undoNames.clear();
    // A value record owns its memento through a raw pointer, so it is deleted by hand before the
    // vector is cleared. The edit records hold theirs in a smart pointer and need no such loop.
    for (const ConstraintValueRecord& record : m_undoConstraintValues)
        delete record.memento;
    m_undoConstraintValues.clear();
    m_undoConstraintEdits.clear();
    m_moveRecords.clear();
    m_snapshotTaken = false;
    // Comes after the undo snapshots are gone, since a spilled one keeps its clone in this file.
    TruncateUndoSpillFile();
}

// Only the place in the list changes, so the entry needs two indices and no snapshot. Moving
// figure 1 to index 99 among five figures is clamped to 4 and stored as "order|1|4", from which
// Undo moves item 4 back to 1. A figure that is not listed, or is already in that place, gives
// false and leaves both undo and redo alone.
bool CDraw::MoveFigureToIndex(CFigure* figure, int index) {
    const int from = m_figures.IndexOf(figure);
    if (figure == nullptr || from < 0 || from >= m_figureCount) return false;
    const int to = std::clamp(index, 0, m_figureCount - 1);
    if (to == from) return false;
    m_figures.MoveItem(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    EndMementoRecording();
    m_undoNames.push_back("order|" + std::to_string(from) + "|" + std::to_string(to));
    m_modified = true;
    ClearRedo();
    m_dirty = true;
    return true;
}

// True when undoing this memento would change nothing on its own figure: there is no memento, the
// figure is gone or no longer listed, or its state equals the snapshot. The partners are not
// looked at, so callers test them separately with IsUnchanged. A plain-fill memento compares by
// its own means, and no snapshot is fetched for it.
bool CDraw::SnapshotChangesNothing(const CMemento* memento) const {
    if (memento == nullptr || !memento->IsFigureLive()) return true;
    const int index = m_figures.IndexOf(memento->GetFigure());
    if (index < 0 || index >= m_figureCount) return true;
    if (memento->IsPlainFill()) return memento->PlainFillMatches();
    CFigure* snapshot = memento->GetSnapshot();
    if (snapshot == nullptr)
        return true;
    return memento->GetFigure()->IsSameAs(snapshot);
}

// Refuses "Normal" and the last layer left, so there is a front layer to take over the figures.
// Figures of the layer are either deleted, each with its own "delete" entry, or moved to the front
// layer. The layer's entry is pushed after them, so Undo puts the layer back before the figures
// that belong to it return.
bool CDraw::DeleteLayer(const std::string& name, bool deleteFigures) {
    if (m_layers.size() < 2 || name == "Normal") return false;
    int position = -1;
    // Searched from the end: of two layers with the same name, the later one is removed.
    for (int i = static_cast<int>(m_layers.size()) - 1; i >= 0; --i)
        if (m_layers[static_cast<std::size_t>(i)].name == name) {
            position = i;
            break;
        }
    if (position < 0) return false;
    EndMove();
    EndMementoRecording();
    // Copied before the erase, because the undo text below still needs the whole record.
    const LayerRecord removed = m_layers[static_cast<std::size_t>(position)];
    m_layers.erase(m_layers.begin() + position);
    // Read after the erase: when the removed layer was the first, the one that followed it takes
    // the figures.
    const LayerRecord front = m_layers.front();
    // The selection holds plain pointers, and the loop below may destroy the figures they name.
    m_selection.clear();

    std::int32_t deleted = 0;
    std::vector<std::string> moved;
    // Walked from the end, so taking figure i out shifts only figures that were already visited.
    for (int i = m_figureCount - 1; i >= 0; --i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure->GetLayerRecord().name != name) continue;
        if (deleteFigures) {
            // Must come before DestroyFigureAt: the snapshot and the kept constraints are read
            // from the living figure.
            PushDeleteEntry(figure);
            m_figureNames.push_back(figure->GetId());
            ++m_createdCount;
            DestroyFigureAt(i);
            ++deleted;
        } else {
            moved.push_back(figure->GetId());
            figure->SetLayer(front);
        }
    }
    // With two figures deleted, two "delete" entries lie below and this text carries the count 2,
    // by which one Undo takes all three. With figures moved instead, their ids go into the text
    // and the count stays 0.
    m_undoNames.push_back(FormatLayerUndoText(removed, position, deleteFigures, deleted, moved));
    m_modified = true;
    ClearRedo();
    // The current layer is a copy of a record, not a reference into m_layers, so it has to be
    // replaced by hand when its layer goes.
    if (m_currentLayer.name == name) {
        m_currentLayer = front;
        if (m_layerListCtrl != nullptr) SetCurrentLayer(m_layerListCtrl, front.name);
    }
    m_dirty = true;
    return true;
}

// ---- Shared steps --------------------------------------------------------------

void CDraw::DestroyFigureAt(int index) {
    std::unique_ptr<CFigure> figure = TakeFigure(index);
    figure.reset();
    m_dirty = true;
}

// Appends a clone of the snapshot and notes old and new figure in m_revived under the old serial.
// The entries that still name the old figure are not changed here; FlushRevived does that for a
// whole run of restored figures. When no clone can be made the answer is null and the drawing is
// unchanged.
CFigure* CDraw::RestoreDeleted(const CMemento& memento) {
    std::unique_ptr<CFigure> rebuilt = memento.CloneSnapshot();
    if (!rebuilt) return nullptr;
    CFigure* figure = m_figures.Append(std::move(rebuilt));
    m_figureCount = static_cast<std::int32_t>(m_figures.size());
    ++m_nameCounter;
    // Entries that name the deleted figure (pointer and serial) will name the
    // new one; a new figure that took the freed address is left alone.
    m_revived[memento.GetFigureSerial()] = {memento.GetFigure(), figure};
    m_dirty = true;
    return figure;
}

// The figure must still be in the drawing: its constraints are looked up through it and stored
// with the snapshot. Destroying it is left to the caller.
void CDraw::PushDeleteEntry(CFigure* figure) {
    auto memento = std::make_unique<CMemento>(figure, true);
    StoreConstraintsForMemento(memento.get(), figure);
    PushUndoEntry(std::move(memento), "delete");
}

// Takes a state made beforehand instead of having the memento make it from the figure; the
// constraints are still read from the figure itself.
void CDraw::PushDeleteEntry(CFigure* figure, std::unique_ptr<CFigure> before) {
    auto memento = std::make_unique<CMemento>(figure, std::move(before));
    StoreConstraintsForMemento(memento.get(), figure);
    PushUndoEntry(std::move(memento), "delete");
}

void CDraw::DeleteFigureWithEntry(int index) {
    CFigure* figure = GetFigure(index);
    if (figure == nullptr) return;
    std::unique_ptr<CFigure> copy;
    // An exception while copying does not stop the deletion: the half-made copy is dropped and
    // DeleteFigureWithCopy gets null in its place.
    try {
        copy = DeletedLineCopy(*figure);
        if (copy) copy->TakeGeometry(*figure);
    } catch (...) {
        copy.reset();
    }
    DeleteFigureWithCopy(index, std::move(copy));
}

std::unique_ptr<CFigure> CDraw::DeletedLineCopy(const CFigure& figure) {
    // A line's undo copy is a CLine with the figure part (Clone): so is this one.
    if (typeid(figure) != typeid(CLine)) return nullptr;
    // Carries everything but the geometry, which the caller adds: DeleteFigureWithEntry does so
    // with TakeGeometry. The exact type was tested above, so a class derived from CLine gets null
    // and is snapshotted the general way.
    auto line = std::make_unique<CLine>();
    line->CopyWithoutGeometry(figure);
    return line;
}

void CDraw::DeleteFigureWithCopy(int index, std::unique_ptr<CFigure> copy) {
    CFigure* figure = GetFigure(index);
    if (figure == nullptr) return;
    // The copy is used for an exact CLine only; for other types it is ignored and the memento
    // makes its own snapshot. Either way the entry comes first, since the figure is destroyed
    // right after.
    if (typeid(*figure) != typeid(CLine))
        PushDeleteEntry(figure);
    else
        PushDeleteEntry(figure, std::move(copy));
    DestroyFigureAt(index);
}

// RetargetRemembered walks all remembered entries on both sides, so the restored figures are
// gathered and followed in one pass: 100 "delete" entries undone in a row cost one walk, not 100.
// UndoEntry and RedoEntry call this before any other kind of entry, whose pointers must be up to
// date by then. Undo and Redo call it once more at their end.
void CDraw::FlushRevived() {
    if (m_revived.empty()) return;
    RetargetRemembered(m_revived);
    m_revived.clear();
}

void CDraw::RetargetRemembered(const RevivedMap& map) {
    if (map.empty()) return;
    // Both the old serial and the old address must match, so a reference that shares only one of
    // them with a deleted figure is left alone.
    const auto revived = [&](const CFigure* figure, std::uint64_t serial) -> CFigure* {
        const auto found = map.find(serial);
        return found != map.end() && found->second.first == figure ? found->second.second : nullptr;
    };
    // Pointer and serial change together. If figure 7 comes back as 12 and later, deleted again,
    // as 15, the second pass looks for serial 12; a reference that still said 7 would be missed.
    const auto follow = [&](CFigure*& figure, std::uint64_t& serial) {
        if (CFigure* now = revived(figure, serial)) {
            figure = now;
            serial = now->GetSerial();
        }
    };
    const auto followMemento = [&](CMemento* memento) {
        if (memento == nullptr) return;
        if (CFigure* figure = revived(memento->GetFigure(), memento->GetFigureSerial()))
            memento->SetFigure(figure);
        // The constraints kept with a snapshot name up to three figures, and each may be the one
        // that came back. Asking for the block only if it exists avoids making one for a memento
        // that keeps no links.
        if (CMemento::KeptLinks* links = memento->KeptIfAny())
            for (KeptConstraint& kept : links->constraints) {
                follow(kept.figureA, kept.serialA);
                follow(kept.figureB, kept.serialB);
                follow(kept.owner, kept.serialOwner);
            }
    };
    for (auto* side : {&m_undoMementos, &m_redoMementos})
        for (const auto& memento : *side) {
            followMemento(memento.get());
            if (memento)
                for (const auto& partner : memento->m_partners)
                    followMemento(partner.get());
        }
    for (auto* side : {&m_undoConstraintValues, &m_redoConstraintValues})
        for (const ConstraintValueRecord& record : *side) {
            followMemento(record.memento);
            for (const auto& partner : record.partners)
                followMemento(partner.get());
        }
    for (auto* side : {&m_undoConstraintEdits, &m_redoConstraintEdits})
        for (ConstraintEditRecord& record : *side) {
            follow(record.figureA, record.serialA);
            follow(record.figureB, record.serialB);
            follow(record.owner, record.serialOwner);
            followMemento(record.memento.get());
            for (const auto& partner : record.partners)
                followMemento(partner.get());
        }
    // Undo and redo share the move records by number, so one walk serves both sides. figures and
    // serials run in parallel, index by index.
    for (auto& [number, record] : m_moveRecords) {
        for (std::size_t i = 0; i < record.figures.size() && i < record.serials.size(); ++i)
            follow(record.figures[i], record.serials[i]);
        for (const auto& partner : record.partners)
            followMemento(partner.get());
    }
}

// Constraints are lost with a deleted figure, including those another figure holds on it. Each one
// is stored as a description with its owner, from which RestoreConstraintsForMemento makes it
// anew.
void CDraw::StoreConstraintsForMemento(CMemento* memento, CFigure* figure) {
    if (memento == nullptr || figure == nullptr) return;
    const auto tied = ConstraintsOf(figure);
    // Only kept constraints read the figure kept for: a figure tied to none
    // makes no block of rare members.
    if (tied.empty() && memento->KeptIfAny() == nullptr) return;
    CMemento::KeptLinks& links = memento->Kept();
    // Names the figure the constraints were kept for, so that on restoring, references to it can
    // be told from those to other figures and led to its successor.
    links.keptFor = figure;
    links.keptForSerial = figure->GetSerial();
    for (const auto& [owner, constraint] : tied)
        links.constraints.push_back(KeptConstraint::Of(*constraint, owner));
}

// Makes the kept constraints again once their figure is back. It runs before m_revived is flushed,
// so it has to translate the old references itself.
void CDraw::RestoreConstraintsForMemento(CMemento* memento, CFigure* figure) {
    CMemento::KeptLinks* found = memento != nullptr ? memento->KeptIfAny() : nullptr;
    if (found == nullptr || found->constraints.empty()) return;
    CMemento::KeptLinks& links = *found;
    // Moved out of the memento, so a second call finds nothing and adds no constraint twice.
    std::vector<KeptConstraint> kept = std::move(links.constraints);
    links.constraints.clear();
    // The figure kept for comes back as the given one; others brought back in
    // this same step are still waiting in m_revived.
    const auto follow = [&](CFigure*& which, std::uint64_t& serial) {
        // The figure being restored is tried first, then those restored earlier in this step. If
        // neither fits, the reference stays as it is and the list test below decides whether it
        // still holds.
        CFigure* now = nullptr;
        if (which == links.keptFor && serial == links.keptForSerial) {
            now = figure;
        } else if (const auto found = m_revived.find(serial);
                   found != m_revived.end() && found->second.first == which) {
            now = found->second.second;
        }
        if (now == nullptr) return;
        which = now;
        serial = now->GetSerial();
    };
    for (KeptConstraint& entry : kept) {
        follow(entry.figureA, entry.serialA);
        follow(entry.figureB, entry.serialB);
        follow(entry.owner, entry.serialOwner);
        // Both figures and the owner must be in the drawing, or the constraint would point at
        // something gone. When two tied figures return in one step, the first finds the other
        // still missing and passes over; the second can then make the constraint.
        if (!IsListed(entry.figureA, entry.serialA) || !IsListed(entry.figureB, entry.serialB) ||
            !IsListed(entry.owner, entry.serialOwner))
            continue;
        // Two figures deleted together each kept the constraint between them.
        const auto& held = entry.owner->GetConstraints();
        // The serial alone does not settle it: both figures must match too before the constraint
        // counts as already there.
        if (std::any_of(held.begin(), held.end(), [&](const CConstraint* c) {
                return c != nullptr && c->m_serial == entry.snapshot.m_serial && c->Involves(entry.figureA) &&
                       c->Involves(entry.figureB);
            }))
            continue;
        entry.owner->AppendConstraint(entry.snapshot.Restore(entry.figureA, entry.figureB));
    }
    m_dirty = true;
}

namespace {
// The index among the first count figures of the snapshot's figure, -1 when
// it is gone. Most entries name the last figure, which is tried first.
int LiveIndex(const FigureList& figures, int count, const CMemento* memento) {
    // Liveness is asked first, because a new figure may lie at a dead one's address and a
    // comparison of pointers would take it for the old one.
    if (memento == nullptr || !memento->IsFigureLive() || count <= 0) return -1;
    if (figures[static_cast<std::size_t>(count - 1)] == memento->GetFigure()) return count - 1;
    const int index = figures.IndexOf(memento->GetFigure());
    // IndexOf gives a negative index for a figure not in the list, which passes this test
    // unchanged and is the answer for "gone".
    return index < count ? index : -1;
}
} // namespace

// Takes a created figure out again. For Undo the lists are the redo side, for Redo the undo side;
// with null lists no reverse entry is made. The reverse is a "delete" with a full snapshot and the
// constraints, both taken before the figure is destroyed.
void CDraw::ReverseCreate(const CMemento* memento, MementoStack* mementos, std::vector<std::string>* names) {
    if (m_figureCount <= 0) return;
    int index = LiveIndex(m_figures, m_figureCount, memento);
    // Without a listed figure to go by, the newest figure in the list is taken.
    if (index < 0) index = m_figureCount - 1;
    CFigure* figure = m_figures[static_cast<std::size_t>(index)];
    if (mementos != nullptr && names != nullptr) {
        auto reverse = std::make_unique<CMemento>(figure, true);
        StoreConstraintsForMemento(reverse.get(), figure);
        mementos->push_back(std::move(reverse));
        names->push_back("delete");
    }
    DestroyFigureAt(index);
}

// The figure comes back first, since its constraints need it as an end. If it can't be rebuilt,
// nothing is pushed to the other side, and the entry is simply used up.
void CDraw::ReverseDelete(CMemento* memento, MementoStack* mementos, std::vector<std::string>* names) {
    CFigure* figure = memento ? RestoreDeleted(*memento) : nullptr;
    if (figure == nullptr) return;
    RestoreConstraintsForMemento(memento, figure);
    if (mementos == nullptr || names == nullptr) return;
    // This entry has only to name the figure: ReverseCreate takes its own snapshot at the moment
    // it removes it.
    mementos->push_back(std::make_unique<CMemento>(figure, false));
    names->push_back("create");
}

// Swaps the present figure for the remembered one at the same index. The clone is made before
// anything is altered, so a snapshot that can't be rebuilt leaves the drawing as it was.
void CDraw::ReverseReplace(CMemento* memento, MementoStack* mementos, std::vector<std::string>* names) {
    const int index = LiveIndex(m_figures, m_figureCount, memento);
    if (index < 0) return;
    std::unique_ptr<CFigure> rebuilt = memento->CloneSnapshot();
    if (!rebuilt) return;
    CFigure* fresh = rebuilt.get();
    CFigure* present = m_figures[static_cast<std::size_t>(index)];
    // The present figure and its constraints are captured before ReplaceFigure, after which the
    // pointer must no longer be used.
    auto reverse = std::make_unique<CMemento>(present, true);
    StoreConstraintsForMemento(reverse.get(), present);
    ReplaceFigure(index, std::move(rebuilt));
    RestoreConstraintsForMemento(memento, fresh);
    if (mementos == nullptr || names == nullptr) return;
    // The reverse was made from the figure that has just been replaced. It must name the one now
    // in the list, or LiveIndex would not find it when the step is taken back.
    reverse->SetFigure(fresh);
    mementos->push_back(std::move(reverse));
    names->push_back("replace");
}

void CDraw::ReverseMemento(std::unique_ptr<CMemento> memento, MementoStack* mementos,
                           std::vector<std::string>* names) {
    // No wave runs: the figure and the recorded partners go back as they were.
    std::unique_ptr<CMemento> reverse = memento->SnapshotLikeThis();
    reverse->m_partners = SnapshotsNow(memento->m_partners);
    memento->Restore();
    // Passed in as the states from before this step, and trimmed there to the partners that did
    // change.
    RestorePartners(memento->m_partners, reverse->m_partners);
    if (mementos != nullptr && names != nullptr) {
        mementos->push_back(std::move(reverse));
        names->push_back("Memento");
    }
    m_dirty = true;
}

// Serves both a changed value and a changed name, told apart by record.rename. False means the
// constraint is gone and nothing was altered; UndoEntry then reports an unchanged entry, and Undo
// may go on to the step below.
bool CDraw::ReverseConstraintValue(const ConstraintValueRecord& record,
                                   std::vector<ConstraintValueRecord>* records,
                                   std::vector<std::string>* names) {
    // The caller has popped the record and copied it, raw pointer included. Taking the memento
    // over here frees it on each way out.
    const std::unique_ptr<CMemento> kept(record.memento);
    CConstraint* constraint = record.constraint;
    // The list test comes before the serial is read, since the pointer may be stale. A record with
    // serial 0 is matched by address alone.
    if (!ContainsConstraint(constraint) || (record.serial != 0 && constraint->m_serial != record.serial)) {
        // Made anew since: found by its serial among the constraints of figure B.
        constraint = nullptr;
        if (record.serial != 0 && kept && kept->IsFigureLive())
            for (const auto& [owner, held] : ConstraintsOf(kept->GetFigure()))
                if (held->m_serial == record.serial) constraint = held;
    }
    if (constraint == nullptr) return false;
    if (record.rename) {
        if (records != nullptr && names != nullptr) {
            // The old name is read here, before the assignment below replaces it. A rename moves
            // nothing, so the partners stay empty.
            records->push_back({constraint, constraint->GetValue(), new CMemento(constraint->GetFigureB(), false),
                                constraint->m_serial, {}, true, constraint->m_name});
            names->push_back("cname");
        }
        constraint->m_name = record.oldName;
        m_dirty = true;
        return true;
    }
    CFigure* figureB = constraint->GetFigureB();
    // Has to be in place before figure B is restored and tells its neighbours, so that their
    // states from before the wave are caught.
    PartnerRecording recording({figureB});
    if (records != nullptr && names != nullptr) {
        // Pushed while value and figure still have their present state. The partners are known
        // only after the wave, so they are filled in through back() near the end.
        records->push_back(
            {constraint, constraint->GetValue(), new CMemento(figureB, true), constraint->m_serial, {}});
        names->push_back("cvalue");
    }
    // Figure B goes back first and the value after it; the wave then starts from a figure that
    // already agrees with the old value.
    if (kept) kept->Restore();
    constraint->SetValue(record.oldValue);
    constraint->RefreshCache();
    if (figureB != nullptr) {
        figureB->RefreshAndRecentre();
        figureB->NotifyMoved();
    }
    PartnerSnapshots partners = recording.Take();
    // The wave works the neighbours' positions out again and may not land where they were. The
    // recorded states overrule it, and partners is cut down to what changed, for the reverse
    // entry.
    RestorePartners(record.partners, partners);
    if (kept) kept->Restore(); // the wave may have answered back on B itself
    if (records != nullptr && names != nullptr) records->back().partners = std::move(partners);
    DeselectAll(m_figures);
    m_dirty = true;
    return true;
}

// Gives each constraint that involves the figure, paired with the figure that holds it, which may
// be another one.
std::vector<std::pair<CFigure*, CConstraint*>> CDraw::ConstraintsOf(const CFigure* figure) const {
    std::vector<std::pair<CFigure*, CConstraint*>> found;
    if (figure == nullptr) return found;
    // Only the figure and those that took a pointer to it can hold one: a
    // deletion of thousands of figures stays linear.
    for (CFigure* owner : figure->ConstraintHolders()) {
        const std::size_t before = found.size();
        for (CConstraint* constraint : owner->GetConstraints())
            if (constraint != nullptr && constraint->Involves(figure)) found.emplace_back(owner, constraint);
        // The list lookup is made only for a holder that gave a match. If that holder is not among
        // the counted figures, cutting back to before removes just its pairs.
        if (found.size() == before) continue;
        const int index = m_figures.IndexOf(owner);
        if (index < 0 || index >= m_figureCount) found.resize(before);
    }
    return found;
}

bool CDraw::ContainsConstraint(const CConstraint* constraint) const {
    // A deleted constraint's pointer is never read.
    if (!CConstraint::IsLive(constraint)) return false;
    auto holds = [constraint](const CFigure* owner) {
        const std::vector<CConstraint*>& held = owner->GetConstraints();
        return std::find(held.begin(), held.end(), constraint) != held.end();
    };
    // Its owner is nearly always one of its own figures: look there first.
    for (const CFigure* figure : {constraint->GetFigureA(), constraint->GetFigureB()})
        if (figure != nullptr && m_figures.IndexOf(figure) >= 0 && holds(figure)) return true;
    // The owner may be neither end of the constraint, so only the walk over the whole list can
    // answer no.
    for (CFigure* owner : m_figures)
        if (holds(owner)) return true;
    return false;
}

// The serial is checked along with the address, so a new figure at a freed address does not pass
// for the old one. A live figure outside the counted part of the list is not listed either.
bool CDraw::IsListed(const CFigure* figure, std::uint64_t serial) const {
    if (figure == nullptr || !CFigure::IsLive(figure, serial)) return false;
    const int index = m_figures.IndexOf(figure);
    return index >= 0 && index < m_figureCount;
}

PartnerSnapshots CDraw::SnapshotPartners(CFigure* figure) const {
    if (figure == nullptr) return {};
    return SnapshotPartners(std::vector<CFigure*>{figure});
}

// Follows constraints outward from the given figures and snapshots each listed figure it reaches,
// directly or through others. In a chain A-B-C started at A the result holds B and C. With
// withStarts it holds A too, met again on the way back from B; a start tied to no other listed
// figure is still left out.
PartnerSnapshots CDraw::SnapshotPartners(const std::vector<CFigure*>& figures, bool withStarts) const {
    PartnerSnapshots snapshots;
    std::unordered_set<const CFigure*> walked;
    std::unordered_set<const CFigure*> taken; // snapshotted, or left out
    std::vector<const CFigure*> todo;
    // Every constraint links its figures: one never linked has none, and no
    // walk reaches it.
    const auto unlinked = [](const CFigure* figure) {
        return !figure->IsLinked() && figure->GetConstraints().empty();
    };
    // A figure given twice is queued once. walked keeps the search from looping in a ring of
    // constraints, while taken decides about snapshots: a start is walked from the beginning, but
    // counts as taken only when starts are left out.
    for (const CFigure* figure : figures)
        if (figure != nullptr && !unlinked(figure) && walked.insert(figure).second) {
            todo.push_back(figure);
            if (!withStarts) taken.insert(figure);
        }
    if (todo.empty()) return snapshots;
    // The list looked up once: a large linked group stays linear in its size.
    const std::unordered_set<const CFigure*> listed(m_figures.begin(), m_figures.begin() + m_figureCount);
    while (!todo.empty()) {
        // An explicit stack instead of recursion: a long chain of linked figures can't exhaust the
        // call stack.
        const CFigure* at = todo.back();
        todo.pop_back();
        for (CFigure* owner : at->ConstraintHolders()) {
            if (!listed.count(owner)) continue;
            for (CConstraint* constraint : owner->GetConstraints()) {
                if (constraint == nullptr || !constraint->Involves(at)) continue;
                for (CFigure* other : {constraint->GetFigureA(), constraint->GetFigureB()}) {
                    // A figure's constraints on itself tie it to nothing else.
                    if (other == nullptr || other == at || !listed.count(other)) continue;
                    if (taken.insert(other).second)
                        snapshots.push_back(std::make_shared<CMemento>(other, true));
                    if (walked.insert(other).second) todo.push_back(other);
                }
            }
        }
    }
    return snapshots;
}

// Captures the present state of the figures a recorded set names, as the counterpart for the
// reverse entry. Figures that are gone are skipped, so the result can be shorter than recorded and
// must not be matched to it by index.
PartnerSnapshots CDraw::SnapshotsNow(const PartnerSnapshots& recorded) {
    PartnerSnapshots now;
    now.reserve(recorded.size());
    for (const auto& m : recorded)
        if (m && m->IsFigureLive()) now.push_back(std::make_shared<CMemento>(m->GetFigure(), true));
    return now;
}

// Settles the linked figures after a step, in two passes. With B recorded, and B and D in before,
// B gets its recorded state, and D, which only this step's wave moved, returns to where it was.
// The trimming at the end then drops D from before and keeps B if it changed. Figures in own were
// moved by the step itself and are not put back.
void CDraw::RestorePartners(const PartnerSnapshots& recorded, PartnerSnapshots& before,
                            const std::vector<CFigure*>& own) {
    std::unordered_set<std::uint64_t> kept; // restored, or moved by the step itself
    // Only figures of the list: one taken into a block since is the block's.
    const auto listed = [this](const std::shared_ptr<CMemento>& m) {
        return m && IsListed(m->GetFigure(), m->GetFigureSerial());
    };
    for (const auto& m : recorded)
        if (listed(m)) {
            m->Restore();
            kept.insert(m->GetFigureSerial());
        }
    for (const CFigure* figure : own)
        if (figure != nullptr) kept.insert(figure->GetSerial());
    for (const auto& m : before)
        if (listed(m) && !kept.count(m->GetFigureSerial()) && !IsUnchanged(m)) m->Restore();
    KeepChanged(before);
}

namespace {
ConstraintEditRecord EditRecordOf(CConstraint* constraint, CFigure* owner) {
    // Only the description and the live pointer are filled in; the memento and the partners are
    // for the caller to add.
    ConstraintEditRecord record;
    static_cast<KeptConstraint&>(record) = KeptConstraint::Of(*constraint, owner);
    record.constraint = constraint;
    return record;
}

// The constraint is only compared by address and not read, so this lookup is harmless even for a
// pointer whose constraint is gone.
CFigure* OwnerOf(const FigureList& figures, const CConstraint* constraint) {
    for (CFigure* owner : figures)
        for (CConstraint* held : owner->GetConstraints())
            if (held == constraint) return owner;
    return nullptr;
}
} // namespace

CConstraint* CDraw::FindRecorded(const ConstraintEditRecord& record) const {
    // The serial tells a new constraint at a freed address from the recorded one.
    if (ContainsConstraint(record.constraint) && record.constraint->m_serial == record.snapshot.m_serial)
        return record.constraint;
    // A constraint that undo or redo made again has another address, so it is sought among its
    // owner's by serial and both figures.
    if (!IsListed(record.owner, record.serialOwner)) return nullptr;
    for (CConstraint* held : record.owner->GetConstraints())
        if (held != nullptr && held->m_serial == record.snapshot.m_serial && held->Involves(record.figureA) &&
            held->Involves(record.figureB))
            return held;
    return nullptr;
}

// Takes a constraint out of the figure that holds it, with a "cdel" entry when record is set. No
// figure is moved by this, so the entry needs neither a memento nor partners.
bool CDraw::RemoveConstraint(CConstraint* constraint, bool record) {
    if (constraint == nullptr) return false;
    CFigure* owner = OwnerOf(m_figures, constraint);
    if (owner == nullptr) return false;
    if (record) {
        EndMementoRecording();
        ConstraintEditRecord edit = EditRecordOf(constraint, owner);
        // The object is destroyed below, so the entry must not keep its address; Undo builds the
        // constraint from the stored description.
        edit.constraint = nullptr;
        m_undoConstraintEdits.push_back(std::move(edit));
        m_undoNames.push_back("cdel");
        m_modified = true;
        ClearRedo();
    }
    // The owner gives the constraint up, and resetting the returned pointer destroys it. From here
    // on the argument is stale.
    owner->TakeConstraint(constraint).reset();
    m_dirty = true;
    return true;
}

// Call it when the new constraint is already the last of its owner's: back() is what gets
// recorded. memento and partners must hold the states from before the constraint acted, because
// Undo puts exactly those back.
void CDraw::PushConstraintAdd(CFigure* owner, std::unique_ptr<CMemento> memento, PartnerSnapshots partners) {
    if (!IsListed(owner, owner ? owner->GetSerial() : 0) || owner->GetConstraints().empty()) return;
    EndMementoRecording();
    ConstraintEditRecord record = EditRecordOf(owner->GetConstraints().back(), owner);
    record.memento = std::move(memento);
    // Partners that stayed as they were are dropped, so the entry holds no clones it does not
    // need.
    KeepChanged(partners);
    record.partners = std::move(partners);
    m_undoConstraintEdits.push_back(std::move(record));
    m_undoNames.push_back("cadd");
    m_modified = true;
    ClearRedo();
    StartSpillTimerWhenDue();
}

bool CDraw::SetConstraintName(CConstraint* constraint, const std::string& name) {
    if (!ContainsConstraint(constraint)) return false;
    // An unchanged name counts as success and leaves no entry, so the redo side survives.
    if (constraint->m_name == name) return true;
    EndMementoRecording();
    // Figure B is remembered only so that the constraint can be found again by its serial if it
    // has been remade in the meantime.
    m_undoConstraintValues.push_back({constraint, constraint->GetValue(),
                                      new CMemento(constraint->GetFigureB(), false), constraint->m_serial, {},
                                      true, constraint->m_name});
    m_undoNames.push_back("cname");
    m_modified = true;
    ClearRedo();
    constraint->m_name = name;
    m_dirty = true;
    return true;
}

bool CDraw::SetConstraintValue(CConstraint* constraint, double value) {
    // Looked up before it is read: a removed constraint's pointer is stale.
    if (!ContainsConstraint(constraint) || !constraint->HasValue() || !std::isfinite(value)) return false;
    // An angle may be 0 or 180 and anything between; other values must be greater than 0. So 0 is
    // accepted for an angle and refused otherwise.
    const bool inRange = constraint->IsAngle() ? value >= 0.0 && value <= 180.0 : value > 0.0;
    if (!inRange) return false;
    const double old = constraint->GetValue();
    // A change too small to matter is a success without an entry: going from 10 to 10.0000000001
    // differs by 1e-10 and keeps the redo side.
    if (std::fabs(value - old) <= 1e-9) return true;
    CFigure* figureB = constraint->GetFigureB();
    EndMementoRecording();
    // Pushed before the value changes, so the memento shows figure B as it was. The partners
    // follow below, once the wave has shown which figures it moved.
    m_undoConstraintValues.push_back({constraint,
                                      old,
                                      figureB != nullptr ? new CMemento(figureB, true) : nullptr,
                                      constraint->m_serial,
                                      {}});
    m_undoNames.push_back("cvalue");
    m_modified = true;
    ClearRedo();
    // Opened before the constraint acts; a neighbour moved earlier than this would be missing from
    // the entry.
    PartnerRecording recording({figureB});
    constraint->SetValue(value);
    constraint->Enforce();
    if (figureB != nullptr) {
        figureB->RefreshAndRecentre();
        figureB->NotifyMoved();
    }
    PartnerSnapshots partners = recording.Take();
    KeepChanged(partners);
    m_undoConstraintValues.back().partners = std::move(partners);
    m_dirty = true;
    StartSpillTimerWhenDue();
    return true;
}

// Reverses a "cadd" entry: with undo the constraint is taken out, otherwise it is made again.
// Either way figure B and the linked figures get their recorded states, and their present ones go
// into the reverse entry. False means a figure or the constraint is missing, and nothing was
// altered.
bool CDraw::ReverseConstraintAdd(ConstraintEditRecord record, bool undo,
                                 std::vector<ConstraintEditRecord>* records,
                                 std::vector<std::string>* names) {
    const bool figures = IsListed(record.figureA, record.serialA) &&
                         IsListed(record.figureB, record.serialB) &&
                         IsListed(record.owner, record.serialOwner);
    if (undo) {
        // Undo takes the added constraint out again.
        record.constraint = FindRecorded(record);
        if (record.constraint == nullptr || !IsListed(record.figureB, record.serialB)) return false;
        if (names != nullptr) {
            ConstraintEditRecord reverse = EditRecordOf(record.constraint, record.owner);
            reverse.figureA = record.figureA;
            reverse.serialA = record.serialA;
            reverse.serialOwner = record.serialOwner;
            reverse.constraint = nullptr;
            // Figure B as it stands under the constraint, taken before the removal; Redo puts this
            // state back after making the constraint again.
            reverse.memento = std::make_unique<CMemento>(record.figureB, true);
            records->push_back(std::move(reverse));
            names->push_back("cadd");
        }
        RemoveConstraint(record.constraint);
        PartnerRecording recording({record.figureB});
        // The constraint is already out, so the wave that follows runs without it.
        if (record.memento) record.memento->Restore();
        record.figureB->RefreshAndRecentre();
        record.figureB->NotifyMoved();
        PartnerSnapshots partners = recording.Take();
        RestorePartners(record.partners, partners);
        if (record.memento) record.memento->Restore(); // the wave may have answered back on B itself
        // The reverse record is still the last one pushed, and only now are the partners known
        // that the wave really changed.
        if (names != nullptr) records->back().partners = std::move(partners);
    } else {
        if (!figures) return false;
        // Figure B without the constraint. It has to be captured before the constraint is appended
        // and becomes the memento of the new undo entry.
        auto before = std::make_unique<CMemento>(record.figureB, true);
        CConstraint* constraint = record.snapshot.Restore(record.figureA, record.figureB);
        record.owner->AppendConstraint(constraint);
        PartnerRecording recording({record.figureB});
        if (record.memento) record.memento->Restore();
        // A constraint built from a description and put on restored figures has to renew what it
        // keeps of them before the wave runs.
        constraint->RefreshCache();
        record.figureB->RefreshAndRecentre();
        record.figureB->NotifyMoved();
        PartnerSnapshots partners = recording.Take();
        RestorePartners(record.partners, partners);
        // Restored a second time because the wave can come back and move B itself.
        if (record.memento) record.memento->Restore();
        record.constraint = constraint;
        // The record is used again for the undo side: its memento has done its work above and
        // gives way to the earlier state, as do its partners.
        record.memento = std::move(before);
        record.partners = std::move(partners);
        // This branch uses both lists without a test; RedoEntry, which asks for it, passes those
        // of the undo side.
        records->push_back(std::move(record));
        names->push_back("cadd");
    }
    DeselectAll(m_figures);
    m_dirty = true;
    return true;
}

// Reverses a "cdel" entry: with undo the constraint is made again, otherwise it is removed once
// more. No snapshots are restored and no wave is started in either direction, so the figures keep
// their places.
bool CDraw::ReverseConstraintDelete(ConstraintEditRecord record, bool undo,
                                    std::vector<ConstraintEditRecord>* records,
                                    std::vector<std::string>* names) {
    if (undo) {
        // Undo makes the deleted constraint again.
        if (!IsListed(record.figureA, record.serialA) || !IsListed(record.figureB, record.serialB) ||
            !IsListed(record.owner, record.serialOwner))
            return false;
        CConstraint* constraint = record.snapshot.Restore(record.figureA, record.figureB);
        record.owner->AppendConstraint(constraint);
        if (names != nullptr) {
            // The entry now points at the constraint just made, so Redo can usually find it by
            // address, with the serial as a check.
            record.constraint = constraint;
            record.memento.reset();
            records->push_back(std::move(record));
            names->push_back("cdel");
        }
    } else {
        record.constraint = FindRecorded(record);
        if (record.constraint == nullptr) return false;
        // Described before the removal destroys the constraint, then stored without its address.
        ConstraintEditRecord reverse = EditRecordOf(record.constraint, record.owner);
        reverse.serialOwner = record.serialOwner;
        reverse.constraint = nullptr;
        records->push_back(std::move(reverse));
        names->push_back("cdel");
        RemoveConstraint(record.constraint);
    }
    DeselectAll(m_figures);
    m_dirty = true;
    return true;
}

// ---- Undo ----------------------------------------------------------------------

void CDraw::Undo(bool recordRedo) {
    // A move still in progress is ended first, so that it becomes the entry this Undo takes back;
    // CanUndo answers true for it for the same reason.
    EndMove();
    EndMementoRecording();
    if (!m_undoNames.empty()) m_modified = true;
    // The entries may destroy selected figures, and the selection holds plain pointers to them.
    m_selection.clear();
    const std::size_t redoBase = m_redoNames.size();
    // One step: an entry with the group its count binds (a member's own count
    // adds to it). A step that changed nothing at all is passed over for the
    // one below it; inside a step, an entry that changes nothing is one of its
    // members all the same.
    while (!m_undoNames.empty()) {
        const UndoOutcome head = UndoEntry(recordRedo);
        bool changed = head.changed;
        // For a layer deleted with two figures, the head answers 2 and two "delete" entries
        // follow. A member tagged "create#1" would add 1, so that the entry under it goes as well.
        // The cap keeps the count within int32.
        for (long long left = head.group; left > 0 && !m_undoNames.empty();) {
            --left;
            const UndoOutcome member = UndoEntry(recordRedo);
            left = std::min<long long>(left + member.group, std::numeric_limits<int>::max());
            changed = changed || member.changed;
        }
        if (changed) break;
    }
    // The reversal crosses back as one step too.
    const std::size_t pushed = m_redoNames.size() - std::min(redoBase, m_redoNames.size());
    if (recordRedo && pushed > 1) {
        // The layer with its two figures leaves "layer|...", "create", "create" on the redo side,
        // the last of which becomes "create#2". Redo then removes both figures and the layer in
        // one go.
        std::string& top = m_redoNames.back();
        if (top.find('#') == std::string::npos && !StartsWith(top, "layer|"))
            top += "#" + std::to_string(pushed - 1);
    }
    FlushRevived();
}

bool CDraw::CanUndo() const {
    if (m_moveActive) return true;
    // The snapshots stack up beside the names of the entries that hold one.
    std::size_t snapshots = m_undoMementos.size();
    // Looks, newest first, for an entry that Undo would not pass over. Anything but a "Memento"
    // counts without a closer look. A "Memento" is skipped when its figure is gone or when it and
    // all its partners are unchanged, the same tests by which UndoEntry reports no change.
    for (auto name = m_undoNames.rbegin(); name != m_undoNames.rend(); ++name) {
        std::string s;
        GroupCount(*name, &s);
        const bool holdsSnapshot = StartsWith(s, "create") || s == "delete" || s == "replace" || s == "Memento";
        if (!holdsSnapshot || snapshots == 0 || s != "Memento") return true;
        const CMemento* memento = m_undoMementos[--snapshots].get();
        if (LiveIndex(m_figures, m_figureCount, memento) < 0) continue;
        if (!SnapshotChangesNothing(memento) ||
            !std::all_of(memento->m_partners.begin(), memento->m_partners.end(), IsUnchanged))
            return true;
    }
    return false;
}

// Takes the newest name, reverses it, and reports its group count with whether anything changed.
// The count is given even for an entry without effect, so that Undo still takes the members bound
// to it.
CDraw::UndoOutcome CDraw::UndoEntry(bool recordRedo) {
    if (m_undoNames.empty()) return {};
    std::string s;
    const int n = GroupCount(PopName(m_undoNames), &s);
    // Only a run of "delete" entries may leave m_revived waiting. Other kinds look their figures
    // up through pointers that must already name the restored ones.
    if (s != "delete") FlushRevived();
    if (StartsWith(s, "create ")) {
        // A line extension stays; a dimension goes like any new figure, its
        // links kept with its snapshot for redo.
        if (StartsWith(s, "create update")) {
            // The snapshot is dropped along with its name: names and snapshots are matched by
            // order alone, so one left behind would be handed to the next entry.
            PopBack(m_undoMementos);
            return {n, true};
        }
        s = "create";
    }
    if (StartsWith(s, "order|")) {
        int from = -1;
        int to = -1;
        // Both indices are held against the present number of figures, so an entry that no longer
        // fits moves nothing but is still used up.
        if (ParseOrder(s, from, to) && from >= 0 && to >= 0 && from < m_figureCount && to < m_figureCount) {
            m_figures.MoveItem(static_cast<std::size_t>(to), static_cast<std::size_t>(from));
            m_dirty = true;
        }
        // Pushed without its count; Undo puts a fresh one on the newest redo name when the step is
        // done.
        if (recordRedo) m_redoNames.push_back(s);
        return {n, true};
    }
    if (const int number = MoveNumber(s); number >= 0) {
        // The same record serves both ways: -1.0 takes the displacement back, and Redo applies it
        // with 1.0. It is kept while a redo entry names it.
        ApplyMoveRecord(number, -1.0);
        if (recordRedo)
            m_redoNames.push_back(s);
        else
            m_moveRecords.erase(number);
        return {n, true};
    }
    if (StartsWith(s, "layer|")) {
        const LayerUndoRecord parsed = LayerUndoRecord::Parse(s);
        if (!parsed.complete) return {n, true}; // malformed: consumed, nothing changes
        // If fewer layers exist now than when this one was deleted, it goes to the end; a negative
        // position goes to the front.
        const std::size_t at =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(parsed.position, 0)), m_layers.size());
        m_layers.insert(m_layers.begin() + static_cast<std::ptrdiff_t>(at), parsed.layer);
        for (const std::string& id : parsed.figureNames)
            for (CFigure* figure : m_figures)
                if (figure->GetId() == id) figure->SetLayer(parsed.layer);
        if (recordRedo) m_redoNames.push_back(s);
        if (m_layerList != nullptr) FillLayerList(m_layerList);
        m_dirty = true;
        // The count comes from the record, not from n, because GroupCount gives 0 for a layer's
        // name.
        return {parsed.deleted ? std::max(parsed.count, 0) : 0, true};
    }
    if (s == "create" || s == "delete" || s == "replace") {
        // Popped before the kinds part, so the stack keeps pace with the names even when a Reverse
        // method finds nothing to do.
        const std::unique_ptr<CMemento> memento = PopBack(m_undoMementos);
        MementoStack* mementos = recordRedo ? &m_redoMementos : nullptr;
        std::vector<std::string>* names = recordRedo ? &m_redoNames : nullptr;
        if (s == "create")
            ReverseCreate(memento.get(), mementos, names);
        else if (s == "delete")
            ReverseDelete(memento.get(), mementos, names);
        else
            ReverseReplace(memento.get(), mementos, names);
        return {n, true};
    }
    if (s == "cvalue" || s == "cname") {
        if (m_undoConstraintValues.empty()) return {n, true};
        // Popping the record does not free its memento: this copy carries the raw pointer on to
        // ReverseConstraintValue, which takes it over.
        const ConstraintValueRecord record = m_undoConstraintValues.back();
        m_undoConstraintValues.pop_back();
        if (!ReverseConstraintValue(record, recordRedo ? &m_redoConstraintValues : nullptr,
                                    recordRedo ? &m_redoNames : nullptr))
            return {n, false}; // its constraint is gone
        return {n, true};
    }
    if (s == "cadd" || s == "cdel") {
        if (m_undoConstraintEdits.empty()) return {n, true};
        // Moved out rather than copied, since the record owns its memento. It is off the stack
        // before the reversal, so that a failed one uses it up too.
        ConstraintEditRecord record = std::move(m_undoConstraintEdits.back());
        m_undoConstraintEdits.pop_back();
        auto* records = recordRedo ? &m_redoConstraintEdits : nullptr;
        auto* names = recordRedo ? &m_redoNames : nullptr;
        const bool done = s == "cadd" ? ReverseConstraintAdd(std::move(record), true, records, names)
                                      : ReverseConstraintDelete(std::move(record), true, records, names);
        if (!done) return {n, false}; // its figures or constraint are gone
        return {n, true};
    }
    if (s == "Memento") {
        std::unique_ptr<CMemento> memento = PopBack(m_undoMementos);
        if (LiveIndex(m_figures, m_figureCount, memento.get()) < 0) return {n, false};
        // The figure and all partners must equal their snapshots before the entry counts as
        // without effect. A press that moved nothing is passed over in this way, and Undo reaches
        // for the step below.
        if (SnapshotChangesNothing(memento.get()) &&
            std::all_of(memento->m_partners.begin(), memento->m_partners.end(), IsUnchanged))
            return {n, false};
        ReverseMemento(std::move(memento), recordRedo ? &m_redoMementos : nullptr,
                       recordRedo ? &m_redoNames : nullptr);
        return {n, true};
    }
    return {n, true}; // an unknown name is consumed
}

// ---- Redo ----------------------------------------------------------------------

void CDraw::Redo() {
    // Ends an open move first; what it records lands on the undo side before this step does.
    EndMove();
    EndMementoRecording();
    if (!m_redoNames.empty()) m_modified = true;
    m_selection.clear();
    const std::size_t undoBase = m_undoNames.size();
    // Takes one entry and the group bound to it. Unlike Undo, it does not go on to another step
    // when this one changed nothing.
    for (long long left = m_redoNames.empty() ? 0 : RedoEntry(); left > 0 && !m_redoNames.empty();) {
        --left;
        left = std::min<long long>(left + RedoEntry(), std::numeric_limits<int>::max());
    }
    // What it made again is one step on the undo side, whatever its kinds.
    if (m_undoNames.size() > undoBase + 1) TagLastEntry(static_cast<int>(m_undoNames.size() - undoBase - 1));
    FlushRevived();
    // The step may have pushed more snapshots to the undo side than are to stay in memory.
    StartSpillTimerWhenDue();
}

// Applies the newest redo entry forwards, pushes its reverse to the undo side and answers with its
// group count.
int CDraw::RedoEntry() {
    if (m_redoNames.empty()) return 0;
    std::string s;
    const int n = GroupCount(PopName(m_redoNames), &s);
    if (s != "delete") FlushRevived();
    if (const int number = MoveNumber(s); number >= 0) {
        ApplyMoveRecord(number, 1.0);
        m_undoNames.push_back(s);
        return n;
    }
    if (StartsWith(s, "order|")) {
        int from = -1;
        int to = -1;
        if (ParseOrder(s, from, to) && from >= 0 && to >= 0 && from < m_figureCount && to < m_figureCount) {
            // The indices run the opposite way to UndoEntry: "order|1|4" takes item 1 to place 4
            // again.
            m_figures.MoveItem(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
            m_dirty = true;
        }
        m_undoNames.push_back(s);
        return n;
    }
    if (StartsWith(s, "layer|")) {
        const LayerUndoRecord parsed = LayerUndoRecord::Parse(s);
        // A text that can't be read in full is dropped: it does not go back to the undo side.
        if (!parsed.complete) return 0;
        const auto found = std::find_if(m_layers.begin(), m_layers.end(), [&](const LayerRecord& layer) {
            return layer.name == parsed.layer.name;
        });
        // The layer is found by name, not by its old position, which other layers may have taken
        // since. If it is not there, the erase is left out and the rest still runs.
        if (found != m_layers.end()) m_layers.erase(found);
        if (!m_layers.empty()) {
            // Taken after the erase, so figures are not moved to the layer that has just gone.
            const LayerRecord front = m_layers.front();
            for (const std::string& id : parsed.figureNames)
                for (CFigure* figure : m_figures)
                    if (figure->GetId() == id) figure->SetLayer(front);
            if (m_currentLayer.name == parsed.layer.name) m_currentLayer = front;
        }
        m_undoNames.push_back(s);
        if (m_layerList != nullptr) FillLayerList(m_layerList);
        m_dirty = true;
        // Binds nothing more: when the layer went with its figures, their entries lay above this
        // one on the redo side and have already been taken.
        return 0;
    }
    if (s == "create" || s == "delete" || s == "replace") {
        // The same Reverse methods serve here with the undo side's lists, so a "create" entry
        // deletes its figure and leaves a "delete" for Undo.
        const std::unique_ptr<CMemento> memento = PopBack(m_redoMementos);
        if (s == "create")
            ReverseCreate(memento.get(), &m_undoMementos, &m_undoNames);
        else if (s == "delete")
            ReverseDelete(memento.get(), &m_undoMementos, &m_undoNames);
        else
            ReverseReplace(memento.get(), &m_undoMementos, &m_undoNames);
        return n;
    }
    if (s == "cvalue" || s == "cname") {
        if (m_redoConstraintValues.empty()) return n;
        const ConstraintValueRecord record = m_redoConstraintValues.back();
        m_redoConstraintValues.pop_back();
        // The answer is not needed: if the constraint is gone, nothing is pushed and the entry is
        // used up.
        ReverseConstraintValue(record, &m_undoConstraintValues, &m_undoNames);
        return n;
    }
    if (s == "cadd" || s == "cdel") {
        if (m_redoConstraintEdits.empty()) return n;
        ConstraintEditRecord record = std::move(m_redoConstraintEdits.back());
        m_redoConstraintEdits.pop_back();
        if (s == "cadd")
            ReverseConstraintAdd(std::move(record), false, &m_undoConstraintEdits, &m_undoNames);
        else
            ReverseConstraintDelete(std::move(record), false, &m_undoConstraintEdits, &m_undoNames);
        return n;
    }
    if (s == "Memento") {
        std::unique_ptr<CMemento> memento = PopBack(m_redoMementos);
        // A missing snapshot or figure ends the entry here, which also keeps a null memento from
        // ReverseMemento.
        if (LiveIndex(m_figures, m_figureCount, memento.get()) < 0) return n;
        ReverseMemento(std::move(memento), &m_undoMementos, &m_undoNames);
        return n;
    }
    return n;
}
