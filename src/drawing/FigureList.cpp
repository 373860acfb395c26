/*
 * Holds the figures as raw pointers that the list owns: ownership enters through a unique_ptr
 * argument and leaves through the unique_ptr that Take and Replace return, or through the delete
 * in Clear, which the destructor also runs. The changing calls raise the revision before they
 * check their arguments, so a refused call also counts as a change and a copy kept beside the list
 * is at worst rebuilt for nothing. Figures that come in through Append, Insert or Replace pass
 * NoteArrival, which keeps the shared pending count.
 */
#include "drawing/FigureList.h"

#include <algorithm>

#include "figures/base/CFigure.h"

FigureList::~FigureList() {
    Clear();
}

CFigure* FigureList::Append(std::unique_ptr<CFigure> figure) {
    ++m_revision;
    if (!figure) return nullptr;
    // The unique_ptr lets go only after the pointer is stored: if the vector throws while growing,
    // the figure is still freed.
    m_items.push_back(figure.get());
    NoteArrival(figure.get());
    return figure.release();
}

CFigure* FigureList::Insert(std::size_t index, std::unique_ptr<CFigure> figure) {
    ++m_revision;
    if (!figure) return nullptr;
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), figure.get());
    NoteArrival(figure.get());
    return figure.release();
}

std::unique_ptr<CFigure> FigureList::Take(std::size_t index) {
    ++m_revision;
    if (index >= m_items.size()) return nullptr;
    std::unique_ptr<CFigure> figure(m_items[index]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    return figure;
}

std::unique_ptr<CFigure> FigureList::Replace(std::size_t index, std::unique_ptr<CFigure> figure) {
    ++m_revision;
    if (index >= m_items.size() || !figure) return nullptr;
    std::unique_ptr<CFigure> old(m_items[index]);
    NoteArrival(figure.get());
    m_items[index] = figure.release();
    return old;
}

// Callers pass a figure they have already found not to be null; without a registered counter
// nothing is counted.
void FigureList::NoteArrival(const CFigure* figure) {
    if (m_pendingCount != nullptr && figure->IsBuildPending()) ++*m_pendingCount;
}

void FigureList::MoveItem(std::size_t from, std::size_t to) {
    ++m_revision;
    if (from >= m_items.size() || to >= m_items.size() || from == to) return;
    auto first = m_items.begin();
    // Each rotation shifts just the span between the two places. In A B C D E, moving 1 to 3 gives
    // A C D B E, and moving 3 to 1 gives A D B C E.
    if (from < to)
        std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from) + 1,
                    first + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1);
}

int FigureList::IndexOf(const CFigure* figure) const {
    if (figure == nullptr) return -1;
    auto it = std::find(m_items.begin(), m_items.end(), figure);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void FigureList::Clear() {
    ++m_revision;
    // Last first, and out of the list before the delete: a dying figure's
    // destructor may walk the live figures, never this list.
    // A big drawing's figures are cold by the time it is closed: the ones a
    // few places ahead are fetched while this one is destroyed.
    constexpr std::size_t kAhead = 6;
    while (!m_items.empty()) {
        if (m_items.size() > kAhead) {
            const char* ahead = reinterpret_cast<const char*>(m_items[m_items.size() - 1 - kAhead]);
            for (std::size_t offset = 0; offset < sizeof(CFigure); offset += 64)
                __builtin_prefetch(ahead + offset, 1);
        }
        CFigure* figure = m_items.back();
        m_items.pop_back();
        delete figure;
    }
}
