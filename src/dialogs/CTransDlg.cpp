/*
 * Turns slider movement into opacity notifications that take effect while the dialog is still
 * open. Each move runs the optional first-move hook if none has run before, records the position,
 * mirrors it in the edit, notifies the observers and then runs the optional after hook.
 */
#include "dialogs/CTransDlg.h"

#include "dialogs/DialogButtons.h"
#include "geometry/observer_events.h"
#include "platform/commands/control_ids.h"

#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

CTransDlg::CTransDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogTransparency));
    setWindowTitle("Transparency");
    auto* layout = new QVBoxLayout(this);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QString::number(kTransparencySlider));
    m_slider->setRange(0, 100);
    m_slider->setValue(100);
    m_slider->setToolTip("Use the Slider to increase or decrease the opacity of the selected");
    layout->addWidget(m_slider);
    m_edit = new QLineEdit("100");
    m_edit->setObjectName(QString::number(kTransparencyValue));
    m_edit->setValidator(new QIntValidator(0, 100, m_edit));
    m_edit->setToolTip("Enter a value (Range 0-100");
    layout->addWidget(m_edit);
    layout->addWidget(OkCancelButtons(this));
    // Connected after the slider gets its opening value, so setting 100 does not count as a move.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
}

// Install the hooks before the dialog is shown: a move made earlier uses up the one chance for
// beforeFirst.
void CTransDlg::SetMoveHooks(std::function<void()> beforeFirst, std::function<void()> after) {
    m_beforeFirst = std::move(beforeFirst);
    m_after = std::move(after);
}

void CTransDlg::OnSliderMoved(int position) {
    if (!m_moved) {
        m_moved = true;
        if (m_beforeFirst) m_beforeFirst();
    }
    m_value = position;
    m_edit->setText(QString::number(position));
    // Position 45 becomes 0.45; the ends give 0 and 1.
    float opacity = static_cast<float>(position) / 100.0f;
    // The array points at a local variable, so observers must read the opacity during the call and
    // not keep the pointer.
    void* data[1] = {&opacity};
    NotifyObservers(events::kTransparency, data);
    if (m_after) m_after();
}
