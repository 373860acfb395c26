#pragma once
// "Page Setup" (dialog 274): edits a copy of the drawing's page set-up:
// paper and margins through the system's page set-up, orientation, fit or
// scale, several pages with their overlap, what is printed, centring, the
// colour mode and the PDF colour model. OK checks the scale and the overlap
// first; the opener compares the copy with the drawing's.

#include "drawing/page/PrintSettings.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPrintPageDlg : public QDialog {
public:
    // autoLandscape: the automatic orientation is landscape (the drawing is wide).
    CPrintPageDlg(const PrintSettings& settings, bool autoLandscape, QWidget* parent = nullptr);

    // What "Units and dimensions..." runs; the button is enabled only with one.
    void SetUnitsCallback(std::function<void()> callback);
    const PrintSettings& Settings() const { return m_settings; }

    void done(int result) override;

private:
    void UpdateEnabling();
    void UpdateSummaries();
    void OnSystemPageSetup();
    // The orientation the list stands for: landscape for "Landscape", or
    // the automatic entry while the automatic orientation is landscape.
    bool ChosenLandscape() const;

    PrintSettings m_settings;
    bool m_autoLandscape;
    std::function<void()> m_units;
    QLabel* m_paperSummary;
    QComboBox* m_orientation;
    QAbstractButton* m_fit;
    QAbstractButton* m_scale;
    QLineEdit* m_numerator;
    QLineEdit* m_denominator;
    QAbstractButton* m_several;
    QLineEdit* m_overlap;
    QLabel* m_overlapLabel;
    QLabel* m_overlapUnit;
    QAbstractButton* m_whole;
    QAbstractButton* m_view;
    QAbstractButton* m_centre;
    QLabel* m_marginSummary;
    QComboBox* m_colour;
    QAbstractButton* m_cmyk;
    QPushButton* m_unitsButton;
};
