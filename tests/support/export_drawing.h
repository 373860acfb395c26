#pragma once
// Drawings for the export tests: layer records and figures on a named layer.

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"

#include <string>

inline LayerRecord NamedLayer(const std::string& name, bool hidden) {
    LayerRecord layer;
    layer.name = name;
    layer.active = true;
    layer.hidden = hidden;
    return layer;
}

// Adds the figure (which takes the current layer), then moves it to the
// named layer, listed in the drawing or not. Returns the figure.
inline CFigure* AddOnLayer(CDraw& drawing, CFigure* figure, const std::string& layer) {
    drawing.AddFigure(figure);
    figure->SetLayer(NamedLayer(layer, false));
    return figure;
}
