#pragma once
// "Offset" (dialog 118), the parallel copy: the offset distance 1000, a
// number. No buttons: Enter closes it with OK, Escape with Cancel.

#include <QDialog>

class QLineEdit;

class CNumCopy : public QDialog {
public:
    explicit CNumCopy(QWidget* parent = nullptr);
    float Distance() const { return m_distance; }
    void done(int result) override;

private:
    QLineEdit* m_edit;
    float m_distance = 0.0f;
};
