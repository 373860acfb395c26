#pragma once
// The one viewing state of the process: the transform pair (view to drawing
// and back), the camera pair (camera to world and back), the near and far
// distances, the view window and viewport extents in pixels, the perspective
// flag and the work plane. Every conversion between drawing millimetres and
// the view's pixels goes through it. User-interface thread only.
//
// Matrices act on row vectors: p' = p · M, translation in row 3.

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/ViewStateFields.h"
#include "platform/screen_types.h"

struct CVector;

void SetIdentityMatrix(double m[4][4]);

// Back to the start values (tests).
void ResetViewState();

// WorkPlaneMap and WorkPlaneAxes, the work plane's map and its axes, are
// defined with the vector (CVector.h).

// Truncates a pixel coordinate toward zero. Values beyond the pixel range are
// clamped, and NaN gives the missing-point marker 100000, so no conversion is
// undefined.
int ToPixel(double v);
// CVector::ToScreenPoint of each of count points into out: the same pixels,
// without caching the camera-space coordinates in the points.
void ToScreenPoints(const CVector* points, std::size_t count, CPoint* out);

void SetViewport(int width, int height);
CPoint GetViewportPoint();
void ScaleViewWindow(double k);
float GetNearPlane();
float GetFarPlane();
void SetNearPlane(float v);
void SetFarPlane(float v);
bool IsPerspective();
void TogglePerspective();
int GetProjectionPlane();
// "front", "left" or "top" (exact case) select that plane, anything else the
// free plane; returns the previous plane's name ("" for the free plane).
std::string SetProjectionPlane(std::string_view name);
// For the front, left and top planes writes axis 0 (U), 1 (V) or 2 (N) into
// x, y, z of v; for the free plane leaves v as it is.
void SetFixedPlaneAxis(CVector& v, int axis);

// Moves of the camera position (row 3 of the camera matrices).
void MoveCameraDepth(const CVector& v);
void MoveCameraXY(const CVector& v);
void SetCameraPosition(const CVector& v);
