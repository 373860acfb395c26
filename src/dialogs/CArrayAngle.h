#pragma once
// "Choose Angle" (dialog 100), the angular and polar arrays: the angle of
// rotation in degrees 1026 (any whole number), the number of copies 1027
// (1 to 1000), the distance between levels 1029 (1 to 1000) and the number
// of levels 1028 (1 to 1000); OK 1, Cancel 2. A value refused keeps the
// dialog open with a message naming its field.

#include "view/CopyAnswers.h"

#include <QDialog>

class QLineEdit;

class CArrayAngle : public QDialog {
public:
    explicit CArrayAngle(QWidget* parent = nullptr);
    const AngleAnswer& Answer() const { return m_answer; }
    void done(int result) override;

private:
    QLineEdit* m_angle;
    QLineEdit* m_copies;
    QLineEdit* m_distance;
    QLineEdit* m_levels;
    AngleAnswer m_answer;
};
