// The text commands on the selection: paragraph alignment and the setting
// that makes the characters scale with their frame.

#include "drawing/CDraw.h"
#include "figures/text/CTextCad.h"

namespace {

CTextCad* AsText(CFigure* figure) {
    return figure != nullptr && figure->GetClassNameRef() == "CTextCad" ? static_cast<CTextCad*>(figure) : nullptr;
}

} // namespace

bool CDraw::SetTextAlignment(std::string name) {
    bool any = false;
    // A copy: a text taking the editor may tell observers.
    const std::vector<CFigure*> selection = m_selection;
    for (CFigure* figure : selection)
        if (CTextCad* text = AsText(figure)) {
            text->SetAlignmentByName(name);
            any = true;
        }
    return any;
}

bool CDraw::ToggleTextScaleWithBox(bool apply, bool* state) {
    CTextCad* first = nullptr;
    for (CFigure* figure : m_selection)
        if ((first = AsText(figure)) != nullptr) break;
    if (first == nullptr) return false;
    const bool was = first->GetScaleWithBox();
    if (state != nullptr) *state = was;
    if (apply) {
        const std::vector<CFigure*> selection = m_selection;
        for (CFigure* figure : selection)
            if (CTextCad* text = AsText(figure)) text->SetScaleWithBox(!was);
    }
    return true;
}
