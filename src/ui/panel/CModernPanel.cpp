#include "ui/panel/CModernPanel.h"

#include "ui/UiFrame.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

CModernPanel::CModernPanel(QWidget* parent) : CUiBarBase(parent) {}

CModernPanel::~CModernPanel() = default;

QSize CModernPanel::CalcFixedLayout() const { return QSize(Scale(264) + 1, 32767); }

void CModernPanel::Layout() { m_items.clear(); }

void CModernPanel::PaintBackground(QPainter&) {}

bool CModernPanel::OnUpdateCmdUI(const CommandRegistry&) { return false; }

std::string CModernPanel::BuildRepaintKey() const { return {}; }

CDraw* CModernPanel::ActiveDocument() const {
    auto* frame = dynamic_cast<UiFrame*>(window());
    return frame ? frame->ActiveDrawing() : nullptr;
}

CCadView* CModernPanel::ActiveView() const {
    auto* frame = dynamic_cast<UiFrame*>(window());
    return frame ? frame->ActiveView() : nullptr;
}

void CModernPanel::PaintTabs(QPainter&) {}
void CModernPanel::BeginRowEdit(int) {}
void CModernPanel::EndEdit(bool) {}
void CModernPanel::ApplyRowEdit(int, const std::string&) {}
bool CModernPanel::SetConstraintValueFromPanel(CConstraint*, double) { return false; }
int CModernPanel::FindConstraintRow(int) { return -1; }
void CModernPanel::SetHighlightedFigure(CFigure*) {}
void CModernPanel::OnRowValueClick(int) {}
void CModernPanel::OnLButtonDown(CPoint, unsigned) {}
void CModernPanel::OnLButtonUp(CPoint) {}
void CModernPanel::OnMouseMove(CPoint, bool) {}
void CModernPanel::OnMouseLeave() {}
void CModernPanel::OnLButtonDblClk(CPoint) {}
bool CModernPanel::OnMouseWheel(int, CPoint) { return false; }
void CModernPanel::OnEditKillFocus() {}
bool CModernPanel::OnEditorKey(int) { return false; }
int CModernPanel::OnToolHitTest(CPoint, std::string*, CRect*) const { return -1; }
void CModernPanel::SelectTab(int) {}
std::string CModernPanel::GetRowValue(const std::string&) { return "(no row)"; }
bool CModernPanel::FocusRow(const std::string&) { return false; }
bool CModernPanel::SetRowValue(const std::string&, const std::string&) { return false; }
bool CModernPanel::ClickLayerEye(const std::string&) { return false; }
void CModernPanel::Rebuild() { ++m_rebuildCount; }
void CModernPanel::AddRow(const std::string& label, const std::string& value, int kind, int field, COLORREF colour) {
    PanelRow row;
    row.label = label;
    row.value = value;
    row.kind = kind;
    row.field = field;
    row.colour = colour;
    m_rows.push_back(std::move(row));
}
void CModernPanel::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }
void CModernPanel::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }
void CModernPanel::mouseMoveEvent(QMouseEvent* event) { CUiBarBase::mouseMoveEvent(event); }
void CModernPanel::mouseDoubleClickEvent(QMouseEvent* event) { QWidget::mouseDoubleClickEvent(event); }
void CModernPanel::leaveEvent(QEvent* event) { CUiBarBase::leaveEvent(event); }
void CModernPanel::wheelEvent(QWheelEvent* event) { QWidget::wheelEvent(event); }
bool CModernPanel::event(QEvent* event) { return CUiBarBase::event(event); }
bool CModernPanel::eventFilter(QObject* watched, QEvent* event) { return CUiBarBase::eventFilter(watched, event); }
void CModernPanel::EnsureEditor() {}
void CModernPanel::ShowEditor(const CRect&, const std::string&) {}
void CModernPanel::HideEditor() {}
void CModernPanel::RefreshNow() {}
void CModernPanel::RedrawView() const {}
bool CModernPanel::FigureInDrawing(const CFigure*) const { return false; }
bool CModernPanel::ConstraintInDrawing(const CConstraint*) const { return false; }
