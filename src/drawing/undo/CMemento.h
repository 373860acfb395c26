#pragma once
// One undo snapshot of one figure: the live figure of the drawing it belongs
// to and, usually, a clone of that figure as it was. Undo and redo copy the
// clone back into the live figure.
//
// The live figure is remembered by pointer and serial (CFigure::GetSerial):
// the figure may be deleted while the snapshot waits on a stack, and a new
// figure may later sit at the same address, so every use checks both.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/constraints/CConstraint.h"

class ByteReader;
class CDC;
class CFigure;
class PartnerRecording;

// A constraint kept with a snapshot of a figure about to be deleted: its
// value copy, its figures A and B and the owner whose list held it, each by
// pointer and serial (the figures may be deleted and brought back meanwhile).
struct KeptConstraint {
    ConstraintSnapshot snapshot;
    CFigure* figureA = nullptr;
    CFigure* figureB = nullptr;
    CFigure* owner = nullptr;
    std::uint64_t serialA = 0;
    std::uint64_t serialB = 0;
    std::uint64_t serialOwner = 0;

    // The copy of a live constraint that the owner's list holds.
    static KeptConstraint Of(const CConstraint& constraint, CFigure* owner);
};

class CMemento {
public:
    // Remembers the figure and, when clone is set, keeps a clone of it. A
    // clone that throws leaves the snapshot without one; a null figure gives
    // an empty snapshot.
    explicit CMemento(CFigure* figure, bool clone = true);
    // Remembers the figure with a clone of it made before (the figure may
    // have changed since).
    CMemento(CFigure* figure, std::unique_ptr<CFigure> snapshot);
    // Remembers only the figure's fill mark (filled or not) and fill colour,
    // for an edit that changes nothing else (a plain colour fill of a figure
    // without texture, by-layer or CMYK fill): undo and redo set them back
    // and never copy the outline. A null figure gives an empty snapshot.
    static std::unique_ptr<CMemento> OfPlainFill(CFigure* figure);
    CMemento(const CMemento&) = delete;
    CMemento& operator=(const CMemento&) = delete;
    virtual ~CMemento();

    // Every new figure has its "create" entry: they come from a pool (see
    // AllocateSized).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // The live figure pointer; it may no longer exist (see IsFigureLive).
    CFigure* GetFigure() const { return m_figure; }
    std::uint64_t GetFigureSerial() const { return m_serial; }
    // Points the snapshot at another live figure (figure replacement).
    void SetFigure(CFigure* figure);
    // The remembered figure still exists and is the same figure.
    bool IsFigureLive() const;

    // A plain fill snapshot (OfPlainFill), which keeps no clone.
    bool IsPlainFill() const { return m_keepsPlainFill; }
    // Whether the live figure still has the remembered fill mark and colour.
    bool PlainFillMatches() const;
    // The same kind of snapshot of the figure as it is now (for the other side).
    std::unique_ptr<CMemento> SnapshotLikeThis() const;

    // A clone in memory or in the spill file.
    bool HasSnapshot() const { return m_snapshot != nullptr || m_spilled; }
    bool HasMemorySnapshot() const { return m_snapshot != nullptr; }
    bool IsSpilled() const { return m_spilled; }
    // Copies the clone into the live figure (CFigure::CopyFrom): the one in
    // memory, or one read back from the spill file; a plain fill snapshot sets
    // the mark and colour back. Nothing without a clone, when the read-back fails or when
    // the figure no longer exists.
    void Restore() const;
    // A new figure equal to the clone, owned by the caller (a fresh read of a
    // spilled one); null without one.
    std::unique_ptr<CFigure> CloneSnapshot() const;
    // The clone, still owned by the snapshot: the one in memory, or, when
    // spilled, the one read back on the first call and kept; null without one.
    CFigure* GetSnapshot() const;

    // Moves the clone into the spill file: its type code, record and section
    // attributes. False, keeping the clone, for no clone, a picture, a class
    // without a code, no spill file or a failed write.
    bool SpillToDisk();
    // A new figure read back from the spill file; null when there is none or
    // the read fails.
    std::unique_ptr<CFigure> LoadFromDisk() const;

    // The constraints kept with a snapshot (CDraw::StoreConstraintsForMemento),
    // freed with it; the figure they were kept for is the one that comes back
    // in its place. Few snapshots keep any (no "create" entry does, and there
    // is one for every new figure), so they wait in a block of their own,
    // made on first write.
    struct KeptLinks {
        std::vector<KeptConstraint> constraints;
        const CFigure* keptFor = nullptr;
        std::uint64_t keptForSerial = 0;
    };
    // Made when there is none.
    KeptLinks& Kept();
    // Null while there is none.
    KeptLinks* KeptIfAny() { return m_extras ? &m_extras->kept : nullptr; }
    // Of a "Memento" entry: the figures the change after it moved through
    // constraints, as they were before (empty for a figure without links).
    // Undo and redo put them back with the figure.
    std::vector<std::shared_ptr<CMemento>> m_partners;

    // The change after a "Memento" entry comes once it is pushed, sometimes
    // over a whole drag: while the recording is open, each figure a wave is
    // about to move is snapshotted once (the edited figures left out), and
    // EndRecording hands those the change altered to m_partners (spilling
    // them when the snapshot was spilled meanwhile).
    void StartRecording(const std::vector<CFigure*>& edited);
    void EndRecording();
    bool IsRecording() const { return m_extras && m_extras->recording != nullptr; }

private:
    CFigure* m_figure = nullptr; // not owned
    std::uint64_t m_serial = 0;
    std::unique_ptr<CFigure> m_snapshot;
    bool m_spilled = false;
    bool m_keepsPlainFill = false; // the fill mark and colour kept instead of a clone
    std::uint8_t m_filled = 0;
    std::uint32_t m_fillColour = 0;
    // The kept constraints, where the clone lies in the spill file, the
    // clone read back from there and the open partner recording.
    struct Extras {
        KeptLinks kept;
        std::int64_t spillPos = 0;
        std::int64_t spillSize = 0;
        std::unique_ptr<CFigure> reloaded;
        std::unique_ptr<PartnerRecording> recording;
    };
    Extras& MakeExtras();
    std::unique_ptr<Extras> m_extras;
};

// Snapshots of the figures an edit's constraint wave may move besides the
// edited figure, as they were before it.
using PartnerSnapshots = std::vector<std::shared_ptr<CMemento>>;
// Whether the snapshot's figure is gone or still matches it.
bool IsUnchanged(const std::shared_ptr<CMemento>& snapshot);
// Drops the snapshots whose figure is gone or still matches them.
void KeepChanged(PartnerSnapshots& snapshots);

// While open, takes a snapshot of each figure a constraint wave is about to
// move, once per figure, before its first move: the partners of an edit cost
// the figures its waves touch, never the whole linked group. The edited
// figures are left out (their own snapshot keeps them); with withStarts those
// a constraint ties to another figure are taken at once instead.
//
// A lasting recording (a "Memento" entry's) stays open across many waves until
// its owner ends it; any recording opened meanwhile belongs to a newer change
// and closes it first, keeping what it took.
class PartnerRecording final : ConstraintWave::MoveWatcher {
public:
    explicit PartnerRecording(const std::vector<CFigure*>& figures, bool withStarts = false,
                              bool lasting = false);
    ~PartnerRecording();
    PartnerRecording(const PartnerRecording&) = delete;
    PartnerRecording& operator=(const PartnerRecording&) = delete;
    // Ends the recording and hands over its snapshots (unchanged ones too).
    PartnerSnapshots Take();
    // The snapshots taken so far.
    std::size_t Count() const { return m_snapshots.size(); }

private:
    void BeforeMove(CFigure* figure) override;
    void Close();
    std::unordered_set<std::uint64_t> m_seen; // serials snapshotted, or left out
    PartnerSnapshots m_snapshots;
    bool m_open = true;
};

// A figure read back for an undo snapshot: built from the record at the
// reader's position by the native readers of codes 0 to 6 and 8 to 10 (never
// a picture, which snapshots keep in memory), then its centre is published
// (CFigure::PublishCenter). Any other code gives null and fails the reader
// with "unknown figure type N", as does a record that fails.
std::unique_ptr<CFigure> CreateFigureFromFile(int code, ByteReader& file, CDC* dc);
