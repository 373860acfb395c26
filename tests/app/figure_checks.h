#pragma once
// What the shell tests read of a figure as a user sees it: its box, its
// nodes (a block's are its children's), and their comparisons.

#include "figures/blocks/CLibS.h"
#include "figures/lines/CRectangle.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    Box Shifted(double dx, double dy) const { return {minX + dx, minY + dy, maxX + dx, maxY + dy}; }
    Box CentredAt(double x, double y) const {
        const double w = (maxX - minX) / 2, h = (maxY - minY) / 2;
        return {x - w, y - h, x + w, y + h};
    }
    double CentreX() const { return (minX + maxX) / 2; }
    double CentreY() const { return (minY + maxY) / 2; }
    double Width() const { return maxX - minX; }
};

inline Box BoxOf(CFigure* figure) {
    const CAABB box = figure->CalcBoundingBox();
    return {box.min.x, box.min.y, box.max.x, box.max.y};
}

inline bool Near(const Box& a, const Box& b, double tolerance) {
    return std::abs(a.minX - b.minX) <= tolerance && std::abs(a.minY - b.minY) <= tolerance &&
           std::abs(a.maxX - b.maxX) <= tolerance && std::abs(a.maxY - b.maxY) <= tolerance;
}

inline std::string Text(const Box& b) {
    return "(" + std::to_string(int(std::lround(b.minX))) + "," + std::to_string(int(std::lround(b.minY))) +
           ")-(" + std::to_string(int(std::lround(b.maxX))) + "," + std::to_string(int(std::lround(b.maxY))) +
           ")";
}

// The nodes a user sees: a block's are its children's.
inline std::vector<CVector> Nodes(CFigure* figure) {
    if (auto* block = dynamic_cast<CLibS*>(figure)) {
        std::vector<CVector> nodes;
        for (int i = 0; i < block->ChildCount(); ++i)
            for (const CVector& p : block->Child(i)->GetVertexPositions())
                nodes.push_back(p);
        return nodes;
    }
    return figure->GetVertexPositions();
}

// Every wanted node has a node within the tolerance, and every node a wanted one.
inline bool SameNodes(const std::vector<CVector>& nodes, const std::vector<CVector>& wanted, double tolerance) {
    const auto covered = [tolerance](const std::vector<CVector>& from, const std::vector<CVector>& by) {
        for (const CVector& p : from) {
            bool found = false;
            for (const CVector& q : by)
                found = found || (std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance);
            if (!found) return false;
        }
        return true;
    };
    return !nodes.empty() && covered(nodes, wanted) && covered(wanted, nodes);
}

inline std::unique_ptr<CFigure> MakeRectangle(CVector a, CVector b) {
    auto rect = std::make_unique<CRectangle>();
    rect->SetCorners(a, b);
    return rect;
}
