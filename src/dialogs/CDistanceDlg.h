#pragma once
// "Distance Constraint" (dialog 272): the distance the distance tool ties its
// two picked nodes to. The edit 1000 starts at their present distance; OK (1)
// takes a finite number above 0 and otherwise keeps the dialog open with a
// message; Cancel (2).

#include <QDialog>

class QLineEdit;

class CDistanceDlg : public QDialog {
public:
    explicit CDistanceDlg(double distance, QWidget* parent = nullptr);
    double Distance() const { return m_distance; }
    void done(int result) override;

private:
    QLineEdit* m_edit = nullptr;
    double m_distance = 0.0;
};
