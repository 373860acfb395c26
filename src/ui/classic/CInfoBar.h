#pragma once
// The classic information bar (bar 4011): six read-only number fields that
// follow the mouse position (X 1020, Y 1021, Z 1024) and the measures of the
// selection (its length in 1016 "Zoom", its angle in 1022 "Object", its area
// in 1023 "Area:", and its point in X, Y and Z), each truncated to an integer.
// It observes the view ("mouse") and the drawing ("selectinfo").

#include "geometry/CObserver.h"

#include <QDockWidget>
#include <array>

class QLineEdit;

class CInfoBar : public QDockWidget, public CObserver {
public:
    explicit CInfoBar(QWidget* parent = nullptr);
    void Update(const std::string& name, void* data) override;
    // The edit of a control id (1020, 1021, 1024, 1016, 1022, 1023), or null.
    QLineEdit* Field(int controlId) const;

    int m_x = 0, m_y = 0, m_length = 0, m_angle = 0, m_area = 0, m_z = 0;

private:
    void UpdateData();
    std::array<QLineEdit*, 6> m_edits{};
};
