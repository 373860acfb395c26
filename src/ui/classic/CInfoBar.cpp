/*
 * Builds a row of labelled read-only edits from one table and rewrites them when a message
 * arrives. Update first stores the truncated values in the integer members, then UpdateData copies
 * those to the edits. The table, m_edits and the value list in UpdateData share one order, so a
 * field added to one needs the same position in the others.
 */
#include "ui/classic/CInfoBar.h"

#include "drawing/CDraw.h"
#include "geometry/CVector.h"
#include "platform/commands/control_ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace {
// The fields in their order on the bar: control id and label.
constexpr struct {
    int id;
    const char* label;
} kFields[] = {{kInfoBarX, "X:"},        {kInfoBarY, "Y:"},         {kInfoBarZ, "Z:"},
               {kInfoBarLength, "Zoom"}, {kInfoBarAngle, "Object"}, {kInfoBarArea, "Area:"}};

// Truncated towards zero; what does not fit an int (or is not a number) is 0.
int Truncated(double v) {
    // The range test comes before the cast because converting a double that does not fit an int is
    // undefined. 12.9 gives 12 and -12.9 gives -12.
    if (!std::isfinite(v) || std::fabs(v) >= double(std::numeric_limits<int>::max())) return 0;
    return int(v);
}
} // namespace

CInfoBar::CInfoBar(QWidget* parent) : QDockWidget(parent) {
    setObjectName(QString::number(kDockInfoBar));
    setWindowTitle("Information");
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(6, 2, 6, 2);
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        row->addWidget(new QLabel(kFields[i].label, body));
        auto* edit = new QLineEdit(body);
        edit->setObjectName(QString::number(kFields[i].id));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(110);
        row->addWidget(edit);
        m_edits[i] = edit;
    }
    row->addStretch(1);
    setWidget(body);
    UpdateData();
}

QLineEdit* CInfoBar::Field(int controlId) const {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i].id == controlId) return m_edits[i];
    return nullptr;
}

void CInfoBar::UpdateData() {
    const int values[] = {m_x, m_y, m_z, m_length, m_angle, m_area};
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const QString text = QString::number(values[i]);
        // Unchanged edits are left alone, since mouse messages can follow each other quickly.
        if (m_edits[i]->text() != text) m_edits[i]->setText(text);
    }
}

void CInfoBar::Update(const std::string& name, void* data) {
    if (data == nullptr) return;
    // The name alone decides the cast of the untyped pointer, so a sender must pair "mouse" with a
    // CVector and "selectinfo" with a SelectionInfoRecord.
    if (name == "mouse") {
        const CVector& p = *static_cast<const CVector*>(data);
        m_x = Truncated(p.x);
        m_y = Truncated(p.y);
        m_z = Truncated(p.z);
    } else if (name == "selectinfo") {
        const auto& info = *static_cast<const SelectionInfoRecord*>(data);
        // The record's members are dereferenced, so they must point at live values during the
        // call.
        m_length = Truncated(*info.length);
        m_angle = Truncated(*info.angle);
        m_area = Truncated(*info.area);
        m_x = Truncated(*info.x);
        m_y = Truncated(*info.y);
        m_z = Truncated(*info.z);
    } else {
        return;
    }
    UpdateData();
}
