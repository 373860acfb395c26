/*
 * Keeps a figure's earlier state for undo and puts it back. A snapshot pairs the live figure's
 * pointer and serial with an optional clone, and Restore writes the clone back only while both
 * still match an existing figure. Figures stored as records are rebuilt separately through a
 * reader.
 */
#include "drawing/CMemento.h"

#include "drawing/LibraryFiles.h"
#include "figures/CFigure.h"
#include "figures/FigureFactory.h"
#include "platform/bytes.h"

CMemento::CMemento(CFigure* figure, bool clone) {
    SetFigure(figure);
    if (!clone || !figure) return;
    try {
        m_snapshot = figure->Clone();
    } catch (...) {
        m_snapshot.reset();
    }
}

CMemento::~CMemento() = default;

void CMemento::SetFigure(CFigure* figure) {
    m_figure = figure;
    m_serial = figure ? figure->GetSerial() : 0;
}

bool CMemento::IsFigureLive() const {
    return m_figure && CFigure::IsLive(m_figure, m_serial);
}

void CMemento::Restore() const {
    if (!m_snapshot || !IsFigureLive()) return;
    m_figure->CopyFrom(*m_snapshot);
}

std::unique_ptr<CFigure> CMemento::CloneSnapshot() const {
    return m_snapshot ? m_snapshot->Clone() : nullptr;
}

std::unique_ptr<CFigure> CreateFigureFromFile(int code, ByteReader& file, CDC* dc) {
    if (code == kFigureImage) {
        // Fail is called only on a reader still in order, so an earlier error is not replaced.
        if (file.Ok()) file.Fail(UnknownFigureTypeMessage(code));
        return nullptr;
    }
    std::unique_ptr<CFigure> figure = LoadFigureOfType(dc, file, code);
    if (figure) figure->PublishCenter();
    return figure;
}
