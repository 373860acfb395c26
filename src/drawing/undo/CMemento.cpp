/*
 * Keeps the earlier state of a figure in one of three forms: a clone in memory, a record in the
 * spill file, or just a fill mark and colour. Restoring picks the form that is present and writes
 * it into the live figure, after checking pointer and serial. Spilling swaps the clone for a file
 * position and size, and loading reads the parts back in the order they were written. Beside this,
 * a recording listens to constraint waves and snapshots the figures they are about to move; ending
 * it adds the changed ones to the memento's partners.
 */
#include "drawing/undo/CMemento.h"

#include <iterator>
#include <memory>
#include <vector>

#include "drawing/file/DrawingSections.h"
#include "drawing/file/LibraryFiles.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/CFigure.h"
#include "figures/base/FileVersionScope.h"
#include "figures/blocks/FigureFactory.h"
#include "mesh/ElementPool.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"

KeptConstraint KeptConstraint::Of(const CConstraint& constraint, CFigure* owner) {
    KeptConstraint kept;
    constraint.Snapshot(kept.snapshot);
    kept.figureA = constraint.GetFigureA();
    kept.figureB = constraint.GetFigureB();
    kept.owner = owner;
    kept.serialA = kept.figureA ? kept.figureA->GetSerial() : 0;
    kept.serialB = kept.figureB ? kept.figureB->GetSerial() : 0;
    kept.serialOwner = owner ? owner->GetSerial() : 0;
    return kept;
}

bool IsUnchanged(const std::shared_ptr<CMemento>& snapshot) {
    CFigure* clone = snapshot ? snapshot->GetSnapshot() : nullptr;
    // A null snapshot or one without a clone, such as a plain fill, also counts as unchanged. The
    // live check comes before the comparison, which reads through the figure pointer.
    return clone == nullptr || !snapshot->IsFigureLive() || snapshot->GetFigure()->IsSameAs(clone);
}

void KeepChanged(PartnerSnapshots& snapshots) {
    std::erase_if(snapshots, IsUnchanged);
}

namespace {
// Whether a constraint ties the figure to another figure.
bool TiedToOther(const CFigure* figure) {
    for (const CFigure* owner : figure->ConstraintHolders())
        for (const CConstraint* c : owner->GetConstraints())
            if (c != nullptr && c->Involves(figure) &&
                ((c->GetFigureA() != nullptr && c->GetFigureA() != figure) ||
                 (c->GetFigureB() != nullptr && c->GetFigureB() != figure)))
                return true;
    return false;
}
} // namespace

namespace {
// The lasting recording open now, if any.
PartnerRecording* g_lastingRecording = nullptr;

// What a spilled snapshot keeps beyond its record, so that it comes back as
// it went: the custom dash lengths (the record holds only their count) and,
// for each part of a block, the part's section attributes and dashes too.
constexpr std::uint32_t kMostSpilledDashes = 1u << 16;

// Writes the dash count, the dashes, then for each part its attributes and its own extras, depth
// first. Three dashes take 4 + 12 bytes. The figure's own attributes are not written here; the
// caller puts them before this block.
void WriteSpillExtras(ByteWriter& file, CFigure& figure) {
    const auto& dashes = figure.GetDashes();
    file.WriteU32(dashes ? static_cast<std::uint32_t>(dashes->size()) : 0u);
    if (dashes)
        for (std::uint32_t d : *dashes)
            file.WriteU32(d);
    for (int i = 0; i < figure.ChildCount(); ++i) {
        CFigure* child = figure.ChildAt(i);
        // A null part leaves no mark in the record, so the reader has to skip the same ones to
        // stay in step.
        if (child == nullptr) continue;
        WriteFigureAttributes(file, *child);
        WriteSpillExtras(file, *child);
    }
}

bool ReadSpillExtras(ByteReader& file, CFigure& figure) {
    const std::uint32_t n = file.ReadU32();
    // The count is checked against the limit and the bytes left before memory is reserved, so a
    // damaged record cannot ask for a huge list.
    if (file.Failed() || n > kMostSpilledDashes || !file.CanHold(n, 4)) return false;
    if (n > 0) {
        std::vector<std::uint32_t> dashes(n);
        for (std::uint32_t& d : dashes)
            d = file.ReadU32();
        figure.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::move(dashes)));
    }
    for (int i = 0; i < figure.ChildCount(); ++i) {
        CFigure* child = figure.ChildAt(i);
        if (child == nullptr) continue;
        if (!ReadFigureAttributes(file, *child) || !ReadSpillExtras(file, *child)) return false;
    }
    return file.Ok();
}
} // namespace

PartnerRecording::PartnerRecording(const std::vector<CFigure*>& figures, bool withStarts, bool lasting) {
    // This happens for a short recording too. The closed one keeps its snapshots until its owner
    // takes them.
    if (g_lastingRecording != nullptr) g_lastingRecording->Close();
    if (lasting) g_lastingRecording = this;
    for (CFigure* figure : figures) {
        // Marking the serial as seen is what leaves an edited figure out later, and it also drops
        // duplicates from the list.
        if (figure == nullptr || !m_seen.insert(figure->GetSerial()).second) continue;
        if (withStarts && TiedToOther(figure)) m_snapshots.push_back(std::make_shared<CMemento>(figure, true));
    }
    ConstraintWave::Watch(this);
}

PartnerRecording::~PartnerRecording() {
    Close();
}

// May run more than once: after Take the destructor comes here again and finds nothing left to
// unwatch.
void PartnerRecording::Close() {
    if (g_lastingRecording == this) g_lastingRecording = nullptr;
    if (!m_open) return;
    m_open = false;
    ConstraintWave::Unwatch(this);
}

PartnerSnapshots PartnerRecording::Take() {
    Close();
    m_seen.clear();
    return std::move(m_snapshots);
}

void PartnerRecording::BeforeMove(CFigure* figure) {
    // A figure already marked, whether edited or snapshotted by an earlier wave, is passed over,
    // so the snapshot holds the state before the first move.
    if (m_open && m_seen.insert(figure->GetSerial()).second) m_snapshots.push_back(std::make_shared<CMemento>(figure, true));
}

void* CMemento::operator new(std::size_t size) {
    return AllocateSized(size);
}

// The destructor is virtual, so the size given here is that of the real class and matches the one
// allocated.
void CMemento::operator delete(void* block, std::size_t size) {
    FreeSized(block, size);
}

CMemento::CMemento(CFigure* figure, bool clone) {
    SetFigure(figure);
    if (!clone || !figure) return;
    try {
        m_snapshot = figure->CloneForUndo();
    } catch (...) {
        m_snapshot.reset();
    }
}

CMemento::CMemento(CFigure* figure, std::unique_ptr<CFigure> snapshot) : m_snapshot(std::move(snapshot)) {
    SetFigure(figure);
}

std::unique_ptr<CMemento> CMemento::OfPlainFill(CFigure* figure) {
    auto memento = std::make_unique<CMemento>(figure, false);
    // Without a figure the plain fill mark stays unset, so the result acts as an ordinary snapshot
    // with no clone.
    if (!figure) return memento;
    memento->m_keepsPlainFill = true;
    memento->m_filled = figure->IsFilled();
    memento->m_fillColour = figure->GetColourSet().fill;
    return memento;
}

bool CMemento::PlainFillMatches() const {
    return IsFigureLive() && m_figure->IsFilled() == m_filled && m_figure->GetColourSet().fill == m_fillColour;
}

// The remembered figure must still be live, as its present state is read through the pointer
// without a check.
std::unique_ptr<CMemento> CMemento::SnapshotLikeThis() const {
    return IsPlainFill() ? OfPlainFill(m_figure) : std::make_unique<CMemento>(m_figure, true);
}

CMemento::~CMemento() = default;

CMemento::Extras& CMemento::MakeExtras() {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

CMemento::KeptLinks& CMemento::Kept() {
    return MakeExtras().kept;
}

void CMemento::StartRecording(const std::vector<CFigure*>& edited) {
    // Ending the earlier recording first moves its snapshots to the partners; replacing it
    // directly would lose them.
    EndRecording();
    MakeExtras().recording = std::make_unique<PartnerRecording>(edited, false, true);
}

void CMemento::EndRecording() {
    // Still true for a recording that a newer one has closed, so its snapshots are collected here
    // all the same.
    if (!IsRecording()) return;
    PartnerSnapshots taken = m_extras->recording->Take();
    m_extras->recording.reset();
    // Comparing has to wait until now, when the change is over and the live figures show its
    // result.
    KeepChanged(taken);
    // Spilled meanwhile: the partners follow it to the spill file.
    if (m_spilled)
        for (const auto& partner : taken)
            partner->SpillToDisk();
    m_partners.insert(m_partners.end(), std::make_move_iterator(taken.begin()),
                      std::make_move_iterator(taken.end()));
}

void CMemento::SetFigure(CFigure* figure) {
    m_figure = figure;
    m_serial = figure ? figure->GetSerial() : 0;
}

bool CMemento::IsFigureLive() const {
    return m_figure && CFigure::IsLive(m_figure, m_serial);
}

void CMemento::Restore() const {
    if (!IsFigureLive()) return;
    if (IsPlainFill()) {
        m_figure->SetFilled(m_filled);
        // The whole colour set is read and written back, so that only the fill differs.
        CFigure::ColourSet colours = m_figure->GetColourSet();
        colours.fill = m_fillColour;
        m_figure->SetColourSet(colours);
    } else if (m_snapshot) {
        m_figure->CopyFrom(*m_snapshot);
    } else if (m_spilled) {
        if (std::unique_ptr<CFigure> loaded = LoadFromDisk()) m_figure->CopyFrom(*loaded);
    }
}

std::unique_ptr<CFigure> CMemento::CloneSnapshot() const {
    if (m_snapshot) return m_snapshot->CloneForUndo();
    return m_spilled ? LoadFromDisk() : nullptr;
}

CFigure* CMemento::GetSnapshot() const {
    if (m_snapshot) return m_snapshot.get();
    if (!m_spilled || !m_extras) return nullptr;
    // A failed read leaves this null, and the next call tries again.
    if (!m_extras->reloaded) m_extras->reloaded = LoadFromDisk();
    return m_extras->reloaded.get();
}

// A clone is either in memory or spilled, never both. Each early return comes before the members
// change, so a failure leaves the snapshot as it was.
bool CMemento::SpillToDisk() {
    if (!m_snapshot || m_spilled) return false;
    const int code = FigureTypeCode(m_snapshot.get());
    if (code < 0 || code == kFigureImage || !IsFigureTypeRegistered(code)) return false;
    PrivateScratchFile* file = GetUndoSpillFile();
    if (!file) return false;
    ByteWriter record;
    if (!WriteFigureWithCode(*m_snapshot, record, nullptr)) return false;
    WriteFigureAttributes(record, *m_snapshot);
    WriteSpillExtras(record, *m_snapshot);
    const std::int64_t at = file->Append(record.Data().data(), record.Size());
    if (at < 0) return false;
    MakeExtras().spillPos = at;
    m_extras->spillSize = static_cast<std::int64_t>(record.Size());
    // The clone is freed only once the append has succeeded and its position and size are noted.
    m_snapshot.reset();
    m_spilled = true;
    return true;
}

// Reads a fresh figure on each call and leaves the snapshot spilled.
std::unique_ptr<CFigure> CMemento::LoadFromDisk() const {
    if (!m_spilled || !m_extras) return nullptr;
    PrivateScratchFile* file = GetUndoSpillFile();
    if (!file) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_extras->spillSize));
    if (!file->ReadAt(m_extras->spillPos, bytes.data(), bytes.size())) return nullptr;
    // Records are read as the program writes them, whatever file is open,
    // with a memory device context for the readers that want one.
    FileVersionScope version(2);
    CDC dc;
    ByteReader reader(bytes);
    const std::int32_t code = reader.ReadI32();
    std::unique_ptr<CFigure> figure = CreateFigureFromFile(code, reader, &dc);
    // Attributes come before extras, as in SpillToDisk. If either fails, the half-read figure is
    // dropped.
    if (!figure || !ReadFigureAttributes(reader, *figure) || !ReadSpillExtras(reader, *figure)) return nullptr;
    return figure;
}

std::unique_ptr<CFigure> CreateFigureFromFile(int code, ByteReader& file, CDC* dc) {
    if (code == kFigureImage) {
        // An error the reader already has is kept instead of being overwritten by this one.
        if (file.Ok()) file.Fail(UnknownFigureTypeMessage(code));
        return nullptr;
    }
    std::unique_ptr<CFigure> figure = LoadFigureOfType(dc, file, code);
    if (figure) figure->PublishCenter();
    return figure;
}
