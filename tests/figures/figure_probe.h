#pragma once
// Test access to a figure's fields: FigureProbe is a plain figure whose
// protected fields are public. For any other figure, `figure.*(&FigureProbe::m_x)` reads
// the same field (a member pointer of the base class).

#include <string>

#include "figures/base/CFigure.h"
#include "mesh/mesh_builders.h"

struct FigureProbe : CFigure {
    using CFigure::Rare;
    using CFigure::m_box;
    using CFigure::m_buildPending;
    using CFigure::m_className;
    using CFigure::m_cmykFlags;
    using CFigure::m_embedded;
    using CFigure::m_fadeKind;
    using CFigure::m_fillKeyColor;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillParam;
    using CFigure::m_fillRgb;
    using CFigure::m_fillRule;
    using CFigure::m_filled;
    using CFigure::FrameBox;
    using CFigure::FramePoints;
    using CFigure::FramePointsCopy;
    using CFigure::Grips;
    using CFigure::m_groupSelected;
    using CFigure::m_hidden;
    using CFigure::m_id;
    using CFigure::m_inputState;
    using CFigure::m_layer;
    using CFigure::Names;
    using CFigure::NameRecord;
    using CFigure::m_notifyOnMove;
    using CFigure::m_opacity;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::m_picked;
    using CFigure::m_pivotShown;
    using CFigure::m_recordWord;
    using CFigure::m_redrawMark;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
    using CFigure::m_selectState;
    using CFigure::m_selected;
    using CFigure::m_strokeBrush;
    using CFigure::m_strokeRgb;
    using CFigure::m_zeroVector;

    // The cold state of any figure (without making it, for a const figure).
    static const RareMembers& RareOf(const CFigure& figure) { return (figure.*(&FigureProbe::RareOrDefault))(); }
    static RareMembers& RareOf(CFigure& figure) {
        return (figure.*static_cast<RareMembers& (CFigure::*)()>(&FigureProbe::Rare))();
    }
};

// A figure whose mesh is a polyline through the points (curve parameters 0, 1, ...).
inline void GiveChain(FigureProbe& figure, std::initializer_list<std::pair<double, double>> points,
                      bool closed = false) {
    AddChain(figure.GetMesh(), points, closed);
}


// Linked to the figure it listens to (AttachTo); counts the moves it is told of.
struct MoveListener : CFigure {
    int moves = 0;
    void Update(const std::string& name, void* data) override {
        if (name == "move") ++moves;
        CFigure::Update(name, data);
    }
};

// The plain figure of the record, node and copy tests.
struct ProbeFigure : CFigure {
    using CFigure::m_box;
    using CFigure::m_embedded;
    using CFigure::m_fadeKind;
    using CFigure::m_fillRule;
    using CFigure::FrameBox;
    using CFigure::FramePoints;
    using CFigure::FramePointsCopy;
    using CFigure::Grips;
    using CFigure::m_groupSelected;
    using CFigure::m_opacity;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::m_pivotShown;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
    using CFigure::m_selectState;
};
