/*
 * Shows snap settings on tabbed pages and gathers them again on OK. Two constant tables tie each
 * edit or check box to its label, its control id and the SnapSettings member it stands for, and
 * the loops that build, load and store the pages all walk those tables by index. The dialog loads
 * both the object and the grid page when it is built; on OK it stores them into a copy, which
 * replaces its own settings only if every grid number parses.
 */
#include "dialogs/CSnapDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One numeric edit of the grid page. The pointer to member lets Load and Store reach the right
// setting without a line for each.
struct GridEdit {
    ControlId id;
    const char* label;
    float SnapSettings::*field;
};
// The position in this table is also the index into m_edits, so an entry added or removed means
// changing the array size and the loops that count to 8.
constexpr GridEdit kGridEdits[8] = {
    {kSnapAngle, "Angle:", &SnapSettings::snapAngle},
    {kSnapGridSpacingX, "Grid X Spacing:", &SnapSettings::gridSpacingX},
    {kSnapGridSpacingY, "Grid Y Spacing:", &SnapSettings::gridSpacingY},
    {kSnapPolarDistance, "Polar distance:", &SnapSettings::polarDistance},
    {kSnapBaseX, "X Base:", &SnapSettings::baseX},
    {kSnapBaseY, "Y Base:", &SnapSettings::baseY},
    {kSnapSpacingX, "Snap X spacing:", &SnapSettings::snapSpacingX},
    {kSnapSpacingY, "Snap Y spacing:", &SnapSettings::snapSpacingY},
};

// One check box of the object page; property is the name it carries in GetProperties, separate
// from the label on screen.
struct ObjectSwitch {
    ControlId id;
    const char* label;
    const char* property;
    std::int32_t SnapSettings::*field;
};
// The order fixes three things at once: the place of each box in the grid, the order in which
// GetProperties lists them and the index into m_switches.
constexpr ObjectSwitch kSwitches[12] = {
    {kObjectSnapApparentIntersection, "Aparent Intersection", "appint", &SnapSettings::apparentIntersection},
    {kObjectSnapCenter, "Center", "center", &SnapSettings::snapCenter},
    {kObjectSnapEndPoint, "EndPoint", "endpoint", &SnapSettings::snapEndPoint},
    {kObjectSnapExtension, "Extension", "exten", &SnapSettings::snapExtension},
    {kObjectSnapIntersection, "Intersection", "inter", &SnapSettings::snapIntersection},
    {kObjectSnapMidPoint, "MidPoint", "midpoint", &SnapSettings::snapMidPoint},
    {kObjectSnapNearest, "Nearest", "nearest", &SnapSettings::snapNearest},
    {kObjectSnapParallel, "Parallel", "para", &SnapSettings::snapParallel},
    {kObjectSnapPerpendicular, "Perpendicular", "perp", &SnapSettings::snapPerpendicular},
    {kObjectSnapOn, "Object Snap On", "snapon", &SnapSettings::objectSnapOn},
    {kObjectSnapTangent, "Tangent", "tangent", &SnapSettings::snapTangent},
    {kObjectSnapTrackingOn, "Object Snap Tracking On", "trackingon", &SnapSettings::objectSnapTrackingOn},
};
} // namespace

CSnapGridDlg::CSnapGridDlg() {
    setObjectName(QString::number(kDialogSnapAndGrid));
    auto* layout = new QVBoxLayout(this);
    m_gridOn = Named(new QCheckBox("Grid On"), kSnapGridOn);
    m_snapOn = Named(new QCheckBox("Snap On"), kSnapOn);
    layout->addWidget(m_gridOn);
    layout->addWidget(m_snapOn);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (int i = 0; i < 8; ++i)
        m_edits[i] = AddNumberField(form, kGridEdits[i].id, kGridEdits[i].label, "0");
    // The first entry spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it convert to that type. The buttons share one parent, so checking one clears
    // the others.
    for (const auto& [id, text] : {std::pair{kSnapGridSnap, "Grid Snap"},
                                   {kSnapRectangular, "Rectangular Snap"},
                                   {kSnapIsometric, "Isometric Snap"},
                                   {kSnapPolar, "Polar Snap"}})
        layout->addWidget(Named(new QRadioButton(text), id));
}

void CSnapGridDlg::Load(const SnapSettings& settings) {
    m_gridOn->setChecked(settings.gridOn != 0);
    m_snapOn->setChecked(settings.snapOn != 0);
    // %g prints at most six significant digits, which hides the noise of widening a float: 0.1f is
    // about 0.100000001 as a double but shows as 0.1.
    for (int i = 0; i < 8; ++i)
        m_edits[i]->setText(QString::fromStdString(Format("%g", double(settings.*kGridEdits[i].field))));
}

// Works in two passes: all eight edits are parsed into a local array before anything is written,
// so a false result leaves settings exactly as they came in.
bool CSnapGridDlg::Store(SnapSettings& settings) {
    float values[8];
    for (int i = 0; i < 8; ++i) {
        const std::optional<float> value = ReadFloatField(m_edits[i], kGridEdits[i].label);
        if (!value) return false;
        values[i] = *value;
    }
    settings.gridOn = m_gridOn->isChecked() ? 1 : 0;
    settings.snapOn = m_snapOn->isChecked() ? 1 : 0;
    for (int i = 0; i < 8; ++i)
        settings.*kGridEdits[i].field = values[i];
    return true;
}

CSnapObjectDlg::CSnapObjectDlg() {
    setObjectName(QString::number(kDialogObjectSnap));
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 12; ++i) {
        m_switches[i] = Named(new QCheckBox(kSwitches[i].label), kSwitches[i].id);
        // Two boxes to a row, filled from left to right: index 5 lands in row 2, column 1. Twelve
        // boxes take rows 0 to 5, which is why the two buttons below go in row 6.
        layout->addWidget(m_switches[i], i / 2, i % 2);
    }
    auto* all = Named(new QPushButton("Select All"), kObjectSnapSelectAll);
    auto* none = Named(new QPushButton("Cancel All"), kObjectSnapCancelAll);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Return could then
    // press one of these instead of OK.
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    layout->addWidget(all, 6, 0);
    layout->addWidget(none, 6, 1);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
}

// Covers the whole table, so the switches for object snap and for tracking change along with the
// kinds of point.
void CSnapObjectDlg::SetAll(bool on) {
    for (QCheckBox* box : m_switches)
        box->setChecked(on);
}

// Any nonzero value counts as on; Store writes back only 0 or 1, so a 5 loaded here returns as 1.
void CSnapObjectDlg::Load(const SnapSettings& settings) {
    for (int i = 0; i < 12; ++i)
        m_switches[i]->setChecked(settings.*kSwitches[i].field != 0);
}

void CSnapObjectDlg::Store(SnapSettings& settings) const {
    for (int i = 0; i < 12; ++i)
        settings.*kSwitches[i].field = m_switches[i]->isChecked() ? 1 : 0;
}

// Takes the values from the check boxes, not from stored settings, so the list shows the page as
// it stands even before OK. Entries are appended; what the list already holds stays.
void CSnapObjectDlg::GetProperties(std::vector<CProperty*>& list) {
    for (int i = 0; i < 12; ++i)
        list.push_back(new CIntP(kSwitches[i].property, m_switches[i]->isChecked() ? 1 : 0));
}

CPolarTrackDlg::CPolarTrackDlg() {
    setObjectName(QString::number(kDialogPolarTracking));
    auto* layout = new QVBoxLayout(this);
    m_trackingOn = Named(new QCheckBox("Polar Tracking On"), kPolarTrackingOn);
    m_additionalAngle = Named(new QCheckBox("Additional Angle"), kPolarAdditionalAngle);
    layout->addWidget(m_trackingOn);
    layout->addWidget(Named(new QListWidget, kPolarAngles));
    layout->addWidget(m_additionalAngle);
    layout->addWidget(Named(new QListWidget, kPolarAdditionalAngles));
    layout->addWidget(Named(new QPushButton("New"), kPolarNew));
    layout->addWidget(Named(new QPushButton("Delete"), kPolarDelete));
    for (ControlId id : {kPolarOption1, kPolarOption2, kPolarOption3, kPolarOption4})
        layout->addWidget(Named(new QRadioButton, id));
}

CSnapDlg::CSnapDlg(const SnapSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
    setObjectName(QString::number(kDialogSnapSettings));
    setWindowTitle("Snap and grid settings");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget;
    // The pages are made without a parent; addTab hands them to the tab widget, which frees them
    // along with the dialog.
    m_grid = new CSnapGridDlg;
    m_object = new CSnapObjectDlg;
    m_polar = new CPolarTrackDlg;
    tabs->addTab(m_grid, "Snap And Grid");
    tabs->addTab(m_object, "Object Snap");
    tabs->addTab(m_polar, "Polar Tracking");
    layout->addWidget(tabs);
    layout->addWidget(OkCancelButtons(this));
    m_object->Load(settings);
    m_grid->Load(settings);
}

void CSnapDlg::done(int result) {
    if (result == QDialog::Accepted) {
        // Starting from the current settings keeps the value of any member that no page writes.
        SnapSettings read = m_settings;
        m_object->Store(read);
        // A refused number returns before the assignment below, so the switches already stored in
        // the copy are dropped with it and the dialog stays open.
        if (!m_grid->Store(read)) return;
        m_settings = read;
    }
    QDialog::done(result);
}
