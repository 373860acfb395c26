#pragma once
// "Paper Settings" (dialog 111): the view's unit system and scale (paper
// value [unit] = world value units) and the drawing's length and angle
// display units, with "Fit To Screen". Positions in the lists are 1-based,
// as the drawing's unit codes are. CPaperPage is the same form as a page of
// the paper and grid sheet.

#include <QDialog>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The form of template 111 and its list handlers.
class CPaperPag : public QWidget {
public:
    CPaperPag();

    void SetUnits(bool metric, float paperValue, float worldValue);
    void SetLengthFormat(int format, int unit, int precision);
    void SetAngleFormat(int unit, int precision);
    void SetFitToScreen(bool on);
    // The opening: the stored choices selected and their handlers run.
    void Open();
    // Reads the two scale values; false, with the message shown, when one
    // is not a finite positive number.
    bool ReadScale();

    bool IsMetric() const { return m_unitSystem == 0; }
    float PaperValue() const { return m_paperValue; }
    float WorldValue() const { return m_worldValue; }
    int LengthFormat() const { return m_format; }
    int LengthUnit() const { return m_unit; }
    int LengthPrecision() const { return m_precision; }
    int AngleUnit() const { return m_angleUnit; }
    int AnglePrecision() const { return m_anglePrecision; }
    bool FitToScreen() const { return m_fit; }

    // The list handlers (selection changes).
    void OnFormat();
    void OnUnit();
    void OnAngleUnit();

private:
    void ReadLists();
    void PushFields();
    void ChooseSystem(int system);

    QAbstractButton* m_metricRadio;
    QAbstractButton* m_imperialRadio;
    QLabel* m_worldUnit;
    QLineEdit* m_paperEdit;
    QLineEdit* m_worldEdit;
    QComboBox* m_formatList;
    QComboBox* m_unitList;
    QComboBox* m_precisionList;
    QComboBox* m_angleList;
    QComboBox* m_anglePrecisionList;
    QCheckBox* m_fitBox;
    float m_paperValue = 1.0f;
    float m_worldValue = 1.0f;
    int m_format = 1, m_unit = 3, m_precision = 1, m_angleUnit = 2, m_anglePrecision = 1;
    bool m_fit = false;
    int m_unitSystem = 0;
    bool m_filling = false;
};

class CCPaperSize : public QDialog {
public:
    explicit CCPaperSize(QWidget* parent = nullptr);
    CPaperPag& Form() { return *m_form; }
    int exec() override;
    void done(int result) override;

private:
    CPaperPag* m_form;
};
