#pragma once
// The dimension tests' fixture: the identity view (a millimetre is a
// logical unit), an offscreen text host whose device context lays labels
// out, and dimensions built as the tools build them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/identity_view.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"
#include "support/vector_expect.h"

class DimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        CTextCad::SetParentWindow(&host);
        dc = host.PreparedDC();
    }
    void TearDown() override { CTextCad::SetParentWindow(nullptr); }

    // A linear, leader or multiline dimension pressed at p, dragged and
    // released at q, then built.
    std::unique_ptr<CDim> Dragged(const char* kind, CVector p, CVector q) {
        auto dim = std::make_unique<CDim>();
        dim->KindFromName(kind);
        dim->OnCreateButtonDown(p);
        dim->DrawRubberBand(0, nullptr, q);
        dim->OnCreateButtonUp(q);
        dim->Regenerate(dc.get());
        return dim;
    }
    // The hit record of a straight edge from a to b, hit at its middle.
    static std::vector<CVector> EdgeRecord(CVector a, CVector b, int id0 = 0, int id1 = 1) {
        return {a, CVector((a.x + b.x) / 2, (a.y + b.y) / 2, 0), b, CVector(id0, id1, id0 + 0.5, 1)};
    }
    // An angle between two edges, built.
    std::unique_ptr<CDim> Angle(CVector a0, CVector a1, CVector b0, CVector b1) {
        auto dim = std::make_unique<CDim>();
        dim->KindFromName("DimA");
        dim->OnCreateButtonDown(a0);
        dim->AddPicks(EdgeRecord(a0, a1));
        dim->AddPicks(EdgeRecord(b0, b1));
        dim->Regenerate(dc.get());
        return dim;
    }
    static std::vector<CVector> Part(const CDim& dim, int i) { return FirstPolyline(dim.Child(i)); }
    static std::string Text(const CFigure* figure) {
        const auto* text = dynamic_cast<const CTextCad*>(figure);
        return text != nullptr ? text->GetText() : std::string();
    }

    OffscreenTextEditorHost host;
    std::unique_ptr<CDC> dc;
};
