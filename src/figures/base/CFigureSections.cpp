/*
 * Copies a figure's section attributes to a plain struct and back, and decides whether its stroke
 * recipe still fits its outline. The getter and setter cover the same fields, so a field added to
 * one is needed in the other. The recipe check is more than a query: it can transform the recipe,
 * renew its anchor or drop it.
 */
#include "figures/base/CFigure.h"

#include <algorithm>
#include <cmath>

#include "figures/outlines/FigureOutlines.h"
#include "geometry/splines/CurveFit.h"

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

bool CFigure::HasStrokePath() {
    if (!m_strokeRecipe.recipe) return false;
    // Returns before the outline is fetched, so the anchor stays as it was.
    if (m_strokeRecipe.trusted) return true;
    const std::vector<PointD> points = OutlinePoints2D(*this);
    if (!points.empty() && points.size() == m_strokeRecipe.anchor.size()) {
        // A span of 100 allows 0.01 + 0.001 = 0.011.
        const double tolerance = 1e-4 * BoxSpan2D(points) + 0.001;
        Matrix2D map;
        if (std::isfinite(tolerance) && FitPointMap2D(m_strokeRecipe.anchor, points, tolerance, map)) {
            const double offIdentity = std::fabs(map.m11 - 1) + std::fabs(map.m21) + std::fabs(map.m12) +
                                       std::fabs(map.m22 - 1) + std::fabs(map.dx) + std::fabs(map.dy);
            // A moved, scaled or turned stroke keeps its recipe, which follows it.
            if (offIdentity >= 1e-9)
                m_strokeRecipe.recipe->Transform(map.m11, map.m21, map.m12, map.m22, map.dx, map.dy);
            // The next call measures from these points; with the old anchor the same map would be
            // applied to the recipe again.
            m_strokeRecipe.anchor = points;
            return true;
        }
    }
    // Edited on its own: the figure no longer is that stroke.
    m_strokeRecipe = StrokeRecipe();
    return false;
}
