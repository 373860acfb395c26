#pragma once
// What a mesh needs of the software renderer and of the drawing view, kept as
// small interfaces so the model does not depend on either: the renderer keeps
// a list of meshes to rasterise (a mesh withdraws itself when destroyed), and
// the view tells the mesh record which drawing format version is being read
// and gives the back buffer that surfaces are rasterised into.

#include <vector>

class CBitmap;
class CDC;
class CMesh;

// The single software renderer's list of queued meshes.
class MeshRendererHook {
public:
    virtual ~MeshRendererHook() = default;
    // Adds the mesh unless it is already listed.
    virtual void AddMesh(CMesh* mesh) = 0;
    // Removes the mesh when it is listed.
    virtual void RemoveMesh(CMesh* mesh) = 0;
    // A paint pass opens: only meshes handed over from now on are painted.
    virtual void BeginPass() {}
    // Projects and clips the meshes of the pass against the view's sides.
    virtual void ClipScene(const CDC* /*dc*/) {}
    // Rasterises the meshes of the pass into the back buffer; ends the pass.
    virtual void Rasterise(const CDC* /*dc*/) {}
};

// The view the meshes were given; the drawing's format version is read through it.
class MeshViewHook {
public:
    virtual ~MeshViewHook() = default;
    virtual int DrawingFormatVersion() const = 0;
    // The off-screen buffer the view paints into; null while it has none.
    virtual CBitmap* GetBackBitmap() const { return nullptr; }
};

// Logical-to-device mapping of the device context the vertices are lit for.
class DeviceMapping {
public:
    virtual ~DeviceMapping() = default;
    virtual void LPtoDP(int& x, int& y) const = 0;
};

// The process-wide renderer and view of the meshes (user-interface thread only).
struct MeshHandOff {
    MeshRendererHook* renderer = nullptr;
    const MeshViewHook* view = nullptr;
    // One depth value per back-buffer pixel, rows from the top, while a paint
    // pass is open (CMesh::AllocateDepthBuffer to CMesh::RasteriseScene).
    std::vector<float> depth;
    int depthWidth = 0;
    int depthHeight = 0;
    bool hasDepth = false;
    // The version of the drawing file being read while a FileVersionScope
    // (src/figures/base/FileVersionScope.h) is open; scopes counts the open ones.
    int fileVersion = 2;
    int fileVersionScopes = 0;
};

MeshHandOff& MeshHandOffState();
// Forgets the renderer and the view (tests).
void ResetMeshHandOff();

// The format version in force for the figure and mesh records: the version of
// the file being read while a FileVersionScope is open; otherwise the view's
// drawing format version, or, with no view set, the version every drawing is
// written with (2).
int MeshRecordVersion();
