#pragma once
// "Rectangular array copy" (dialog 106): columns 1029, rows 1028, column
// spacing 1002 and row spacing 1015 (whole numbers), level spacing 1003 (a
// number) and levels 1030; OK 1, Cancel 2. A field that does not parse keeps
// the dialog open with a message naming it.

#include "view/CopyAnswers.h"

#include <QDialog>

class QLineEdit;

class CRecArray : public QDialog {
public:
    explicit CRecArray(QWidget* parent = nullptr);
    const ArrayAnswer& Answer() const { return m_answer; }
    void done(int result) override;

private:
    QLineEdit* m_columns;
    QLineEdit* m_rows;
    QLineEdit* m_columnSpacing;
    QLineEdit* m_rowSpacing;
    QLineEdit* m_levelSpacing;
    QLineEdit* m_levels;
    ArrayAnswer m_answer;
};
