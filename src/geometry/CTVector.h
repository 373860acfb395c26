#pragma once
// The transform builder: writes the matrices of the view state. Primitive
// transforms are queued as 4 x 4 matrices on one process-wide pending list; an
// apply multiplies them in queue order, composes the product into the
// transform pair or the camera pair, recomputes the pair's inverse with the
// dense solver and empties the list. Stacks save and restore each pair.
//
// All lists are shared by every builder in the process (a builder holds only
// the kind of its last apply); user-interface thread only. A typical edit:
//   CTVector b; b.PushTransform(); b.IdentityTransform();
//   b.Translate(-q); b.RotateZ(a); b.Translate(q); b.Apply();
//   ... p.MulTransform(p) for each point ...; b.PopTransform();

#include "geometry/CVector.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ByteReader;
class ByteWriter;
class CAABB;

// The builder's process-wide lists: each an ordered sequence of matrix rows,
// four per matrix (row i's x, y, z, w are columns 0 to 3).
struct TransformLists {
    std::vector<CVector> PendingTransforms; // queued matrices, oldest first
    std::vector<CVector> TransformStack;
    std::vector<CVector> InverseTransformStack;
    std::vector<CVector> InverseCameraStack;
    std::vector<CVector> CameraStack;
};

TransformLists& GetTransformLists();
// Empties every list (tests).
void ResetTransformLists();

// Inverse of a 4 x 4 matrix by four solves of M · xj = ej with the dense
// solver; a singular matrix gives the solver's partial solution.
void InvertBySolve(const double m[4][4], double out[4][4]);

class CTVector {
public:
    CTVector() = default;
    CTVector(const CTVector&) = default;
    CTVector& operator=(const CTVector&) = default;
    virtual ~CTVector() = default;

    // Queue operations; none changes the view state. Angles in radians; axes
    // are expected to have length 1.
    void Translate(CVector v);
    void Scale(double kx, double ky, double kz);
    void RotateX(double a);
    void RotateY(double a);
    void RotateZ(double a);
    void RotateAxis(CVector n, double a);
    // x' = x + a·y, y' = y + b·x.
    void Shear(double a, double b);
    void ScaleAlong(CVector n, float k);
    void Reflect(CVector n);
    // Flattens along n.
    void ProjectAlong(CVector n);
    void QueueFrame(CVector u, CVector v, CVector n, CVector o);

    // Transform := Transform · (product of the queue), with its inverse.
    void Apply();
    // InverseCamera := InverseCamera · (product of the queue), with its inverse.
    void ApplyCompose();
    // Drops the queue.
    void ApplyReplace();

    void PushTransform();
    // Restores the last pushed pair; with nothing pushed does nothing and
    // answers false.
    bool PopTransform();
    void PushCamera();
    bool PopCamera();
    void IdentityTransform();
    // Identity, then the translation (0, 0, NearPlane), applied together with
    // whatever was queued before.
    void ResetTransform();
    void GetTransformMatrix(double out[16]) const;
    void SetTransformPair(const double a[16], const double b[16]);
    double GetCameraScale() const;

    // Camera, view presets and the view-state record (CTVectorCamera.cpp).
    void BuildCamera(CVector u, CVector v, CVector n, CVector p);
    void BuildViewPreset(CVector r0, CVector r1, CVector r2, CVector r3);
    // "top", "bottom", "left", "right", "front", "back" and the oblique "NE",
    // "NW", "SE", "SW" about the box's centre; other names change nothing.
    void ApplyViewPreset(std::string_view name, const CAABB& box);
    void SetViewPreset(std::string_view name);
    void IdentityCamera();
    void ResetCamera();
    // Changes whenever anything the projections read changes.
    std::uint64_t ViewStateHash() const;

    // The 321-byte view-state record of the older drawing layout. A record
    // that runs past the end fails the reader and changes nothing.
    bool ReadViewState(ByteReader& file);
    void WriteViewState(ByteWriter& file) const;
    static bool SkipViewState(ByteReader& file);

    // Kind of the last apply: 1 camera pair, 2 transform pair, 0 discarded.
    int mode = 0;
    CVector work[3];
};

// On the front, left and top planes flattens v onto the view plane (through a
// temporary transform) and answers 1; on the free plane does nothing (0).
int ProjectToViewPlane(CVector& v);
