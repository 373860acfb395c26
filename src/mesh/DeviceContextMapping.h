#pragma once
// The logical-to-device mapping of a device context, for CVertex::Shade.

#include "mesh/MeshHandOff.h"
#include "platform/gdi/CDC.h"

class CMesh;

class DeviceContextMapping : public DeviceMapping {
public:
    explicit DeviceContextMapping(const CDC& dc) : m_dc(dc) {}
    void LPtoDP(int& x, int& y) const override {
        CPoint p{x, y};
        if (!m_dc.LPtoDP(&p)) return;
        x = p.x;
        y = p.y;
    }

private:
    const CDC& m_dc;
};

// CVertex::Shade of every vertex in ascending id order, for the context
// (without one the screen points stay logical).
void ShadeVertices(CMesh& mesh, const CDC* dc);
