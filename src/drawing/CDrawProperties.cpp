// The figure properties the Properties dialog, the side panel and the MCP
// tools read and write, and the small passes the view asks of the drawing.

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/CSubject.h"

FigureNameSet CDraw::GetSelectionProperties() const {
    const CFigure* figure = GetFirstSelected();
    return figure != nullptr ? figure->GetNameRecord() : FigureNameSet();
}

void CDraw::SetSelectionProperties(const std::string& author, const std::string& description,
                                   const std::string& name, double cost) {
    CFigure* figure = GetFirstSelected();
    if (figure == nullptr) return;
    // A fresh record: empty texts are not written, a cost of 0 leaves -1, and
    // the measured length, angle and area go back to -1.
    FigureNameSet record;
    if (!author.empty()) record.author = author;
    if (!description.empty()) record.description = description;
    record.name = name;
    if (cost != 0.0) record.cost = cost;
    figure->SetNameRecord(record);
}

void CDraw::ClearHighlightedFills(CDC* dc) {
    for (CFigure* figure : m_figures)
        if (!figure->GetLayerRef().hidden && figure->IsHighlighted()) figure->ClearFilled(dc);
}

void CDraw::EndTextEntry() {
    // Texts take nothing from the end of their entry but this hook.
    for (CFigure* figure : m_figures)
        if (figure->GetClassNameRef() == "CTextCad" && figure->IsHighlighted()) figure->AfterAssignOutline();
}

void CDraw::ObserveSubject(CSubject* subject) {
    if (subject != nullptr) subject->Attach(this);
}
