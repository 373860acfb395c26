#pragma once
// "Calligraphic Pen": the nib of the calligraphic pen. The controls carry
// their ids as object names: "Nib width" 1000 (0.01 to 1000000), "Nib angle
// (degrees)" 1001 (-360 to 360), "Thinnest line (% of width)" 1012 (0 to
// 100), "Tapered ends (% of length)" 1013 (0 to 50), OK 1 and Cancel 2. A
// value that is no number or out of range keeps the dialog open.

#include "geometry/strokes/CalligraphyPen.h"

#include <QDialog>

class QLineEdit;

class CCalligraphyDlg : public QDialog {
public:
    // Width and angle as they are, the hairline and taper fractions as percentages.
    explicit CCalligraphyDlg(const CalligraphyPen& pen, QWidget* parent = nullptr);

    // Width and angle copied, the percentages back to fractions; the pen's
    // smoothing stays as it was.
    void GetPen(CalligraphyPen& pen) const;

    void done(int result) override;

private:
    QLineEdit* m_edits[4] = {};
    double m_values[4] = {};
};
