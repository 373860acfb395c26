#pragma once
// The text tests' fixture: an offscreen editor host given to the texts, the
// identity view (a drawing unit is a logical unit of the host's device
// contexts), and texts made with their frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "figures/text/CTextCad.h"
#include "geometry/identity_view.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        CTextCad::SetParentWindow(&host);
        dc = host.PreparedDC();
    }
    void TearDown() override { CTextCad::SetParentWindow(nullptr); }

    // A text whose frame has the corners (x0, y0) and (x1, y1).
    static std::unique_ptr<CTextCad> MakeText(double x0, double y0, double x1, double y1) {
        auto text = std::make_unique<CTextCad>();
        text->OnCreateButtonDown(CVector(x0, y0, 0));
        text->OnCreateButtonUp(CVector(x1, y1, 0));
        text->UpdateFrame();
        return text;
    }
    // A text with content, not being edited.
    std::unique_ptr<CTextCad> TextWith(const std::string& content, double width = 1000, double height = 300) {
        auto text = MakeText(0, 0, width, height);
        text->SetText(dc.get(), content, 0);
        return text;
    }
    OffscreenTextEditor& Editor() { return *host.OffscreenEditor(); }
    RichTextDocument& Doc() { return Editor().Document(); }
    // The frame's extent from its box.
    static CAABB Box(CTextCad& text) {
        text.Refresh();
        return text.CalcBoundingBox();
    }

    OffscreenTextEditorHost host;
    std::unique_ptr<CDC> dc;
};
