#include "dialogs/CDlgCap.h"

#include "dialogs/DialogButtons.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgCap::CDlgCap(QWidget* parent) : QDialog(parent) {
    setObjectName("254");
    setWindowTitle("Cap");
    auto* position = new QGroupBox("Position");
    m_top = new QCheckBox("Top");
    m_top->setObjectName("1097");
    m_bottom = new QCheckBox("Bottom");
    m_bottom->setObjectName("1096");
    auto* positions = new QVBoxLayout(position);
    positions->addWidget(m_top);
    positions->addWidget(m_bottom);

    auto* method = new QGroupBox("Method");
    m_grid = new QRadioButton("Grid");
    m_grid->setObjectName("1098");
    m_polygon = new QRadioButton("Polygon");
    m_polygon->setObjectName("1099");
    // Neither is marked at first: the method is the grid until one is clicked.
    auto* methods = new QVBoxLayout(method);
    methods->addWidget(m_grid);
    methods->addWidget(m_polygon);
    connect(m_grid, &QRadioButton::clicked, this, [this] { m_method = 1; });
    connect(m_polygon, &QRadioButton::clicked, this, [this] { m_method = 0; });

    auto* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(method);
    layout->addWidget(buttons);
}

bool CDlgCap::Top() const { return m_top->isChecked(); }
bool CDlgCap::Bottom() const { return m_bottom->isChecked(); }
