/*
 * Wraps a line class in a template that inherits its constructors and re-exports its protected
 * members, so a test builds a probe like the real figure and reads or sets its state directly.
 */
#pragma once
// The line family's protected state made public for the tests.

#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"

// Each name must exist in every base the template is instantiated with, or that probe stops
// compiling.
#define LINE_PROBE_FIELDS                 \
    using T::m_box;                       \
    using T::m_buttonDownFlag;            \
    using T::m_buttonUpFlag;              \
    using T::Rare;                        \
    using T::m_filled;                    \
    using T::m_fillRgb;                   \
    using T::m_fillRule;                  \
    using T::FrameBox;                    \
    using T::m_handleState;               \
    using T::m_inputState;                \
    using T::Input;                       \
    using T::InputOrDefault;              \
    using T::m_layer;                     \
    using T::m_opacity;                   \
    using T::OutlineList;                   \
    using T::m_outline2;                  \
    using T::m_outlineDirty;              \
    using T::m_outlineOn;                 \
    using T::m_embedded;                  \
    using T::m_penStyle;                  \
    using T::m_penWidth;                  \
    using T::m_redrawMark;                \
    using T::m_refPoint;                  \
    using T::m_selected;                  \
    using T::m_strokeBrush;


// A probe is a further subclass, so checks for the exact class fail on it: IsSimpleLine() is true
// for CLine but false for LineProbe.
template <class Base>
struct LineProbeOf : Base {
    using T = Base;
    using Base::Base;
    // Must stay in a public section, since a using-declaration takes the access of the place it
    // stands in.
    LINE_PROBE_FIELDS
};

using LineProbe = LineProbeOf<CLine>;
using RectProbe = LineProbeOf<CRectangle>;
using QLineProbe = LineProbeOf<CQLine>;

#undef LINE_PROBE_FIELDS
