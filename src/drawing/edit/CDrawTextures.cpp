// Textures of the selection (a click on a texture chip) and the refresh of
// textured fills (the colour and pattern bars' refresh buttons).
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"

#include <algorithm>

bool CDraw::SetSelectionTexture(const std::string& name, CDC* dc, bool tile) {
    std::vector<CFigure*> figures = ListedFigures(m_selection);
    figures.erase(std::remove_if(figures.begin(), figures.end(),
                                 [](const CFigure* f) { return f->GetClassNameRef() == "CTextCad"; }),
                  figures.end());
    if (figures.empty()) return false;
    BeginSelectionEdit(figures);
    for (CFigure* figure : figures) {
        figure->SetFillImageFile(name, dc);
        if (tile) figure->SetFillMapping(true);
    }
    EndSelectionEdit();
    return true;
}

void CDraw::RefreshFills(CDC* dc) {
    for (CFigure* figure : m_figures) {
        const int kind = figure->GetFillKindIndex();
        // Menu indices 0, 1 and 3 are the kinds Normal, Replace and Multiply.
        if ((kind == 0 || kind == 1 || kind == 3) && figure->HasTexture()) figure->ReloadFillImage(dc);
    }
    m_dirty = true;
}
