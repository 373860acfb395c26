#pragma once
// The view camera: an eye point, a target, a frame of three axes, a rotation
// centre and a field of view. Every drawing keeps one (outside its figure
// list, never drawn); the native file stores its 200-byte record right after
// the figure table. The camera's fields are the lasting description of the
// view; the live view is the process-wide view state, which the camera writes
// through CTVector::BuildCamera whenever its frame changes.
//
// The axes are not kept at unit length: zooming scales the x and y axes.
// Besides the drawing's cameras there is one process-wide camera, made at
// start-up (ProcessCamera), whose eye the surface shading reads.
//
// Bad values never reach the view state: operations given a point, angle,
// box or factor that is not finite change nothing, and a record with such
// values loads as a reset camera.

#include <cstdint>
#include <memory>
#include <string_view>

#include "figures/base/CFigure.h"
#include "geometry/CVector.h"

class ByteReader;
class ByteWriter;
class CAABB;
class CDC;

class CCAM : public CFigure {
public:
    // Zero vectors, field of view 39.598 degrees; sets the view state's near
    // distance from that field of view (every camera does, clones included).
    CCAM();
    ~CCAM() override;

    // ---- Figure slots -------------------------------------------------------

    // A new camera (so the near distance is set from the default field of
    // view) copying this one.
    std::unique_ptr<CFigure> Clone() const override;
    // The figure's rotation (slot 22) stays visible beside the camera's turns.
    using CFigure::Rotate;
    // Position += offset; matrices rebuilt; target := position + z axis.
    // A non-finite offset changes nothing.
    void Move(CVector offset) override;
    // Position, field of view, target, axes and rotation centre of another
    // camera, then the figure part. The view state is not touched.
    void CopyFrom(const CFigure& source) override;
    // The camera is never drawn.
    void Draw(CDC* dc) override;
    // The older layout: skips its 200 bytes; the camera keeps its state. A
    // short record fails the reader.
    bool OpenLegacy(ByteReader& file) override;
    // The 200-byte record; the zoom factor goes to the current process-wide
    // factor (the last applied one and the view state are left alone: the
    // caller rebuilds the matrices). A short record fails the reader and
    // changes nothing; a record with values that are not finite, a field of
    // view outside (0, 180) degrees or a degenerate frame is consumed and
    // leaves the camera reset (zoom factor 1).
    bool Open(ByteReader& file) override;
    // Writes the record, then rebuilds the matrices and the near distance.
    void Save(ByteWriter& file) override;

    // ---- Frame and view state -------------------------------------------------

    // The start frame (eye at the origin looking down -z, y axis (0, -1, 0)),
    // both zoom factors 1, field of view 39.598, matrices and near distance
    // rebuilt. The rotation centre stays.
    void Reset();
    // Stores the frame; the z axis is also the target. Rebuilds nothing.
    void SetFrame(const CVector& position, const CVector& zAxis, const CVector& xAxis, const CVector& yAxis);
    // The view state's camera pair from the axes (rows) and the position.
    void RebuildViewMatrices();
    // Moves the eye onto the box centre; without a box, puts the eye at the
    // origin and rebuilds.
    void CenterOn(const CAABB* box);
    CVector GetPosition() const { return m_position; }
    CVector GetTarget() const { return m_target; }
    CVector GetXAxis() const { return m_xAxis; }
    CVector GetYAxis() const { return m_yAxis; }
    CVector GetZAxis() const { return m_zAxis; }
    CVector GetRotationCenter() const { return m_rotationCenter; }
    // (window right, window top, 0, 1) of the view state.
    CVector GetWindowTopRight() const;

    // ---- Zoom ---------------------------------------------------------------

    // Scales the frame about the eye, in the camera's own x and y axes, by
    // factor / last applied factor. A factor that is not finite or not above 0
    // is ignored; others are clamped to 1e-6 ... 1e6.
    void SetZoom(float factor);
    // SetZoom(1 / current factor).
    void ResetZoom();
    // After a zoom back to 1: the x and y axes made exactly unit long, their
    // directions kept, so that a frame zoomed away and back holds the same
    // numbers as one that never left (the scaling there and back rounds).
    void SnapToUnitScale();

    // ---- Field of view and clipping distances ---------------------------------

    float GetFieldOfView() const { return m_fieldOfView; }
    // A new value is stored and sets the near distance; the stored value again
    // recomputes the field of view from the near distance and viewport height.
    // Values outside (0, 180) degrees are ignored.
    void SetFieldOfView(float degrees);
    float GetNear() const;
    float GetFar() const;
    // Values that are not finite are ignored.
    void SetNear(float value);
    void SetFar(float value);

    // ---- Navigation ---------------------------------------------------------

    // Modes of the view's keys: Left 0, Right 1, Up 10, Down 11, Page Up 20,
    // Page Down 21; a key step passes the same point twice. A drag moves the
    // eye by the points' screen difference (mode 1 vertical only, 2
    // horizontal only).
    void Pan(int mode, const CVector& first, const CVector& second);
    // Pan's mode 0 by the screen offset between the points unrounded, so
    // that a pan by a fraction of a screen unit moves the camera.
    void PanExactly(const CVector& first, const CVector& second);
    // Key modes 0/1 about z, 10/11 about y, 20/21 about x by ±0.1 rad; drag
    // modes 31, 32, 33 about x, y, z by a tenth of the points' angle
    // difference. In place the camera's own axes turn (and lose their zoom
    // scale); otherwise the drawing turns about the rotation centre.
    void Rotate(int mode, const CVector& first, const CVector& second, std::uint8_t inPlace);
    // The drawing's name for Rotate.
    void Turn(int mode, const CVector& first, const CVector& second, std::uint8_t inPlace) {
        Rotate(mode, first, second, inPlace);
    }
    // One turn by the angle about x (axis 1), y (2) or z (3); another axis
    // turns nothing (in place the axes are still renormalised).
    void RotateAbout(int axis, float angle, std::uint8_t inPlace);
    // Aims from the eye at the target; an eye equal to the target stores both
    // and changes nothing else.
    void LookAt(const CVector& eye, const CVector& target);
    // Brings the box centre under view point (0, 0); without a box as CenterOn.
    void AlignToViewOrigin(const CAABB* box);
    // Perspective on: back to the start camera; off: the 45-degree tilt of the
    // camera pair. Then the perspective flag flips. The box is not used.
    void TogglePerspectiveView(const CAABB* box);
    // The named view preset of the drawing transform; "perpective" also flips
    // the perspective flag.
    void ApplyNamedView(std::string_view name, const CAABB* box);
    void ApplyStandardView(std::string_view name, const CAABB* box) { ApplyNamedView(name, box); }

private:
    void SetNearFromFieldOfView();
    // The start frame and field of view of Reset, nothing rebuilt.
    void SetStartFrame();
    void TurnBy(int axis, double angle, std::uint8_t inPlace);
    // Builds the camera pair from the frame and takes the frame; false, with
    // fields and view state unchanged, for a frame that is degenerate or
    // would put values that are not finite into the view state.
    bool ApplyFrame(const CVector& x, const CVector& y, const CVector& z, const CVector& position);

    CVector m_position;
    CVector m_target;
    CVector m_xAxis;
    CVector m_yAxis;
    CVector m_zAxis;
    CVector m_rotationCenter;
    float m_fieldOfView = 39.598f;
};

// The two process-wide zoom factors of the camera (user-interface thread).
struct CameraZoom {
    float current = 1.0f;     // what GetZoomScale answers
    float lastApplied = 1.0f; // the factor the camera frame carries
};
CameraZoom& GetCameraZoom();
// The current zoom factor: editing tools multiply pick distances by it.
float GetZoomScale();

// The process-wide camera, made once (at start-up, or on first use).
CCAM& ProcessCamera();

// Zoom factors back to 1 and the process camera dropped, so the next use makes
// it anew as start-up does (tests).
void ResetCameraState();

// atan2(v.y, v.x) in radians, from -pi to pi.
double AngleOfVector(CVector v);
