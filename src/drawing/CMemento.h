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

class ByteReader;
class CDC;
class CFigure;

class CMemento {
public:
    // Remembers the figure and, when clone is set, keeps a clone of it. A
    // clone that throws leaves the snapshot without one; a null figure gives
    // an empty snapshot.
    explicit CMemento(CFigure* figure, bool clone = true);
    CMemento(const CMemento&) = delete;
    CMemento& operator=(const CMemento&) = delete;
    virtual ~CMemento();

    // The live figure pointer; it may no longer exist (see IsFigureLive).
    CFigure* GetFigure() const { return m_figure; }
    std::uint64_t GetFigureSerial() const { return m_serial; }
    // Points the snapshot at another live figure (figure replacement).
    void SetFigure(CFigure* figure);
    // The remembered figure still exists and is the same figure.
    bool IsFigureLive() const;

    bool HasSnapshot() const { return m_snapshot != nullptr; }
    // Copies the clone into the live figure (CFigure::CopyFrom). Nothing
    // without a clone or when the figure no longer exists.
    void Restore() const;
    // A new figure equal to the clone, owned by the caller; null without one.
    std::unique_ptr<CFigure> CloneSnapshot() const;
    // The clone itself, still owned by the snapshot; null without one.
    CFigure* GetSnapshot() const { return m_snapshot.get(); }

private:
    CFigure* m_figure = nullptr; // not owned
    std::uint64_t m_serial = 0;
    std::unique_ptr<CFigure> m_snapshot;
};

// A figure read back for an undo snapshot: built from the record at the
// reader's position by the native readers of codes 0 to 6 and 8 to 10 (never
// a picture, which snapshots keep in memory), then its centre is published
// (CFigure::PublishCenter). Any other code gives null and fails the reader
// with "unknown figure type N", as does a record that fails.
std::unique_ptr<CFigure> CreateFigureFromFile(int code, ByteReader& file, CDC* dc);
