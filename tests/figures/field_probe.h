/*
 * Widens the access to protected CFigure members through using-declarations and adds no state or
 * behaviour of its own.
 */
#pragma once
// A plain figure whose protected fields the record, node, geometry and copy
// tests set and read.

#include "figures/base/CFigure.h"

// The names still denote CFigure's own members, so a pointer such as &FieldProbe::m_box has the
// type of a CFigure member and can be applied to another kind of figure.
struct FieldProbe : CFigure {
    using CFigure::Rare;
    using CFigure::m_box;
    using CFigure::m_embedded;
    using CFigure::m_fadeKind;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillParam;
    using CFigure::m_fillRgb;
    using CFigure::m_filled;
    using CFigure::FramePoints;
    using CFigure::m_groupSelected;
    using CFigure::m_layer;
    using CFigure::Names;
    using CFigure::NameRecord;
    using CFigure::m_opacity;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::m_recordWord;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
    using CFigure::m_savedFlag;
    using CFigure::m_selectState;
    using CFigure::m_selected;
    using CFigure::m_strokeBrush;
    using CFigure::m_suppressHighlight;
};
