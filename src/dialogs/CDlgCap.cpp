/*
 * Puts two check boxes and two radio buttons into group boxes above the OK and Cancel buttons. The
 * check boxes are read directly when asked, while the method lives in its own number that the
 * radio buttons' clicks write.
 */
#include "dialogs/CDlgCap.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgCap::CDlgCap(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogCap));
    setWindowTitle("Cap");
    auto* position = new QGroupBox("Position");
    m_top = new QCheckBox("Top");
    m_top->setObjectName(QString::number(kCapTop));
    m_bottom = new QCheckBox("Bottom");
    m_bottom->setObjectName(QString::number(kCapBottom));
    auto* positions = new QVBoxLayout(position);
    positions->addWidget(m_top);
    positions->addWidget(m_bottom);

    auto* method = new QGroupBox("Method");
    m_grid = new QRadioButton("Grid");
    m_grid->setObjectName(QString::number(kCapGrid));
    m_polygon = new QRadioButton("Polygon");
    m_polygon->setObjectName(QString::number(kCapPolygon));
    // Neither is marked at first: the method is the grid until one is clicked.
    auto* methods = new QVBoxLayout(method);
    // Joining the layout makes both radio buttons children of the Method box, and Qt unmarks one
    // when its sibling is marked.
    methods->addWidget(m_grid);
    methods->addWidget(m_polygon);
    // The clicked signal comes from a click, not from setChecked, so marking a button in code
    // would leave m_method as it was.
    connect(m_grid, &QRadioButton::clicked, this, [this] { m_method = 1; });
    connect(m_polygon, &QRadioButton::clicked, this, [this] { m_method = 0; });

    auto* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(method);
    layout->addWidget(buttons);
}

bool CDlgCap::Top() const {
    return m_top->isChecked();
}
bool CDlgCap::Bottom() const {
    return m_bottom->isChecked();
}
