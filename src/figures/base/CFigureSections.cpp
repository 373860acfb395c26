#include "figures/base/CFigure.h"

FigureSectionAttributes CFigure::GetSectionAttributes() const {
    FigureSectionAttributes a;
    a.fillRule = m_fillRule;
    a.startHead = m_startHead;
    a.endHead = m_endHead;
    a.connector = m_isConnector;
    a.byLayerFlags = m_byLayerFlags;
    a.cmykFlags = m_cmykFlags;
    a.strokeCmyk = m_strokeCmyk;
    a.fillCmyk = m_fillCmyk;
    a.hidden = m_hidden;
    a.locked = m_locked;
    return a;
}

void CFigure::SetSectionAttributes(const FigureSectionAttributes& a) {
    m_fillRule = a.fillRule;
    m_startHead = a.startHead;
    m_endHead = a.endHead;
    m_isConnector = a.connector;
    m_byLayerFlags = a.byLayerFlags;
    m_cmykFlags = a.cmykFlags;
    m_strokeCmyk = a.strokeCmyk;
    m_fillCmyk = a.fillCmyk;
    m_hidden = a.hidden;
    m_locked = a.locked;
}

bool CFigure::StrokeRecipeFits() const {
    if (!m_strokeRecipe.recipe) return false;
    if (m_strokeRecipe.trusted) return true;
    const std::vector<CVector> points = GetVertexPositions();
    const std::vector<PointD>& anchor = m_strokeRecipe.anchor;
    if (points.size() != anchor.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].x != anchor[i].x || points[i].y != anchor[i].y) return false;
    return true;
}
