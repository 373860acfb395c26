#pragma once
// "Snap and grid settings" (command 40322): three pages, "Snap And Grid"
// (4015), "Object Snap" (4013) and "Polar Tracking" (4014), filled from the
// snap engine's settings and read back after OK. The settings go to and
// from the pages in the engine's order: the twelve object-snap switches,
// then the ten grid values. The polar-tracking page keeps its two switches
// to itself.

#include "drawing/snap/SnapSettings.h"
#include "geometry/CProperty.h"

#include <QDialog>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;

class CSnapGridDlg : public QWidget, public CProperty {
public:
    CSnapGridDlg();
    void Load(const SnapSettings& settings);
    // False, with the refused field's message shown and focused, for a
    // value that is not a number.
    bool Store(SnapSettings& settings);

private:
    QCheckBox* m_gridOn;
    QCheckBox* m_snapOn;
    QLineEdit* m_edits[8]; // angle, grid x and y, polar distance, x and y base, snap x and y
};

class CSnapObjectDlg : public QWidget, public CProperty {
public:
    CSnapObjectDlg();
    void Load(const SnapSettings& settings);
    void Store(SnapSettings& settings) const;
    // The twelve switches as named integers ("appint" ... "trackingon"),
    // made with new: the list's holder owns them.
    void GetProperties(std::vector<CProperty*>& list) override;
    void SetAll(bool on);

private:
    QCheckBox* m_switches[12];
};

class CPolarTrackDlg : public QWidget, public CProperty {
public:
    CPolarTrackDlg();

private:
    QCheckBox* m_additionalAngle;
    QCheckBox* m_trackingOn;
};

class CSnapDlg : public QDialog {
public:
    CSnapDlg(const SnapSettings& settings, QWidget* parent = nullptr);
    const SnapSettings& Settings() const { return m_settings; }
    CSnapObjectDlg* ObjectPage() const { return m_object; }
    void done(int result) override;

private:
    SnapSettings m_settings;
    CSnapGridDlg* m_grid;
    CSnapObjectDlg* m_object;
    CPolarTrackDlg* m_polar;
};
