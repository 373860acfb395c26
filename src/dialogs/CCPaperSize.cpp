/*
 * Runs the paper settings form, in which the length format, the unit and the precision list depend
 * on one another. Callers store values through the setters, Open moves them into the widgets, and
 * the list handlers then keep the members in step with each selection. The two scale numbers are
 * the exception: their text reaches the members only through ReadScale, when the dialog is
 * accepted. Programmatic selections block the lists' signals, so each place that makes one must
 * also run the handler or update the member itself.
 */
#include "dialogs/CCPaperSize.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QStringList kInchPrecisions = {"1\"", "0.1\"", "0.01\""};
const QStringList kFractionPrecisions = {"1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\"", "1/64\""};
const QStringList kFeetPrecisions = {"1'", "0.1'", "0.01'", "0.001'"};

// Takes the 1-based unit code, in the order of the unit list. An unknown code gives no entries;
// Fill then selects nothing, and ReadLists stores precision 0.
QStringList PrecisionsOfUnit(int unit) {
    switch (unit) {
    case 1: return kInchPrecisions;
    case 2: return kFeetPrecisions;
    case 3: return {"1 mm", "0.1 mm"};
    case 4: return {"1 cm", "0.1 cm", "0.01 cm"};
    case 5: return {"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"};
    case 6: return {"1 pt", "0.1 pt"};
    default: return {};
    }
}

void Fill(QComboBox* list, const QStringList& entries) {
    // Clearing and refilling would otherwise fire the selection handlers on a half-built list.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

// Selects a 1-based position without running handlers. A position the list doesn't have, such as 5
// in a list of 3, falls back to the first entry.
void Choose(QComboBox* list, int position) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : 0);
}
} // namespace

CPaperPag::CPaperPag() {
    setObjectName(QString::number(kDialogPaperSettings));
    auto* grid = new QGridLayout(this);
    m_metricRadio = Named(new QRadioButton("Metric(mm)"), kPaperMetric);
    m_imperialRadio = Named(new QRadioButton("Imperial(inch)"), kPaperImperial);
    auto* systems = new QButtonGroup(this);
    systems->addButton(m_metricRadio);
    systems->addButton(m_imperialRadio);
    grid->addWidget(m_metricRadio, 0, 0);
    grid->addWidget(m_imperialRadio, 0, 1);
    m_paperEdit = Named(new QLineEdit, kPaperValue);
    m_worldUnit = Named(new QLabel("mm"), kPaperWorldUnit);
    m_worldEdit = Named(new QLineEdit, kPaperWorldValue);
    grid->addWidget(m_paperEdit, 1, 0);
    grid->addWidget(m_worldUnit, 1, 1);
    grid->addWidget(new QLabel("="), 1, 2);
    grid->addWidget(m_worldEdit, 1, 3);
    grid->addWidget(Named(new QLabel("units"), kPaperUnitsLabel), 1, 4);
    m_fitBox = Named(new QCheckBox("Fit To Screen"), kPaperFitToScreen);
    grid->addWidget(m_fitBox, 2, 0, 1, 2);
    // Each row points at the member to fill, so the loop both creates the list and stores its
    // pointer. The row's index sets its place in the grid, from 3 to 7.
    const struct {
        const char* label;
        ControlId id;
        QComboBox** list;
    } lists[] = {{"Length format", kPaperLengthFormat, &m_formatList},
                 {"Length unit", kPaperLengthUnit, &m_unitList},
                 {"Precision", kPaperPrecision, &m_precisionList},
                 {"Angle unit", kPaperAngleUnit, &m_angleList},
                 {"Angle precision", kPaperAnglePrecision, &m_anglePrecisionList}};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(lists[i].label), 3 + i, 0);
        *lists[i].list = Named(new QComboBox, lists[i].id);
        grid->addWidget(*lists[i].list, 3 + i, 1, 1, 4);
    }
    m_formatList->addItems({"Decimal", "Architectural", "Engineering", "Fractional"});
    m_unitList->addItems({"Inches", "Feet", "Millimeter", "Centimeter", "Meter", "Points"});
    m_angleList->addItems({"Radians", "Degrees"});

    // Connected only after the lists are filled: the first entry added moves the index from -1 to
    // 0, and the handlers would then overwrite defaults such as unit 3.
    connect(m_formatList, &QComboBox::currentIndexChanged, this, [this] { OnFormat(); });
    connect(m_unitList, &QComboBox::currentIndexChanged, this, [this] { OnUnit(); });
    connect(m_precisionList, &QComboBox::currentIndexChanged, this, [this] { ReadLists(); });
    connect(m_angleList, &QComboBox::currentIndexChanged, this, [this] { OnAngleUnit(); });
    connect(m_anglePrecisionList, &QComboBox::currentIndexChanged, this,
            [this] { m_anglePrecision = m_anglePrecisionList->currentIndex() + 1; });
    // The clicked signal comes from the user and not from setChecked, so Open and ChooseSystem can
    // set the buttons without getting back here.
    connect(m_metricRadio, &QAbstractButton::clicked, this, [this] { ChooseSystem(0); });
    connect(m_imperialRadio, &QAbstractButton::clicked, this, [this] { ChooseSystem(1); });
    connect(m_fitBox, &QAbstractButton::clicked, this, [this](bool on) {
        m_fit = on;
        m_paperEdit->setEnabled(!on);
        m_worldEdit->setEnabled(!on);
    });
}

// Like the other setters, this only stores; the widgets show nothing of it until Open.
void CPaperPag::SetUnits(bool metric, float paperValue, float worldValue) {
    m_paperValue = paperValue;
    m_worldValue = worldValue;
    m_unitSystem = metric ? 0 : 1;
}
void CPaperPag::SetLengthFormat(int format, int unit, int precision) {
    m_format = format;
    m_unit = unit;
    m_precision = precision;
}
void CPaperPag::SetAngleFormat(int unit, int precision) {
    m_angleUnit = unit;
    m_anglePrecision = precision;
}
void CPaperPag::SetFitToScreen(bool on) { m_fit = on; }

void CPaperPag::Open() {
    (m_unitSystem == 0 ? m_metricRadio : m_imperialRadio)->setChecked(true);
    m_worldUnit->setText(m_unitSystem == 0 ? "mm" : "inch");
    m_fitBox->setChecked(m_fit);
    m_paperEdit->setEnabled(!m_fit);
    m_worldEdit->setEnabled(!m_fit);
    // Each stored choice, then its handler, as the lists were chosen in turn.
    const int unit = m_unit, precision = m_precision, angle = m_angleUnit, anglePrecision = m_anglePrecision;
    // OnFormat resets the unit and precision members through ReadLists, which is why the stored
    // choices were copied beforehand.
    Choose(m_formatList, m_format);
    OnFormat();
    Choose(m_unitList, unit);
    m_unitList->setEnabled(true);
    // The unit's own entries unless the format fixed them.
    if (m_formatList->currentIndex() == 0) OnUnit();
    // Must follow the refill of the list. With format 1, unit 3 and precision 2, OnFormat lists
    // inches, OnUnit replaces them with "1 mm" and "0.1 mm", and only now does position 2 mean
    // "0.1 mm".
    Choose(m_precisionList, precision);
    ReadLists();
    Choose(m_angleList, angle);
    OnAngleUnit();
    Choose(m_anglePrecisionList, anglePrecision);
    // Choose kept the list quiet, so its handler did not store this.
    m_anglePrecision = m_anglePrecisionList->currentIndex() + 1;
    PushFields();
}

void CPaperPag::ReadLists() {
    m_format = m_formatList->currentIndex() + 1;
    m_unit = m_unitList->currentIndex() + 1;
    m_precision = m_precisionList->currentIndex() + 1;
}

// Every format but Decimal dictates its unit: inches for Architectural and Fractional, feet for
// Engineering. Choose sets it silently, because OnUnit would otherwise run and turn the format
// back to 1.
void CPaperPag::OnFormat() {
    switch (m_formatList->currentIndex()) {
    case 0: // Decimal
        Choose(m_unitList, 1);
        m_unitList->setEnabled(true);
        Fill(m_precisionList, kInchPrecisions);
        break;
    case 1: // Architectural
    case 3: // Fractional
        Choose(m_unitList, 1);
        m_unitList->setEnabled(false);
        Fill(m_precisionList, kFractionPrecisions);
        break;
    case 2: // Engineering
        Choose(m_unitList, 2);
        m_unitList->setEnabled(false);
        Fill(m_precisionList, kFeetPrecisions);
        break;
    default:
        break;
    }
    ReadLists();
}

void CPaperPag::OnUnit() {
    Fill(m_precisionList, PrecisionsOfUnit(m_unitList->currentIndex() + 1));
    // A unit chosen from the list is a decimal one, whatever the format list shows.
    ReadLists();
    // Has to come after ReadLists, which takes the format from its list.
    m_format = 1;
}

// Radians and degrees have different precisions, so a change of unit starts again at the first
// entry.
void CPaperPag::OnAngleUnit() {
    Fill(m_anglePrecisionList, m_angleList->currentIndex() == 0
                                   ? QStringList{"1 r", "0.1 r", "0.01 r", "0.001 r", "0.0001 r"}
                                   : QStringList{"1 d", "0.1 d", "0.01 d"});
    m_angleUnit = m_angleList->currentIndex() + 1;
    m_anglePrecision = m_anglePrecisionList->currentIndex() + 1;
}

// The scale numbers are not converted between systems. PushFields puts the stored ones back,
// replacing text typed since they were last read.
void CPaperPag::ChooseSystem(int system) {
    m_unitSystem = system;
    m_metricRadio->setChecked(system == 0);
    m_imperialRadio->setChecked(system == 1);
    m_worldUnit->setText(system == 0 ? "mm" : "inch");
    PushFields();
}

void CPaperPag::PushFields() {
    m_paperEdit->setText(QString::fromStdString(Format("%g", double(m_paperValue))));
    m_worldEdit->setText(QString::fromStdString(Format("%g", double(m_worldValue))));
}

bool CPaperPag::ReadScale() {
    for (QLineEdit* edit : {m_paperEdit, m_worldEdit}) {
        const std::optional<double> v = ParseDouble(edit->text().trimmed().toStdString());
        // The upper limit lies just under the largest float, so the conversion below stays finite.
        if (!v || !std::isfinite(*v) || *v <= 0 || *v > 3.4e38) {
            ShowMessageBox("Please enter a positive number.");
            edit->setFocus();
            return false;
        }
    }
    // Stored only when both texts have passed, so a bad world value leaves the paper value
    // unchanged too.
    m_paperValue = float(*ParseDouble(m_paperEdit->text().trimmed().toStdString()));
    m_worldValue = float(*ParseDouble(m_worldEdit->text().trimmed().toStdString()));
    return true;
}

CCPaperSize::CCPaperSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogPaperSettings));
    setWindowTitle("Paper Settings");
    auto* layout = new QVBoxLayout(this);
    m_form = new CPaperPag;
    // The dialog already bears this id as its name; clearing the form's keeps a lookup by name
    // from matching both.
    m_form->setObjectName(QString());
    layout->addWidget(m_form);
    layout->addWidget(OkCancelButtons(this));
}

int CCPaperSize::exec() {
    // Values given to Form() must be set before this call, since Open copies them into the
    // widgets.
    m_form->Open();
    return QDialog::exec();
}

void CCPaperSize::done(int result) {
    // With Fit To Screen on, the scale fields are disabled and never read, so the stored scale
    // stays as it was.
    if (result == QDialog::Accepted && !m_form->FitToScreen() && !m_form->ReadScale()) return;
    QDialog::done(result);
}
