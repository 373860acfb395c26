#pragma once
// The drawing's figure list: figures in drawing order (index 0 is drawn
// first), owned by the list. This is the one place where the ownership of the
// drawing's figures is kept; the rest of the program reads the list through
// plain CFigure* pointers (the selection, undo snapshots, tools), which never
// own. A figure leaves the list through Take, which hands its ownership back,
// or through Clear, which deletes every figure.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CFigure;

class FigureList {
public:
    FigureList() = default;
    FigureList(const FigureList&) = delete;
    FigureList& operator=(const FigureList&) = delete;
    ~FigureList();

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    CFigure* operator[](std::size_t index) const { return m_items[index]; }
    CFigure* back() const { return m_items.back(); }
    std::vector<CFigure*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CFigure*>::const_iterator end() const { return m_items.end(); }
    // The figures as a plain vector, for the code that walks or searches it.
    const std::vector<CFigure*>& Items() const { return m_items; }

    // Appends the figure (ignored when null); returns it.
    CFigure* Append(std::unique_ptr<CFigure> figure);
    // Inserts the figure before the index (clamped to the end); returns it.
    CFigure* Insert(std::size_t index, std::unique_ptr<CFigure> figure);
    // Removes the figure at the index and gives it to the caller; null for an
    // index outside the list.
    std::unique_ptr<CFigure> Take(std::size_t index);
    // Puts the figure at the index in place of the one there, which is given
    // to the caller; null, changing nothing, for an index outside the list or
    // a null figure.
    std::unique_ptr<CFigure> Replace(std::size_t index, std::unique_ptr<CFigure> figure);
    // Moves the figure at one index to another, keeping the order of the rest.
    void MoveItem(std::size_t from, std::size_t to);
    // Index of the figure, -1 when it is not in the list.
    int IndexOf(const CFigure* figure) const;
    // Deletes every figure, last first.
    void Clear();
    void Reserve(std::size_t count) { m_items.reserve(count); }

    // Exchanges the contents with a list of figures that the list does not
    // own (FigureListSwap lets a chosen set of figures stand for the drawing
    // while it is written); the swapper must exchange them back before the
    // list is changed or destroyed.
    void SwapItems(std::vector<CFigure*>& items) {
        ++m_revision;
        m_items.swap(items);
    }

    // Grows with every change of the list (what it holds or its order), so
    // that copies kept beside it know when they are out of date.
    std::uint64_t Revision() const { return m_revision; }

    // The count that every figure arriving with its build pending raises (the
    // drawing's deferred count), however it arrives: made, read, brought back.
    void CountPendingIn(std::int32_t* count) { m_pendingCount = count; }

private:
    void NoteArrival(const CFigure* figure);

    std::vector<CFigure*> m_items; // owned
    std::uint64_t m_revision = 0;
    std::int32_t* m_pendingCount = nullptr;
};
