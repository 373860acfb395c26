/*
 * Turns eight sliders and three position edits into light settings and reports each change to the
 * observers at once. The fields are the shared state: ReadControls copies the controls into them,
 * UpdateLabels shows them and Notify sends them as floats. A slider move takes all three steps,
 * while a position edit skips UpdateLabels. To load a light, call SetValues and then UpdateLabels.
 * Until then the controls still hold the old values, and the next change reads those back over the
 * fields.
 */
#include "dialogs/CLightD.h"

#include "dialogs/DialogButtons.h"
#include "geometry/observer_events.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace {
// The order is shared by kLabelIds, kSliderNames, m_sliders and m_labels: 0 and 1 are the specular
// pair, 2 to 4 ambient, 5 to 7 diffuse. The methods below use these offsets, so a reordering must
// touch them all.
constexpr ControlId kSliderIds[8] = {kLightIntensity,    kLightGlossiness,  kLightAmbientRed,
                                     kLightAmbientGreen, kLightAmbientBlue, kLightDiffuseRed,
                                     kLightDiffuseGreen, kLightDiffuseBlue};
constexpr ControlId kLabelIds[8] = {kLightIntensityValue,    kLightGlossinessValue,  kLightAmbientRedValue,
                                    kLightAmbientGreenValue, kLightAmbientBlueValue, kLightDiffuseRedValue,
                                    kLightDiffuseGreenValue, kLightDiffuseBlueValue};
constexpr const char* kSliderNames[8] = {"Intensity", "Glossiness", "Ambient red", "Ambient green", "Ambient blue",
                                         "Diffuse red", "Diffuse green", "Diffuse blue"};
constexpr ControlId kEditIds[3] = {kLightPositionX, kLightPositionY, kLightPositionZ};
constexpr ControlId kSwatchIds[3] = {kLightSpecularSwatch, kLightAmbientSwatch, kLightDiffuseSwatch};

// A slider step as the light takes it: 0 exactly, else step / 255.
float Unit(int step) { return step == 0 ? 0.0f : static_cast<float>(step) / 255.0f; }

void Paint(QLabel* swatch, int r, int g, int b) {
    swatch->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid black;").arg(r).arg(g).arg(b));
}
} // namespace

CLightD::CLightD(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogLight));
    setWindowTitle("Light");
    setModal(false);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(kSliderNames[i]), i, 0);
        m_sliders[i] = new QSlider(Qt::Horizontal);
        m_sliders[i]->setObjectName(QString::number(kSliderIds[i]));
        m_sliders[i]->setRange(0, 255);
        grid->addWidget(m_sliders[i], i, 1);
        m_labels[i] = new QLabel;
        m_labels[i]->setObjectName(QString::number(kLabelIds[i]));
        grid->addWidget(m_labels[i], i, 2);
        // OnSlider reads all sliders and edits, and many of those pointers are not yet set here,
        // so nothing in the constructor may change a slider's value after this line.
        connect(m_sliders[i], &QSlider::valueChanged, this, [this] { OnSlider(); });
    }
    m_sliders[0]->setToolTip("Slider through the Bar to increase and decrease the Specular Light intensity");
    m_sliders[1]->setToolTip("Slider through the Bar to increase and decrease the Specular Light Glossiness/Shiningness");
    for (int i = 0; i < 3; ++i) {
        m_swatches[i] = new QLabel;
        m_swatches[i]->setObjectName(QString::number(kSwatchIds[i]));
        m_swatches[i]->setMinimumSize(24, 16);
        // Rows 0, 2 and 5 put each swatch beside the first slider of its group.
        grid->addWidget(m_swatches[i], i == 0 ? 0 : i == 1 ? 2 : 5, 3);
    }
    grid->addWidget(new QLabel("Position x, y, z"), 8, 0);
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = new QLineEdit("0");
        m_edits[i]->setObjectName(QString::number(kEditIds[i]));
        grid->addWidget(m_edits[i], 9, i);
        // The text is not written back while the user types. UpdateLabels would turn "1.50" into
        // "1.5" under the cursor. Text that is no number still notifies, with the earlier
        // position.
        connect(m_edits[i], &QLineEdit::textChanged, this, [this] {
            ReadControls();
            Notify();
        });
    }
    grid->addWidget(OkCancelButtons(this), 10, 1, 1, 3);
}

void CLightD::SetValues(const int specular[2], const int ambient[3], const int diffuse[3], const float position[3]) {
    for (int i = 0; i < 2; ++i)
        m_specular[i] = specular[i];
    for (int i = 0; i < 3; ++i) {
        m_ambient[i] = ambient[i];
        m_diffuse[i] = diffuse[i];
        m_position[i] = position[i];
    }
}

void CLightD::ReadControls() {
    m_specular[0] = m_sliders[0]->value();
    m_specular[1] = m_sliders[1]->value();
    for (int i = 0; i < 3; ++i) {
        m_ambient[i] = m_sliders[2 + i]->value();
        m_diffuse[i] = m_sliders[5 + i]->value();
        // A position that is not a number keeps its value.
        const std::optional<double> v = ParseDouble(m_edits[i]->text().trimmed().toStdString());
        // The bound lies just under the largest float, so the cast cannot overflow: "1e39" is a
        // finite double but leaves the position as it was.
        if (v && std::isfinite(*v) && std::fabs(*v) < 3.4e38) m_position[i] = static_cast<float>(*v);
    }
}

void CLightD::PushFields() {
    const int values[8] = {m_specular[0], m_specular[1], m_ambient[0], m_ambient[1],
                           m_ambient[2],  m_diffuse[0],  m_diffuse[1], m_diffuse[2]};
    for (int i = 0; i < 8; ++i) {
        // With signals on, the first setValue would run OnSlider, which reads the edits' old text
        // over m_position before it is shown and notifies the observers too early.
        const QSignalBlocker quiet(m_sliders[i]);
        m_sliders[i]->setValue(values[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Six significant digits hide the float's rounding: 0.1f shows as 0.1, not as 0.100000001.
        const QString text = QString::fromStdString(Format("%g", double(m_position[i])));
        // setText moves the cursor to the end and clears the edit's undo history, so a text that
        // already matches is left alone.
        if (m_edits[i]->text() == text) continue;
        const QSignalBlocker quiet(m_edits[i]);
        m_edits[i]->setText(text);
    }
}

void CLightD::UpdateLabels() {
    // The specular pair is shown as a fraction, the colours as plain steps: step 128 reads
    // 0.501961 here but 128 for a colour.
    m_labels[0]->setText(QString::fromStdString(Format("%f", m_specular[0] / 255.0)));
    m_labels[1]->setText(QString::fromStdString(Format("%f", m_specular[1] / 255.0)));
    for (int i = 0; i < 3; ++i) {
        m_labels[2 + i]->setText(QString::number(m_ambient[i]));
        m_labels[5 + i]->setText(QString::number(m_diffuse[i]));
    }
    Paint(m_swatches[0], m_specular[0], m_specular[0], m_specular[0]);
    Paint(m_swatches[1], m_ambient[0], m_ambient[1], m_ambient[2]);
    Paint(m_swatches[2], m_diffuse[0], m_diffuse[1], m_diffuse[2]);
    PushFields();
}

void CLightD::OnSlider() {
    // Reading must come first: UpdateLabels sets the sliders from the fields, so the other order
    // would put the moved slider back.
    ReadControls();
    UpdateLabels();
    Notify();
}

void CLightD::Notify() {
    float specular[2] = {Unit(m_specular[0]), Unit(m_specular[1])};
    float ambient[3], diffuse[3], position[3];
    for (int i = 0; i < 3; ++i) {
        ambient[i] = Unit(m_ambient[i]);
        diffuse[i] = Unit(m_diffuse[i]);
        position[i] = m_position[i];
    }
    // Observers get four pointers in this order, to 2, 3, 3 and 3 floats. The arrays are locals,
    // so the pointers are valid only until Notify returns.
    void* data[4] = {specular, ambient, diffuse, position};
    NotifyObservers(events::kLight, data);
    if (m_after) m_after();
}
