#pragma once
// The snap engine: turns the point under the mouse into a snapped point. The
// drawing embeds one; the view tracks it on every mouse move (Track) and the
// tools snap their clicks through it while snapping is on (FindAll). Both
// replace the point in place. Markers and guide lines are drawn in XOR on the
// device context given, so that each object erases what it drew by drawing
// it again; a null context draws nothing.
//
// The engine knows no figures: its snap objects ask it (Query), and it asks
// the drawing.

#include <string>

#include "drawing/snap/CSnapPara.h"
#include "drawing/snap/CSnapPerp.h"
#include "drawing/snap/CSnapPoint.h"
#include "drawing/snap/SnapSettings.h"
#include "geometry/CVector.h"

class CDC;
class CDraw;

class CSnap {
public:
    // Builds the snap objects and binds them as ResetSnaps does.
    CSnap();
    CSnap(const CSnap&) = delete;
    CSnap& operator=(const CSnap&) = delete;

    // The flag of a mode by its name ("end", "mid", "perp", "inter",
    // "center", "near", "tangent"; exact and case-sensitive), else null.
    std::int32_t* ModeFlag(const char* name);
    // Flips a named mode and recomputes objectSnapOn; gives the new state.
    // False, changing nothing, for an unknown name.
    bool ToggleMode(const char* name);
    // The ten mode flags and objectSnapOn := 0.
    void ClearModes();
    void SetDrawing(CDraw* target) { drawing = target; }

    // One query to the drawing: "center", "end", "inter", "mid", "near", or
    // "" for midpoint, then nearest, then end point. False without a drawing
    // and for any other kind.
    bool Query(CVector& point, CVector& direction, CDC* dc, const std::string& kind);
    // The per-move tracking; may replace the point.
    void Track(CVector& point, CDC* dc);
    // The click snapping; may replace the point.
    void FindAll(CVector& point, CDC* dc);
    // Binds every snap object to the engine: clears the found flags, releases
    // the parallel guide's lock and gives the grid snap its origin and steps.
    void ResetSnaps();

    SnapSettings GetSettings() const { return settings; }
    // Takes the settings as they stand, forgets the on-object marker, binds
    // the drawing, resets the snaps and tracks the stored marker position
    // once. False, changing nothing, for a spacing that is not a finite
    // number above 0 or a base that is not finite.
    bool ApplySettings(const SnapSettings& values, CDraw* target, CDC* dc);

    // Draws the drawing's grid at gridSpacingX while gridOn.
    void DrawGrid(CDC* dc, CDraw* target);
    // gridOn := not gridOn; snapOn follows it; gives the new value.
    int ToggleGrid();
    bool IsGridOn() const { return settings.gridOn != 0; }
    // A repaint wiped every marker and guide line: none is on screen any
    // more. The remembered positions stay.
    void ForgetMarks();
    // Whether a marker or guide line is on screen.
    bool HasMarks() const;

    CSnapPara paraGuide;
    CSnapPerp perpGuide;
    CSnapEndP endSnap;
    CSnapMidP midSnap;
    CSnapIntP intSnap;
    CSnapNearP nearSnap;
    CSnapCentP centSnap;
    CSnapGridP gridSnap;
    CSnapParaGrid gridGuide;
    bool markerShown = false;
    CVector markerPos{0, 0, 0, 1};
    CDraw* drawing = nullptr; // not owned
    SnapSettings settings;

private:
    // Track's object snaps; false when the nearest-point hold ended the move.
    bool TrackObjects(CVector& point, CDC* dc);
    void TrackGrid(CVector& point, CDC* dc);
};
