#pragma once
// The software renderer: surfaces hand their meshes to it while the view
// paints, and at the end of the paint pass it projects and clips their
// triangles against the sides of the view and rasterises them into the
// view's back buffer with the depth buffer of the pass (CMesh::AllocateDepthBuffer).
// There is one, behind GetRenderer(); it is the meshes' renderer hook.

#include <unordered_set>
#include <vector>

#include "mesh/MeshHandOff.h"

class CDC;
class CMesh;
class CTriangle;
class CVertex;

class CRender : public MeshRendererHook {
public:
    // Registers with the meshes (CMesh::SetRenderer).
    CRender();
    ~CRender() override;
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // Lists the mesh unless it is listed, and hands it over for this pass.
    void AddMesh(CMesh* mesh) override;
    void RemoveMesh(CMesh* mesh) override;
    void BeginPass() override;
    // For each mesh of the pass: empties its clipped containers, shades its
    // vertices and fills its clipped triangles with the triangles that lie
    // (partly) inside the four sides x = 0 .. W, y = 0 .. H (the edges of the
    // back buffer's pixels, device units).
    void ClipScene(const CDC* dc) override;
    // Clips the scene and rasterises the clipped triangles of the meshes of
    // the pass into the back buffer, then ends the pass: the clipped pieces
    // are freed and meshes must be handed over again to be painted again.
    void Rasterise(const CDC* dc) override;

    const std::vector<CMesh*>& Meshes() const { return m_meshes; }
    bool IsInPass(const CMesh* mesh) const { return m_pass.count(const_cast<CMesh*>(mesh)) != 0; }

    // Forgets every mesh and registers with the meshes again (tests).
    void Reset();

private:
    void ClipMesh(CMesh& mesh, int width, int height);
    void ClipTriangle(CMesh& mesh, CTriangle* triangle, int width, int height);
    std::vector<CMesh*> PassMeshes() const;

    std::vector<CMesh*> m_meshes;
    std::unordered_set<CMesh*> m_pass;
};

// The process-wide renderer, made on first use (start-up).
CRender& GetRenderer();
// Empties its lists and makes it the meshes' renderer again (tests).
void ResetRenderer();
