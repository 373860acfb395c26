/*
 * Forwards questions from the self-test cases to const getters of the drawing, a text figure and
 * the two bars. Results come back by value, so a case can keep one and compare it with a later
 * reading.
 */
#include "selftest/cases/Accessors.h"

#include "drawing/CDraw.h"
#include "figures/text/CTextCad.h"
#include "ui/CModernCommandBar.h"
#include "ui/CSelectionBar.h"

std::vector<std::string> DrawingLayerNames(const CDraw& drawing) {
    std::vector<std::string> names;
    for (const LayerRecord& layer : drawing.GetLayers())
        names.push_back(layer.name);
    return names;
}

int DrawingUndoCount(const CDraw& drawing) {
    return int(drawing.UndoEntryCount());
}

int TextCharacterCount(const CTextCad& text) {
    return text.LaidOutCharCount();
}

std::vector<std::string> CommandBarLog(const CModernCommandBar& bar) {
    return bar.GetLog();
}

std::string SelectionBarText(const CSelectionBar& bar) {
    return bar.GetText();
}
