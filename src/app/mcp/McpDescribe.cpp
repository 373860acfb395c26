// The assistant's summary of the open drawing, placed ahead of each message.

#include "app/mcp/McpObjectTools.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/format.h"
#include "scripting/JsonValue.h"

#include <algorithm>
#include <map>

// Builds one bracketed line of text from the live drawing: figures counted by type, their common
// extent, the layers and the selection. A missing frame, document, view or drawing ends the work
// early with a fixed text, and so does a drawing without figures. EnsureFigureIds runs ahead of
// the rest because the selection part prints figure ids.
std::string McpDescribeDrawing(McpToolHost* target) {
    auto* frame = dynamic_cast<CMainFrame*>(target);
    CCadDoc* doc = frame ? frame->Document() : nullptr;
    CDraw* drawing = doc ? doc->Drawing() : nullptr;
    if (!frame || !frame->View() || !drawing) return "[Drawing now: no drawing is open]";
    const int count = drawing->GetFigureCount();
    if (count == 0) return "[Drawing now: empty]";
    EnsureFigureIds(*drawing);

    std::map<std::string, int> types; // byte order of the names
    // The bounds start inverted so that the first box replaces all four. They are printed only
    // when extent is set; otherwise the 1e300 placeholders would show.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool extent = false;
    for (int i = 0; i < count; ++i) {
        const CFigure* figure = drawing->GetFigure(i);
        ++types[CStringToUtf8(FigureTypeName(figure))];
        double x0, y0, x1, y1;
        if (FigureOutlineBox(figure, x0, y0, x1, y1)) {
            extent = true;
            minX = std::min(minX, x0);
            minY = std::min(minY, y0);
            maxX = std::max(maxX, x1);
            maxY = std::max(maxY, y1);
        }
    }
    std::vector<std::pair<std::string, int>> ranked(types.begin(), types.end());
    // Largest count first; equal counts keep the map's byte order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    std::string text = Format("[Drawing now: %d object(s) (", count);
    for (std::size_t i = 0; i < ranked.size() && i < 8; ++i)
        text += Format("%s%d %s", i ? ", " : "", ranked[i].second, ranked[i].first.c_str());
    if (ranked.size() > 8) text += ", ...";
    text += ")";
    if (extent)
        text += Format("; everything lies within x %.0f to %.0f, y %.0f to %.0f mm", minX, maxX, minY, maxY);

    text += "; layers: ";
    const std::string current = drawing->GetCurrentLayer();
    const std::vector<LayerRecord>& layers = drawing->GetLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Index 20 is the twenty-first layer, so exactly 20 layers are listed without the dots.
        if (i == 20) {
            text += ", ...";
            break;
        }
        if (i) text += ", ";
        text += CStringToUtf8(layers[i].name);
        if (layers[i].name == current) text += " (current)";
        if (layers[i].hidden) text += " (hidden)";
        if (layers[i].locked) text += " (locked)";
    }

    const int selected = drawing->GetSelectedCount();
    if (selected > 0) {
        text += Format("; %d selected (", selected);
        // The count above is the full one; with 23 selected, 20 ids are followed by the dots.
        for (int i = 0; i < selected && i < 20; ++i)
            text += (i ? ", " : "") + CStringToUtf8(drawing->GetSelected(i)->GetId());
        text += selected > 20 ? ", ...)" : ")";
    } else {
        text += "; nothing selected";
    }
    return text + "]";
}
