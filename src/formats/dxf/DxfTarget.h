#pragma once
// What the DXF reader asks of the drawing it reads into: the few operations
// its steps call, so the reader depends on no figure. The drawing implements
// it; tests record the calls, and a counting one times the reader alone.

#include <string>
#include <vector>

#include "geometry/CVector.h"

// The view of an active DXF viewport table record.
struct DxfViewport {
    CVector corner;    // 10, 20, 30
    CVector centre;    // 12, 22 (z 0)
    CVector origin;    // 110, 120, 130
    CVector xAxis;     // 111, 121, 131
    CVector yAxis;     // 112, 122, 132
    double circleZoom;  // 72
    double viewHeight;  // 40
    double aspectRatio; // whole part of 41
};

class DxfTarget {
public:
    virtual ~DxfTarget() = default;
    // Creates or updates a layer from a LAYER table record.
    virtual void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType,
                             int lineWeight) = 0;
    // Creates or updates a text style from a STYLE table record.
    virtual void DefineTextStyle(const std::string& name, const std::string& font, float height,
                                 float widthFactor) = 0;
    virtual void ApplyDxfViewport(const DxfViewport& viewport) = 0;
    // Declares an empty block of that name (a BLOCK_RECORD).
    virtual void DeclareDxfBlock(const std::string& name) = 0;
    // Makes the block of that name current, declaring it when needed.
    virtual void BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                               const CVector& base) = 0;
    // Makes the layer current, adding it when unknown; never called with an
    // empty name.
    virtual void UseLayer(const std::string& name) = 0;
    // The name of the current layer, which a load makes current again at its end.
    virtual std::string GetCurrentLayer() const = 0;
    // The colour number (group 62) of the entities that follow: 1 to 255,
    // 256 by layer (also when the entity names none), 0 by block; and
    // whether they are invisible (60 = 1).
    virtual void UseEntityStyle(int /*colour*/, bool /*invisible*/) {}

    // ---- Entities ---------------------------------------------------------------
    // Each makes one figure on the current layer and says whether it did:
    // input that builds nothing (too few or coincident points, a zero radius
    // or sweep, points not finite) makes none.

    // A polyline through the points; closed with three or more.
    virtual bool AddPolyline(const std::vector<CVector>& points, bool closed) = 0;
    virtual bool CreateCircle(const CVector& centre, double radius) = 0;
    // The arc about the centre from the start through the sweep (radians).
    virtual bool CreateArc(const CVector& centre, const CVector& start, double sweep) = 0;
    // A degree-3 curve over the control points (weights in w) with the knots.
    virtual bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) = 0;
    // A degree-3 curve through the fit points.
    virtual bool CreateSpline(const std::vector<CVector>& points) = 0;
    // A surface of the triangles, three corners each (3DFACE records, a
    // four-cornered one as two triangles), as one figure.
    virtual bool AddFaces(const std::vector<CVector>& /*corners*/) { return false; }
    // A text at the point; attachment 1 to 9 names the point's place on the
    // text's box (1 top left, 7 bottom left), rotation as the file gives it.
    virtual bool CreateText(const CVector& point, const std::string& text, double height, const std::string& style,
                            double rotation, int attachment) = 0;
    // A copy of the named block per cell of the grid (columns x rows, both at
    // least 1), each scaled, turned by the rotation (degrees) about the
    // block's base point and placed with it on the insertion point moved by
    // the cell's spacing; the number of copies placed (0 for an unknown or
    // empty block), or below 0 when the copies were refused: -1 as more
    // figures than a load may copy, -2 as nested too deep.
    virtual int InsertDxfBlock(const std::string& name, float rotation, const CVector& scale,
                               const CVector& insertion, int columns, int rows, const CVector& spacing) = 0;
    // Moves the figure made last into the block being defined.
    virtual void MoveLastFigureToBlock() = 0;
    // Moves the figure made last (an attribute's text) into the block copies
    // the insert just before it made (one for each copy, moved with it in the
    // grid), in the block being defined when inBlock; false, changing
    // nothing, without such copies.
    virtual bool AttachLastFigureToInsert(bool /*inBlock*/, int /*copies*/) { return false; }
    // The blocks section has ended: entities that follow belong to no block.
    virtual void EndDxfBlocks() {}
};
