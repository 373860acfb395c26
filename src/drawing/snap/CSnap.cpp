/*
 * Adjusts a point to nearby geometry or the grid. Track lets the object snaps work first and the
 * grid after them, all on the same point, so a later step sees what an earlier one made of it. The
 * individual snaps and guides are bound to this object with a copy of the spacing, so ResetSnaps
 * must follow a change of spacing. Markers are drawn in XOR style, which means the shown flags
 * have to match what is on the screen.
 */
#include "drawing/snap/CSnap.h"

#include <cmath>
#include <cstring>

#include "drawing/CDraw.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr COLORREF kMarkerPen = 0xDD7834;
constexpr COLORREF kMarkerFill = 0xDB702A;
// While the on-object marker is shown, the nearest-point step holds within
// this distance (drawing units) of it.
constexpr double kNearestHold = 10.0;

// A snap pass of the drawing for the scope's life (none without a drawing).
class PassScope {
public:
    explicit PassScope(CDraw* drawing) : m_drawing(drawing) {
        if (m_drawing != nullptr) m_drawing->BeginSnapPass();
    }
    // Ends the pass on every way out, including the early return in Track. Copying is disabled
    // because a copy would end the same pass twice.
    ~PassScope() {
        if (m_drawing != nullptr) m_drawing->EndSnapPass();
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    CDraw* m_drawing;
};

bool IsFiniteAbove0(float value) {
    // The comparison alone would let infinity through.
    return std::isfinite(value) && value > 0.0f;
}
} // namespace

CSnap::CSnap() {
    ResetSnaps();
}

// Returns a pointer into settings, so writing through it changes the mode directly. Names are
// case-sensitive; a null or unknown name gives null. The parallel, extension and apparent
// intersection modes have no name here.
std::int32_t* CSnap::ModeFlag(const char* name) {
    if (name == nullptr) return nullptr;
    const struct {
        const char* name;
        std::int32_t* flag;
    } modes[] = {{"end", &settings.snapEndPoint},    {"mid", &settings.snapMidPoint},
                 {"perp", &settings.snapPerpendicular}, {"inter", &settings.snapIntersection},
                 {"center", &settings.snapCenter},   {"near", &settings.snapNearest},
                 {"tangent", &settings.snapTangent}};
    for (const auto& mode : modes)
        if (std::strcmp(name, mode.name) == 0) return mode.flag;
    return nullptr;
}

bool CSnap::ToggleMode(const char* name) {
    std::int32_t* flag = ModeFlag(name);
    if (flag == nullptr) return false;
    *flag = *flag == 0 ? 1 : 0;
    const SnapSettings& s = settings;
    // The master switch is derived from all ten modes, including those that cannot be toggled by
    // name. Turning off the end point mode therefore leaves object snapping on while, say, the
    // extension mode is set.
    settings.objectSnapOn = s.snapEndPoint != 0 || s.snapMidPoint != 0 || s.snapPerpendicular != 0 ||
                                    s.snapIntersection != 0 || s.snapCenter != 0 || s.snapNearest != 0 ||
                                    s.snapTangent != 0 || s.snapParallel != 0 || s.snapExtension != 0 ||
                                    s.apparentIntersection != 0
                                ? 1
                                : 0;
    return *flag == 1;
}

void CSnap::ClearModes() {
    // Clears the master switch along with the modes; grid snapping (snapOn) is left alone.
    for (std::int32_t* flag :
         {&settings.apparentIntersection, &settings.snapCenter, &settings.snapEndPoint, &settings.snapExtension,
          &settings.snapIntersection, &settings.snapMidPoint, &settings.snapNearest, &settings.snapParallel,
          &settings.snapPerpendicular, &settings.objectSnapOn, &settings.snapTangent})
        *flag = 0;
}

// Asks the drawing directly, whatever modes are switched on. An empty kind tries midpoint, nearest
// and end point in that order and stops at the first success; an unknown kind gives false.
bool CSnap::Query(CVector& point, CVector& direction, CDC* dc, const std::string& kind) {
    if (drawing == nullptr) return false;
    if (kind == "center") return drawing->SnapCentre(point, dc);
    if (kind == "end") return drawing->SnapEndpoint(point, direction, dc);
    if (kind == "inter") return drawing->SnapIntersection(point, dc);
    if (kind == "mid") return drawing->SnapMidpoint(point, direction, dc);
    if (kind == "near") return drawing->SnapNearest(point, direction, dc);
    if (kind.empty())
        return drawing->SnapMidpoint(point, direction, dc) || drawing->SnapNearest(point, direction, dc) ||
               drawing->SnapEndpoint(point, direction, dc);
    return false;
}

// Centre, end point, extension, intersection, midpoint and nearest compete in that order, and the
// first hit shuts out the rest. The guides and the tangent step run whether or not one was found.
// False is returned only when the marker holds the point.
bool CSnap::TrackObjects(CVector& point, CDC* dc) {
    const SnapSettings& s = settings;
    bool found = false;
    if (s.apparentIntersection != 0 && drawing != nullptr) drawing->SnapApparentIntersection(point);
    // Overwrites found, so each call after the first must be guarded by !found or an earlier hit
    // would be lost.
    const auto trackWith = [&](CSnapPoint& snap) {
        snap.Track(point, dc);
        found = snap.IsFound();
    };
    if (s.snapCenter != 0) trackWith(centSnap);
    if (s.snapEndPoint != 0 && !found) trackWith(endSnap);
    if (s.snapExtension != 0 && !found && drawing != nullptr) found = drawing->SnapOnAnyFigure(point, dc);
    if (s.snapIntersection != 0 && !found) trackWith(intSnap);
    if (s.snapMidPoint != 0 && !found) trackWith(midSnap);
    if (s.snapNearest != 0 && !found) {
        // Leaving here keeps the marker as it is and skips the guides and the tangent; the false
        // result makes Track skip the grid as well.
        if (markerShown && CVector::Length(CVector::Sub(markerPos, point), false) < kNearestHold) return false;
        trackWith(nearSnap);
    }
    if (s.snapExtension != 0 && dc != nullptr) {
        const COLORREF fill = kMarkerFill;
        {
            SnapXorScope scope(*dc, PS_SOLID, 1, kMarkerPen, &fill);
            // Drawing the square again at the old position removes it, so markerPos may change
            // only after this block.
            if (markerShown) DrawSnapSquare(*dc, markerPos);
            if (found) DrawSnapSquare(*dc, point);
            markerShown = found;
        }
        markerPos = point;
    }
    if (s.snapParallel != 0) paraGuide.Track(point, dc);
    if (s.snapPerpendicular != 0) perpGuide.Track(point, dc);
    if (s.snapTangent != 0 && drawing != nullptr) drawing->SnapTangent(point, dc);
    return true;
}

void CSnap::TrackGrid(CVector& point, CDC* dc) {
    gridSnap.Track(point, dc);
    gridGuide.Track(point, dc);
}

void CSnap::Track(CVector& point, CDC* dc) {
    PassScope pass(drawing);
    // A held marker ends the tracking before the grid can pull the point away.
    if (settings.objectSnapOn != 0 && !TrackObjects(point, dc)) return;
    if (settings.snapOn != 0) TrackGrid(point, dc);
}

void CSnap::FindAll(CVector& point, CDC* dc) {
    PassScope pass(drawing);
    const SnapSettings& s = settings;
    // The second result of Find is not needed here and goes into a scratch vector.
    const auto find = [&](CSnapPoint& snap) {
        CVector scratch;
        snap.Find(point, scratch, dc);
    };
    if (s.objectSnapOn != 0) {
        if (s.snapParallel != 0) {
            paraGuide.Click(point);
            paraGuide.Track(point, dc);
        }
        if (s.snapPerpendicular != 0) {
            perpGuide.Click(point);
            // Each guide is clicked at the point before it tracks. The midpoint is searched only
            // while the perpendicular mode is off.
            perpGuide.Track(point, dc);
        } else if (s.snapMidPoint != 0) {
            find(midSnap);
        }
        if (s.snapNearest != 0) find(nearSnap);
        if (s.snapEndPoint != 0) find(endSnap);
        if (s.snapIntersection != 0) find(intSnap);
        if (s.snapCenter != 0) find(centSnap);
    }
    if (s.snapOn != 0) {
        find(gridSnap);
        gridGuide.Click(point);
        gridGuide.Track(point, dc);
        // With grid snapping on, the closing Track call is skipped.
        return;
    }
    // Track opens a pass of its own inside the one above, so the drawing's begin and end calls
    // nest here.
    Track(point, dc);
}

void CSnap::ResetSnaps() {
    const CVector spacing(settings.snapSpacingX, settings.snapSpacingY, 0, 1);
    paraGuide.Bind(this, spacing);
    perpGuide.Bind(this, spacing);
    for (CSnapPoint* snap : {static_cast<CSnapPoint*>(&endSnap), static_cast<CSnapPoint*>(&midSnap),
                             static_cast<CSnapPoint*>(&nearSnap), static_cast<CSnapPoint*>(&intSnap),
                             static_cast<CSnapPoint*>(&centSnap)})
        snap->Bind(this, spacing);
    // Unlike the other snaps, the grid snap also needs the base point its grid is counted from.
    gridSnap.Bind(this, CVector(settings.baseX, settings.baseY, 0, 1), spacing);
    gridGuide.Bind(this, spacing);
}

bool CSnap::ApplySettings(const SnapSettings& values, CDraw* target, CDC* dc) {
    // A zero or unreadable step would make every snapped click NaN.
    if (!IsFiniteAbove0(values.gridSpacingX) || !IsFiniteAbove0(values.gridSpacingY) ||
        !IsFiniteAbove0(values.snapSpacingX) || !IsFiniteAbove0(values.snapSpacingY) ||
        !std::isfinite(values.baseX) || !std::isfinite(values.baseY))
        return false;
    // Reached only with usable values, so a rejected set leaves the current settings, drawing and
    // bindings unchanged.
    settings = values;
    markerShown = false;
    drawing = target;
    ResetSnaps();
    // The marker position itself is the tracked point. Because markerShown was cleared above, the
    // hold near the old marker cannot stop this call.
    Track(markerPos, dc);
    return true;
}

void CSnap::DrawGrid(CDC* dc, CDraw* target) {
    if (settings.gridOn != 0 && target != nullptr) target->DrawGrid(dc, settings.gridSpacingX);
}

int CSnap::ToggleGrid() {
    settings.gridOn = settings.gridOn == 0 ? 1 : 0;
    // Grid snapping follows the visible grid, whatever it was before: hiding the grid also
    // switches the snapping off.
    settings.snapOn = settings.gridOn;
    return settings.gridOn;
}

void CSnap::ForgetMarks() {
    // Only the flag is cleared and no square is drawn. This suits a surface from which the marks
    // are already gone, where an erasing XOR draw would bring one back.
    markerShown = false;
    for (CSnapPoint* snap : {static_cast<CSnapPoint*>(&endSnap), static_cast<CSnapPoint*>(&midSnap),
                             static_cast<CSnapPoint*>(&intSnap), static_cast<CSnapPoint*>(&nearSnap),
                             static_cast<CSnapPoint*>(&centSnap), static_cast<CSnapPoint*>(&gridSnap)})
        snap->ForgetMark();
    for (SnapGuide* guide : {static_cast<SnapGuide*>(&paraGuide), static_cast<SnapGuide*>(&perpGuide),
                             static_cast<SnapGuide*>(&gridGuide)})
        guide->ForgetMark();
}

bool CSnap::HasMarks() const {
    // Covers the same marks that ForgetMarks clears, so a new snap or guide has to be added in
    // both places.
    return markerShown || endSnap.shown || midSnap.shown || intSnap.shown || nearSnap.shown || centSnap.shown ||
           gridSnap.shown || paraGuide.shown || perpGuide.shown || gridGuide.shown;
}
