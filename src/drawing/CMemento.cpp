#include "drawing/CMemento.h"

#include "figures/CFigure.h"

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
