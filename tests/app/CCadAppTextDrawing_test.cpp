// Texts as a user sees them: drawn in the real main frame offscreen through
// the renderer and through the device context alike, kept laid out while
// the view pans, and on the pictures the PNG export and a printed page make.

#include "app/CCadApp.h"

#include "app/running_app.h"
#include "drawing/print/PrintDrawing.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/commands.h"
#include "platform/gdi/CDC.h"
#include "support/temp_folder.h"
#include "view/ImageExport.h"

#include <QImage>
#include <cmath>
#include <cstdlib>

namespace {

class CCadAppTextDrawingTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        ASSERT_NE(CTextCad::ParentWindow(), nullptr);
    }
    void TearDown() override {
        unsetenv("ORVOCAD_RENDERER");
        RunningAppFixture::TearDown();
    }

    // A text over the client rectangle with its content; mark: how many
    // first characters are bold and red.
    CTextCad* Add(QRect client, const std::string& content, int mark = 0) {
        auto* text = new CTextCad();
        text->OnCreateButtonDown(View()->ClientToWorld(CPoint(client.left(), client.top())));
        text->OnCreateButtonUp(View()->ClientToWorld(CPoint(client.right(), client.bottom())));
        text->UpdateFrame();
        EXPECT_TRUE(Drawing()->AddFigure(text));
        const auto dc = View()->GetPreparedDC();
        text->SetText(dc.get(), content, mark);
        return text;
    }
    // Plain, mixed formats, turned, mirrored, and a label.
    void AddTexts() {
        texts.push_back(Add(QRect(40, 40, 300, 60), "Plain text"));
        texts.push_back(Add(QRect(40, 140, 300, 60), "Mixed formats", 5));
        CTextCad* turned = Add(QRect(420, 60, 240, 60), "Turned");
        turned->SetReferencePoint(View()->ClientToWorld(CPoint(540, 90)));
        turned->Rotate(static_cast<float>(3.14159265358979 / 2), 3);
        texts.push_back(turned);
        CTextCad* mirrored = Add(QRect(40, 260, 300, 60), "Mirrored");
        Frame(); // laid out upright first
        mirrored->SetReferencePoint(View()->ClientToWorld(CPoint(190, 290)));
        mirrored->Scale(-1, 1);
        texts.push_back(mirrored);
        auto* label = new CTextCad();
        const auto dc = View()->GetPreparedDC();
        label->DrawLabel(dc.get(), View()->ClientToWorld(CPoint(450, 330)), "42.50");
        EXPECT_TRUE(Drawing()->AddFigure(label));
        texts.push_back(label);
    }
    // The text's box on the client, grown by a few pixels.
    QRect ClientBox(CTextCad* text) {
        const CAABB box = text->GetBoundingBox();
        const CPoint a = View()->WorldToClient(box.min), b = View()->WorldToClient(box.max);
        return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
            .adjusted(-3, -3, 3, 3);
    }
    void SetTextsHidden(bool hidden) {
        for (CTextCad* t : texts) t->SetHidden(hidden);
    }
    // What the texts add to the presented frame lies within their boxes,
    // and each adds some.
    void ExpectInkOnlyInTheBoxes() {
        const QImage with = Frame();
        SetTextsHidden(true);
        const QImage without = Frame();
        SetTextsHidden(false);
        ASSERT_EQ(with.size(), without.size());
        std::vector<int> inside(texts.size(), 0);
        int outside = 0;
        std::vector<QRect> boxes;
        for (CTextCad* t : texts) boxes.push_back(ClientBox(t));
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y)) continue;
                bool in = false;
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    if (boxes[i].contains(x, y)) {
                        ++inside[i];
                        in = true;
                    }
                if (!in) ++outside;
            }
        EXPECT_EQ(outside, 0);
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_GT(inside[i], 20) << "text " << i;
    }
    // Pixels darker than mid grey.
    static int Dark(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++n;
        return n;
    }

    std::vector<CTextCad*> texts;
};

TEST_F(CCadAppTextDrawingTest, TextsShowInkWithinTheirBoxesOnBothPaths) {
    AddTexts();
    Frame();
    for (CTextCad* t : texts) EXPECT_GE(t->LayoutCount(), 1);
    EXPECT_EQ(texts[0]->LaidOutCharCount(), 10);
    ExpectInkOnlyInTheBoxes();
    EXPECT_TRUE(texts[0]->IsSimpleLine()) << "drawn through the renderer";
    EXPECT_GE(texts[0]->GlyphBuildCount(), 1);

    setenv("ORVOCAD_RENDERER", "gdi", 1);
    ExpectInkOnlyInTheBoxes();
}

TEST_F(CCadAppTextDrawingTest, PanningKeepsTheLayouts) {
    AddTexts();
    Frame();
    std::vector<int> counts;
    for (CTextCad* t : texts) counts.push_back(t->LayoutCount());
    const CPoint before = View()->WorldToClient(texts[0]->GetBoundingBox().min);
    View()->PanBy(CSize(30, 20));
    Frame();
    const CPoint after = View()->WorldToClient(texts[0]->GetBoundingBox().min);
    EXPECT_NE(before, after) << "the view panned";
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i]->LayoutCount(), counts[i]) << i;
    ExpectInkOnlyInTheBoxes();
}

TEST_F(CCadAppTextDrawingTest, ThePngExportShowsTheTextsAsTheirOutlines) {
    // A drawing of one text, exported as the picture export prints a page.
    CDraw drawing;
    auto* text = new CTextCad();
    text->OnCreateButtonDown(CVector(0, 50, 0));
    text->OnCreateButtonUp(CVector(100, 0, 0));
    text->UpdateFrame();
    ASSERT_TRUE(drawing.AddFigure(text));
    const auto dc = View()->GetPreparedDC();
    text->SetText(dc.get(), "Printed", 0);
    TempFolder folder;
    const std::string path = folder.File("texts.png");
    std::string error;
    ASSERT_TRUE(ExportImage(&drawing, path, false, 1.0, error)) << error;
    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(Dark(png), 200);
    EXPECT_FALSE(text->GetLayerRecord().hidden) << "the text's layer record is back";
    // Without the view's editor host no text can be measured: none prints.
    CTextCad::SetParentWindow(nullptr);
    ASSERT_TRUE(ExportImage(&drawing, path, false, 1.0, error)) << error;
    EXPECT_EQ(Dark(QImage(QString::fromStdString(path))), 0);
}

TEST_F(CCadAppTextDrawingTest, TheReviewDrawingOfTextsOpensAndShowsThem) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    ASSERT_TRUE(app.OpenDroppedFile(data + "/drawings/texts.ovd"));
    for (int i = 0; i < Drawing()->GetFigureCount(); ++i)
        if (auto* t = dynamic_cast<CTextCad*>(Drawing()->GetFigure(i))) texts.push_back(t);
    ASSERT_GE(texts.size(), 5u);
    Frame();
    ExpectInkOnlyInTheBoxes();
}

// A repaint of a view that did not change shows the same pixels after the
// interface has drawn its own text (the side panel's rows, on the same font
// files), the review drawing's large zoomed-in letters included.
TEST_F(CCadAppTextDrawingTest, TextsKeepTheirPixelsWhenTheInterfaceDrawsItsOwnText) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    ASSERT_TRUE(app.OpenDroppedFile(data + "/drawings/texts.ovd"));
    ASSERT_TRUE(Commands().Run(kIdViewZoomToFit));
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    Frame();
    const QImage before = Frame();
    ASSERT_GT(Dark(before), 1000) << "letters are in the view";
    app.MainFrame()->UpdatePass();
    QApplication::processEvents();
    EXPECT_TRUE(Frame() == before);
}

TEST_F(CCadAppTextDrawingTest, AlignmentAndScaleWithBoxRunOnTheSelectedTexts) {
    CTextCad* a = Add(QRect(40, 40, 300, 60), "One");
    CTextCad* b = Add(QRect(40, 140, 300, 60), "Two");
    auto* line = new CLine(View()->ClientToWorld(CPoint(40, 300)), View()->ClientToWorld(CPoint(300, 320)));
    ASSERT_TRUE(Drawing()->AddFigure(line));
    Frame();
    EXPECT_FALSE(Commands().Update(kIdFormatTextScalesWithBox).enabled) << "no text selected";
    Drawing()->SelectFigures({a, b, line}, nullptr);
    ASSERT_TRUE(Commands().Run(kIdTextAlignCenter));
    for (CTextCad* t : {a, b}) {
        std::string face;
        int height = 0, effects = 0, alignment = 0;
        ASSERT_TRUE(t->QueryFormat(face, &height, &effects, &alignment));
        EXPECT_EQ(alignment, 3) << "centred";
    }
    Frame();
    EXPECT_TRUE(a->IsSimpleLine()) << "laid out again";

    EXPECT_TRUE(Commands().Update(kIdFormatTextScalesWithBox).enabled);
    EXPECT_EQ(Commands().Update(kIdFormatTextScalesWithBox).check, 0);
    ASSERT_TRUE(Commands().Run(kIdFormatTextScalesWithBox));
    EXPECT_TRUE(a->GetScaleWithBox());
    EXPECT_TRUE(b->GetScaleWithBox());
    EXPECT_EQ(Commands().Update(kIdFormatTextScalesWithBox).check, 1);
    ASSERT_TRUE(Commands().Run(kIdFormatTextScalesWithBox));
    EXPECT_FALSE(a->GetScaleWithBox());
}

} // namespace
