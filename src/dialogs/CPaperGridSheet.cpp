/*
 * Puts the grid settings and the paper settings on two tabs under one OK and Cancel. On OK, done
 * has the grid page read itself and then the paper page, and either can refuse and keep the sheet
 * open.
 */
#include "dialogs/CPaperGridSheet.h"

#include "dialogs/CCPaperSize.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr char kHorizontal[] = "Horizontal spacing:";
constexpr char kVertical[] = "Vertical spacing:";
} // namespace

CGridPag::CGridPag() {
    setObjectName(QString::number(kDialogGridPage));
    auto* form = new QFormLayout(this);
    m_show = new QCheckBox("Show Grid");
    m_show->setObjectName(QString::number(kGridShow));
    form->addRow(m_show);
    m_horizontalEdit = AddNumberField(form, kGridHorizontal, kHorizontal, "0");
    m_verticalEdit = AddNumberField(form, kGridVertical, kVertical, "0");
}

void CGridPag::SetGrid(bool shown, int horizontal, int vertical) {
    m_shown = shown;
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_show->setChecked(shown);
    m_horizontalEdit->setText(QString::number(horizontal));
    m_verticalEdit->setText(QString::number(vertical));
}

bool CGridPag::Read() {
    // Both spacings are read before a member is written, so a bad vertical spacing leaves the old
    // horizontal one in place. The lower bound of 1 refuses the "0" the edits start with.
    const std::optional<int> horizontal = ReadWholeField(m_horizontalEdit, kHorizontal, 1, 2147483647);
    if (!horizontal) return false;
    const std::optional<int> vertical = ReadWholeField(m_verticalEdit, kVertical, 1, 10000000);
    if (!vertical) return false;
    m_shown = m_show->isChecked();
    m_horizontal = *horizontal;
    m_vertical = *vertical;
    return true;
}

CPaperGridSheet::CPaperGridSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogPaperAndGrid));
    setWindowTitle("OrvoCAD");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget;
    m_grid = new CGridPag;
    m_paper = new CPaperPag;
    tabs->addTab(m_grid, "Grid");
    tabs->addTab(m_paper, "Paper");
    layout->addWidget(tabs);
    layout->addWidget(OkCancelButtons(this));
}

int CPaperGridSheet::exec() {
    // Runs before each modal showing; showing the sheet by show() or open() would skip it.
    m_paper->Open();
    return QDialog::exec();
}

void CPaperGridSheet::done(int result) {
    if (result == QDialog::Accepted) {
        if (!m_grid->Read()) return;
        // The scale is read, and can refuse, only when the paper page is not set to fit the
        // screen.
        if (!m_paper->FitToScreen() && !m_paper->ReadScale()) return;
    }
    QDialog::done(result);
}
