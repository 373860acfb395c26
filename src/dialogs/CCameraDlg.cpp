/*
 * Keeps a camera's position, target, planes and field of view in step with a modeless dialog and
 * with other observers. Edits, the slider and completed pairs of picks go out through
 * NotifyCamera, which first reads the controls back into the members. Camera events come in
 * through Update, which sets the members and shows them with PushFields. The m_pushing flag
 * separates the two directions: while it is set, changes to the controls notify nobody.
 */
#include "dialogs/CCameraDlg.h"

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
#include <algorithm>
#include <cmath>

namespace {
// ReadControls and PushFields list their values in this same order, with far before near.
constexpr ControlId kEditIds[8] = {kCameraPositionX, kCameraPositionY, kCameraPositionZ, kCameraTargetX,
                                   kCameraTargetY,   kCameraTargetZ,   kCameraFar,       kCameraNear};
constexpr const char* kRows[3] = {"Camera position", "Target point", "Far and near planes"};

// The number an edit holds; its old value when the text is not a number.
float ReadFloat(const QLineEdit* edit, float old) {
    // Tested before the cast, as a double too large for a float must not be converted. Text such
    // as "-" or "1e39" leaves the old value.
    const std::optional<double> v = ParseDouble(edit->text().trimmed().toStdString());
    return v && std::isfinite(*v) && std::fabs(*v) < 3.4e38 ? static_cast<float>(*v) : old;
}
} // namespace

CCameraDlg::CCameraDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogCamera));
    setWindowTitle("Camera");
    setModal(false);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        // Three edits go to a row, with a caption before the first. Edit 7, the near plane, lands
        // in row 2, column 2.
        if (i % 3 == 0) grid->addWidget(new QLabel(kRows[i / 3]), i / 3, 0);
        m_edits[i] = new QLineEdit("0");
        m_edits[i]->setObjectName(QString::number(kEditIds[i]));
        grid->addWidget(m_edits[i], i / 3, 1 + i % 3);
        // Runs at each keystroke, so observers follow the typing; half-typed text counts as the
        // old value.
        connect(m_edits[i], &QLineEdit::textChanged, this, [this] {
            if (!m_pushing) NotifyCamera();
        });
    }
    auto* help = new QLabel("Click the camera position, then the target");
    help->setObjectName(QString::number(kCameraHelp));
    help->setToolTip("Using the mouse click your specified Camera position \nand Click again to specify you Target "
                     "Position\n(What you which to Look At)");
    grid->addWidget(help, 3, 0, 1, 4);
    grid->addWidget(new QLabel("0"), 4, 0);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QString::number(kCameraFieldOfView));
    m_slider->setToolTip("Use the slider to increase or decrease your Field Of View");
    grid->addWidget(m_slider, 4, 1, 1, 2);
    grid->addWidget(new QLabel("180"), 4, 3);
    m_label = new QLabel("0");
    m_label->setObjectName(QString::number(kCameraFieldOfViewValue));
    grid->addWidget(m_label, 5, 1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_pushing) return;
        ReadControls();
        m_label->setText(QString::number(value));
        NotifyCamera();
    });
    grid->addWidget(OkCancelButtons(this), 6, 1, 1, 3);
}

// Only stores the values; PrepareShow or another call of PushFields must bring them into the
// controls before anything reads those back.
void CCameraDlg::SetValues(const float position[3], const float target[3], const float planes[2], int fieldOfView) {
    for (int i = 0; i < 3; ++i) {
        m_position[i] = position[i];
        m_target[i] = target[i];
    }
    m_far = planes[0];
    m_near = planes[1];
    m_fieldOfView = fieldOfView;
}

void CCameraDlg::PrepareShow() {
    {
        // Setting the range can move the slider, for example from 0 to 1. Its handler would then
        // read the controls and overwrite the stored camera with their old contents.
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(1, 180);
    }
    PushFields();
}

void CCameraDlg::ReadControls() {
    float* fields[8] = {&m_position[0], &m_position[1], &m_position[2], &m_target[0],
                        &m_target[1],   &m_target[2],   &m_far,         &m_near};
    for (int i = 0; i < 8; ++i)
        *fields[i] = ReadFloat(m_edits[i], *fields[i]);
    m_fieldOfView = m_slider->value();
}

void CCameraDlg::PushFields() {
    // Without the flag, the first changed edit would call NotifyCamera, which reads the remaining
    // edits and the slider while they still hold old values.
    m_pushing = true;
    const float values[8] = {m_position[0], m_position[1], m_position[2], m_target[0],
                             m_target[1],   m_target[2],   m_far,         m_near};
    // An edit whose text stays the same tells nobody.
    for (int i = 0; i < 8; ++i) {
        const QString text = QString::fromStdString(Format("%g", double(values[i])));
        if (m_edits[i]->text() != text) m_edits[i]->setText(text);
    }
    m_slider->setValue(m_fieldOfView);
    // Set here because the slider's handler, which normally updates the label, returns early
    // during a push.
    m_label->setText(QString::number(m_fieldOfView));
    m_pushing = false;
}

// Picks alternate between position and target, as m_pickTarget tells. Observers hear only after
// the target pick, when the flag is false again, so they get the pair together. PushFields must
// come first, since NotifyCamera takes its values from the controls.
void CCameraDlg::OnPick(const CVector& point) {
    float* into = m_pickTarget ? m_target : m_position;
    into[0] = static_cast<float>(point.x);
    into[1] = static_cast<float>(point.y);
    into[2] = static_cast<float>(point.z);
    m_pickTarget = !m_pickTarget;
    PushFields();
    if (!m_pickTarget) NotifyCamera();
}

void CCameraDlg::NotifyCamera() {
    ReadControls();
    float fieldOfView = static_cast<float>(m_fieldOfView);
    float planes[2] = {m_far, m_near};
    // The layout Update expects: position, target, far and near, then the field of view as a
    // float. The last two groups are locals, so observers must copy what they keep.
    void* data[4] = {m_position, m_target, planes, &fieldOfView};
    NotifyObservers(events::kCamera, data);
    if (m_after) m_after();
}

void CCameraDlg::Update(const std::string& name, void* data) {
    if (name != events::kCamera || data == nullptr) return;
    void** groups = static_cast<void**>(data);
    const auto* position = static_cast<const float*>(groups[0]);
    const auto* target = static_cast<const float*>(groups[1]);
    const auto* planes = static_cast<const float*>(groups[2]);
    const auto* fieldOfView = static_cast<const float*>(groups[3]);
    // Checked before any member changes, so an incomplete event is ignored as a whole.
    if (!position || !target || !planes || !fieldOfView) return;
    for (int i = 0; i < 3; ++i) {
        m_position[i] = position[i];
        m_target[i] = target[i];
    }
    m_far = planes[0];
    m_near = planes[1];
    // Limited before the cast, which is undefined for floats outside the range of int; a value
    // that isn't finite becomes 0.
    m_fieldOfView = std::isfinite(*fieldOfView) ? static_cast<int>(std::clamp(*fieldOfView, -1e9f, 1e9f)) : 0;
    // Shows the new camera without notifying, so a received event is not sent out again.
    PushFields();
}
