#include "dialogs/CSnapDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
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
struct GridEdit {
    int id;
    const char* label;
    float SnapSettings::*field;
};
constexpr GridEdit kGridEdits[8] = {
    {1005, "Angle:", &SnapSettings::snapAngle},
    {1010, "Grid X Spacing:", &SnapSettings::gridSpacingX},
    {1011, "Grid Y Spacing:", &SnapSettings::gridSpacingY},
    {1009, "Polar distance:", &SnapSettings::polarDistance},
    {1007, "X Base:", &SnapSettings::baseX},
    {1008, "Y Base:", &SnapSettings::baseY},
    {1121, "Snap X spacing:", &SnapSettings::snapSpacingX},
    {1122, "Snap Y spacing:", &SnapSettings::snapSpacingY},
};

struct ObjectSwitch {
    int id;
    const char* label;
    const char* property;
    std::int32_t SnapSettings::*field;
};
constexpr ObjectSwitch kSwitches[12] = {
    {1026, "Aparent Intersection", "appint", &SnapSettings::apparentIntersection},
    {1020, "Center", "center", &SnapSettings::snapCenter},
    {1112, "EndPoint", "endpoint", &SnapSettings::snapEndPoint},
    {1021, "Extension", "exten", &SnapSettings::snapExtension},
    {1019, "Intersection", "inter", &SnapSettings::snapIntersection},
    {1113, "MidPoint", "midpoint", &SnapSettings::snapMidPoint},
    {1024, "Nearest", "nearest", &SnapSettings::snapNearest},
    {1023, "Parallel", "para", &SnapSettings::snapParallel},
    {1022, "Perpendicular", "perp", &SnapSettings::snapPerpendicular},
    {1109, "Object Snap On", "snapon", &SnapSettings::objectSnapOn},
    {1025, "Tangent", "tangent", &SnapSettings::snapTangent},
    {1110, "Object Snap Tracking On", "trackingon", &SnapSettings::objectSnapTrackingOn},
};
} // namespace

CSnapGridDlg::CSnapGridDlg() {
    setObjectName("4015");
    auto* layout = new QVBoxLayout(this);
    m_gridOn = Named(new QCheckBox("Grid On"), 1018);
    m_snapOn = Named(new QCheckBox("Snap On"), 1109);
    layout->addWidget(m_gridOn);
    layout->addWidget(m_snapOn);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (int i = 0; i < 8; ++i)
        m_edits[i] = AddNumberField(form, kGridEdits[i].id, kGridEdits[i].label, "0");
    for (const auto& [id, text] : {std::pair{1123, "Grid Snap"}, {1124, "Rectangular Snap"},
                                   {1125, "Isometric Snap"}, {1126, "Polar Snap"}})
        layout->addWidget(Named(new QRadioButton(text), id));
}

void CSnapGridDlg::Load(const SnapSettings& settings) {
    m_gridOn->setChecked(settings.gridOn != 0);
    m_snapOn->setChecked(settings.snapOn != 0);
    for (int i = 0; i < 8; ++i)
        m_edits[i]->setText(QString::fromStdString(Format("%g", double(settings.*kGridEdits[i].field))));
}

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
    setObjectName("4013");
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 12; ++i) {
        m_switches[i] = Named(new QCheckBox(kSwitches[i].label), kSwitches[i].id);
        layout->addWidget(m_switches[i], i / 2, i % 2);
    }
    auto* all = Named(new QPushButton("Select All"), 1114);
    auto* none = Named(new QPushButton("Cancel All"), 1115);
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    layout->addWidget(all, 6, 0);
    layout->addWidget(none, 6, 1);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
}

void CSnapObjectDlg::SetAll(bool on) {
    for (QCheckBox* box : m_switches)
        box->setChecked(on);
}

void CSnapObjectDlg::Load(const SnapSettings& settings) {
    for (int i = 0; i < 12; ++i)
        m_switches[i]->setChecked(settings.*kSwitches[i].field != 0);
}

void CSnapObjectDlg::Store(SnapSettings& settings) const {
    for (int i = 0; i < 12; ++i)
        settings.*kSwitches[i].field = m_switches[i]->isChecked() ? 1 : 0;
}

void CSnapObjectDlg::GetProperties(std::vector<CProperty*>& list) {
    for (int i = 0; i < 12; ++i)
        list.push_back(new CIntP(kSwitches[i].property, m_switches[i]->isChecked() ? 1 : 0));
}

CPolarTrackDlg::CPolarTrackDlg() {
    setObjectName("4014");
    auto* layout = new QVBoxLayout(this);
    m_trackingOn = Named(new QCheckBox("Polar Tracking On"), 1116);
    m_additionalAngle = Named(new QCheckBox("Additional Angle"), 1117);
    layout->addWidget(m_trackingOn);
    layout->addWidget(Named(new QListWidget, 1110));
    layout->addWidget(m_additionalAngle);
    layout->addWidget(Named(new QListWidget, 1111));
    layout->addWidget(Named(new QPushButton("New"), 1107));
    layout->addWidget(Named(new QPushButton("Delete"), 1108));
    for (int id : {1118, 1119, 1120, 1005})
        layout->addWidget(Named(new QRadioButton, id));
}

CSnapDlg::CSnapDlg(const SnapSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
    setObjectName("40322");
    setWindowTitle("Snap and grid settings");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget;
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
        SnapSettings read = m_settings;
        m_object->Store(read);
        if (!m_grid->Store(read)) return;
        m_settings = read;
    }
    QDialog::done(result);
}
