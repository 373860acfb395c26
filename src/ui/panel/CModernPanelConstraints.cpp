// The side panel's constraint commands: the "+ Add constraint" menu and the
// guided pick of a second object it starts, a constraint row's delete and
// value boxes, and the accessors the self-tests count, delete, read and set
// constraint rows with.
//
// A menu runs its own event loop, during which the drawing may change (an
// agent's tool call): what a row pointed at is looked up again in the
// drawing after the menu returns.

#include "ui/panel/CModernPanel.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/panel/PanelTexts.h"
#include "view/CCadView.h"

#include <QLineEdit>
#include <cmath>
#include <vector>

namespace {

// How the prompt of a guided pick asks for the clicks.
enum class PromptForm { Edges, Ends, Level };

struct AddConstraintEntry {
    const char* text; // null: a separator
    unsigned command;
    PromptForm form;
};

// The "+ Add constraint" menu, in order: the commands of the view's
// constraint tools.
constexpr AddConstraintEntry kAddConstraintMenu[] = {
    {"Distance...", kIdModifyDistanceConstraint, PromptForm::Ends},
    {"Parallel", kIdConstraintParallel, PromptForm::Edges},
    {"Perpendicular", kIdConstraintPerpendicular, PromptForm::Edges},
    {"Colinear", kIdConstraintColinear, PromptForm::Edges},
    {"Equal length", kIdConstraintEqual, PromptForm::Edges},
    {"Point (coincident)", kIdModifyPointConstraint, PromptForm::Ends},
    {"Vector (same direction)", kIdConstraintVector, PromptForm::Edges},
    {nullptr, 0, PromptForm::Edges},
    {"Horizontal", kIdConstraintHorizontal, PromptForm::Level},
    {"Vertical", kIdConstraintVertical, PromptForm::Level},
};

// Any command the menu does not offer asks for edges.
PromptForm PromptFormOf(unsigned command) {
    for (const AddConstraintEntry& entry : kAddConstraintMenu)
        if (entry.text && entry.command == command)
            return entry.form;
    return PromptForm::Edges;
}

std::string GuidedPickPrompt(unsigned command, const std::string& name) {
    switch (PromptFormOf(command)) {
    case PromptForm::Level: return "Click the edge of " + name + " to keep level (Esc cancels)";
    case PromptForm::Ends: return "Click an end of " + name + ", then an end of the other object (Esc cancels)";
    case PromptForm::Edges: break;
    }
    return "Click an edge of " + name + ", then an edge of the other object (Esc cancels)";
}

using MenuItem = CModernPanel::PanelMenuItem;

// Angle menu ids.
constexpr int kParallelChoice = 1, kPerpendicularChoice = 2, kAnotherAngleChoice = 3;

} // namespace

// ---- Guided pick ------------------------------------------------------------------------

bool CModernPanel::StartConstraintFromPanel(unsigned command) {
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view || drawing->GetSelectedCount() != 1)
        return false;
    CFigure* figure = drawing->GetFirstSelected();
    if (!figure)
        return false;
    const std::string prompt = GuidedPickPrompt(command, FigureLabel(drawing, figure, nullptr));
    drawing->ClearSelectAll();
    // A command no handler takes starts no tool: there is no pick to wait for.
    if (!Commands().Run(command))
        return false;
    m_prompt = prompt;
    drawing->m_selectAll = true;
    view->setFocus(Qt::OtherFocusReason);
    m_repaintKey.clear();
    Rebuild();
    Layout();
    update();
    return true;
}

void CModernPanel::OpenAddConstraintMenu(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const PanelRow& r = m_rows[std::size_t(row)];
    std::vector<MenuItem> items;
    for (const AddConstraintEntry& entry : kAddConstraintMenu)
        items.push_back(entry.text ? MenuItem{int(entry.command), entry.text} : MenuItem{});
    const int chosen = RunPanelMenu(items, CPoint{r.rect.left, r.rect.bottom});
    if (chosen != 0)
        StartConstraintFromPanel(unsigned(chosen));
}

// ---- A constraint row's boxes ----------------------------------------------------------

bool CModernPanel::ConstraintRowPress(int row, CPoint point) {
    const PanelRow& r = m_rows[std::size_t(row)];
    if (r.kind == PanelRowKind::Action) {
        if (r.field != 0 || !RectContains(r.rect, point.x, point.y))
            return false;
        OpenAddConstraintMenu(row);
        return true;
    }
    if (r.kind != PanelRowKind::Constraint)
        return false;
    if (RectContains(r.deleteRect, point.x, point.y)) {
        DeleteConstraintRow(row);
        return true;
    }
    if (RectContains(r.valueRect, point.x, point.y)) {
        OpenConstraintValueMenu(row);
        return true;
    }
    return false;
}

bool CModernPanel::DeleteConstraintRow(int row) {
    CDraw* drawing = ActiveDocument();
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].kind != PanelRowKind::Constraint || !drawing)
        return false;
    CConstraint* constraint = m_rows[std::size_t(row)].constraint;
    // RemoveConstraint itself only compares the pointer with each list's.
    const bool removed = ConstraintInDrawing(constraint) && drawing->RemoveConstraint(constraint, true);
    m_repaintKey.clear();
    if (ActiveView())
        RedrawView();
    return removed;
}

int CModernPanel::RowOfConstraint(const CConstraint* constraint, int serial) const {
    if (!ConstraintInDrawing(constraint) || constraint->GetSerial() != serial)
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == PanelRowKind::Constraint && m_rows[i].constraint == constraint)
            return int(i);
    return -1;
}

void CModernPanel::BeginConstraintValueEdit(int row) {
    CConstraint* constraint = m_rows[std::size_t(row)].constraint;
    m_editingValue = true;
    BeginRowEdit(row);
    m_edit->setText(UiQt(FormatPanelNumber(constraint->GetValue())));
    m_edit->selectAll();
}

void CModernPanel::OpenConstraintValueMenu(int row) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].kind != PanelRowKind::Constraint)
        return;
    CConstraint* constraint = m_rows[std::size_t(row)].constraint;
    if (!ConstraintInDrawing(constraint) || !constraint->HasValue())
        return;
    if (!constraint->IsAngle()) {
        BeginConstraintValueEdit(row);
        return;
    }
    const double angle = constraint->GetValue();
    const bool parallel = std::fabs(angle) < 0.001;
    const bool perpendicular = std::fabs(angle - 90.0) < 0.001;
    const std::vector<MenuItem> items = {
        MenuItem{kParallelChoice, "Parallel", parallel},
        MenuItem{kPerpendicularChoice, "Perpendicular", perpendicular},
        MenuItem{kAnotherAngleChoice, "Another angle...", !parallel && !perpendicular},
    };
    const int serial = constraint->GetSerial();
    const CRect& box = m_rows[std::size_t(row)].valueRect;
    const int chosen = RunPanelMenu(items, CPoint{box.left, box.bottom});
    if (chosen == 0)
        return;
    // The rows may have been rebuilt, and the constraint gone, meanwhile.
    const int now = RowOfConstraint(constraint, serial);
    if (now < 0)
        return;
    if (chosen == kAnotherAngleChoice)
        BeginConstraintValueEdit(now);
    else
        SetConstraintValueFromPanel(constraint, chosen == kParallelChoice ? 0.0 : 90.0);
}

// ---- The self-tests' accessors ---------------------------------------------------------

int CModernPanel::CountConstraintRows() {
    RefreshNow();
    int count = 0;
    for (const PanelRow& row : m_rows)
        if (row.kind == PanelRowKind::Constraint)
            ++count;
    return count;
}

bool CModernPanel::DeleteNthConstraint(int n) { return DeleteConstraintRow(FindConstraintRow(n)); }

std::string CModernPanel::RowText(int n) {
    const int row = FindConstraintRow(n);
    return row < 0 ? std::string("(no row)") : m_rows[std::size_t(row)].valueText;
}

bool CModernPanel::TypeConstraintValue(int n, const std::string& text) {
    const int row = FindConstraintRow(n);
    if (row < 0 || RectEmpty(m_rows[std::size_t(row)].valueRect) ||
        !ConstraintInDrawing(m_rows[std::size_t(row)].constraint))
        return false;
    m_editingValue = true;
    BeginRowEdit(row);
    m_edit->setText(UiQt(text));
    EndEdit(true);
    return true;
}

bool CModernPanel::ChooseConstraintAngle(int n, int choice) {
    const int row = FindConstraintRow(n);
    if (row < 0)
        return false;
    CConstraint* constraint = m_rows[std::size_t(row)].constraint;
    if (!ConstraintInDrawing(constraint) || constraint->GetKind() != kAngle)
        return false;
    return SetConstraintValueFromPanel(constraint, choice == 1 ? 0.0 : 90.0);
}
