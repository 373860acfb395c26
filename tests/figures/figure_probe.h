#pragma once
// A plain figure whose protected state the figure tests read and set, and a
// linked figure that counts the "move" events it hears.

#include <string>

#include "figures/CFigure.h"

struct ProbeFigure : CFigure {
    using CFigure::m_box;
    using CFigure::m_dimFlagA;
    using CFigure::m_dimFlagB;
    using CFigure::m_embedded;
    using CFigure::m_fadeEnd;
    using CFigure::m_fadeGuide;
    using CFigure::m_fadeKind;
    using CFigure::m_fadeOpacity;
    using CFigure::m_fadeStart;
    using CFigure::m_fillRule;
    using CFigure::m_frameBox;
    using CFigure::m_frameHandles;
    using CFigure::m_framePoints;
    using CFigure::m_framePointsCopy;
    using CFigure::m_grips;
    using CFigure::m_groupSelected;
    using CFigure::m_mesh;
    using CFigure::m_opacity;
    using CFigure::m_outline;
    using CFigure::m_outline2;
    using CFigure::m_params;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::m_pivotShown;
    using CFigure::m_prevOutline;
    using CFigure::m_prevOutline2;
    using CFigure::m_prevRefPoint;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
    using CFigure::m_selectState;
    using CFigure::m_spanA;
    using CFigure::m_spanB;
};

// Linked to the figure it listens to (AttachTo); counts the moves it is told of.
struct MoveListener : CFigure {
    int moves = 0;
    void Update(const std::string& name, void* data) override {
        if (name == "move") ++moves;
        CFigure::Update(name, data);
    }
};
