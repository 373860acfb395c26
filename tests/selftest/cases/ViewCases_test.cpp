/*
 * Checks the View menu's self-test cases in two layers: first the helpers that judge pixels, image
 * files and paths, then the cases themselves in a started application. The helper tests work on
 * lambdas and small pictures in a temporary folder and need no window. The fixture starts the
 * application, binds the context and collects the cases. A test then changes the window, the page
 * set-up or the picture path, runs a case by its key and reads the outcome from ctx.ok and
 * ctx.failure.
 */
#include "selftest/cases/ViewCases.h"

#include "selftest/ui_case_app.h"
#include "drawing/CDraw.h"
#include "drawing/page/PrintSettings.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
TEST(ViewCasesTest, EighteenRowsUnderViewWithTheirOwnKeys) {
    std::vector<Case> cases;
    ViewCases(cases);
    ASSERT_EQ(cases.size(), 18u);
    std::set<std::string> keys;
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "View");
        EXPECT_TRUE(c.object.empty());
        keys.insert(c.key);
    }
    // The set drops repeats, so 18 keys from 18 rows prove that no two cases share one. Run
    // depends on this, as it takes the first case with a given key.
    EXPECT_EQ(keys.size(), 18u);
    EXPECT_EQ(cases.front().key, "scrollpan");
    EXPECT_EQ(cases.back().key, "zoomfitmenu");
}

TEST(IsInkTest, EveryByteAtMost214) {
    EXPECT_TRUE(IsInk(RGB(214, 214, 214)));
    EXPECT_TRUE(IsInk(RGB(0, 0, 0)));
    // One byte of 215 is enough to fail although the other two are 0: each byte is judged alone,
    // not their sum or brightness.
    EXPECT_FALSE(IsInk(RGB(215, 0, 0)));
    EXPECT_FALSE(IsInk(RGB(0, 215, 0)));
    EXPECT_FALSE(IsInk(RGB(0, 0, 215)));
    // CLR_INVALID is 0xFFFFFFFF, so its three colour bytes are 255 each and a pixel that could not
    // be read does not count as ink.
    EXPECT_FALSE(IsInk(CLR_INVALID)) << "off the frame";
}

TEST(FindInkInColumnTest, LooksFromThreeAboveToThreeBelowAndStopsAtTheFirstInk) {
    std::vector<int> rows;
    CPoint out;
    const auto white = [&](CPoint at) {
        rows.push_back(at.y);
        EXPECT_EQ(at.x, 40);
        return COLORREF(0xFFFFFF);
    };
    EXPECT_FALSE(FindInkInColumn(CPoint(40, 100), out, white));
    EXPECT_EQ(rows, (std::vector<int>{97, 98, 99, 100, 101, 102, 103}));
    EXPECT_EQ(out.x, 40);
    EXPECT_EQ(out.y, 100) << "the start when nothing is ink";
    rows.clear();
    const auto inkBelow = [&](CPoint at) {
        rows.push_back(at.y);
        return at.y >= 101 ? COLORREF(0) : COLORREF(0xFFFFFF);
    };
    EXPECT_TRUE(FindInkInColumn(CPoint(40, 100), out, inkBelow));
    EXPECT_EQ(out.y, 101);
    // The rows read are 97 to 101. Rows 102 and 103 are not asked for once 101 is ink.
    EXPECT_EQ(rows.size(), 5u);
}

TEST(ProbeImageFileTest, SizeCentreAndCornerOfAWrittenPngAndNothingForABadFile) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // With odd sides the centre is a single pixel: 61 / 2 = 30 and 41 / 2 = 20 in whole numbers.
    // The three colours differ, so a probe of the wrong place shows.
    QImage picture(61, 41, QImage::Format_ARGB32);
    picture.fill(qRgb(250, 245, 240));
    picture.setPixel(30, 20, qRgb(200, 10, 20));
    picture.setPixel(20, 20, qRgb(1, 2, 3));
    const std::string path = folder.File("probe.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    int w = 0, h = 0;
    COLORREF centre = 0, corner = 0;
    ASSERT_TRUE(ProbeImageFile(path, w, h, centre, corner));
    EXPECT_EQ(w, 61);
    EXPECT_EQ(h, 41);
    EXPECT_EQ(centre, RGB(200, 10, 20));
    EXPECT_EQ(corner, RGB(1, 2, 3));
    // A picture smaller than 21 pixels has no corner pixel: black.
    QImage tiny(4, 4, QImage::Format_ARGB32);
    tiny.fill(Qt::white);
    ASSERT_TRUE(tiny.save(QString::fromStdString(folder.File("tiny.png"))));
    ASSERT_TRUE(ProbeImageFile(folder.File("tiny.png"), w, h, centre, corner));
    EXPECT_EQ(corner, 0u);
    EXPECT_EQ(centre, 0xFFFFFFu);
    EXPECT_FALSE(ProbeImageFile(folder.File("missing.png"), w, h, centre, corner));
    // The width was 4 from the picture before, so 0 shows that a failed probe overwrites the old
    // size.
    EXPECT_EQ(w, 0);
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement: what is left is an empty file that exists but is no picture.
    ASSERT_TRUE(QFile(QString::fromStdString(folder.File("bad.png"))).open(QIODevice::WriteOnly));
    EXPECT_FALSE(ProbeImageFile(folder.File("bad.png"), w, h, centre, corner));
}

TEST(CaseFolderTest, TheFolderOfThePictureOrNone) {
    EXPECT_EQ(CaseFolder("/run/out/zoomin.png"), "/run/out");
    EXPECT_EQ(CaseFolder("/zoomin.png"), "") << "never the root";
    EXPECT_EQ(CaseFolder("zoomin.png"), "");
    EXPECT_EQ(CaseFolder(""), "");
}

class ViewCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
        std::vector<Case> all;
        ViewCases(all);
        cases = std::move(all);
    }
    void TearDown() override {
        // The run guards are shared by the whole process, so they go back to their defaults before
        // the next test can meet them.
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    void Run(const char* key) {
        const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.key == key; });
        // In a helper, ASSERT_NE returns from Run only: after an unknown key the calling test goes
        // on with a context that no case has touched.
        ASSERT_NE(found, cases.end()) << key;
        found->run(ctx);
    }
    std::vector<Case> cases;
};

TEST_F(ViewCasesAppTest, AViewTooSmallForTheProbePointSaysSoAndIsStillPutBack) {
    app.MainFrame()->resize(300, 260);
    // The resize has to reach the view before the probe point is mapped to its pixels.
    QApplication::processEvents();
    ctx.command(5017, "Normal Size");
    const CPoint probe = ctx.toClient(-120, 100);
    ASSERT_TRUE(probe.x < 0 || probe.y < 0) << "the probe point must be off the small view";
    Run("scrollpan");
    EXPECT_FALSE(ctx.ok);
    // rfind with position 0 looks at the start of the text only, so the message must begin with
    // these words.
    EXPECT_EQ(ctx.failure.rfind("the edge is not on the screen before scrolling (at ", 0), 0u) << ctx.failure;
    EXPECT_NE(ctx.failure.find(Format("at %d,%d in %dx%d, pixel ", probe.x, probe.y, View()->viewport()->width(),
                                      View()->viewport()->height())),
              std::string::npos)
        << ctx.failure;
    // Zoom to Fit ran on the early end: the rectangle is in the window.
    const CPoint left = ctx.toClient(-300, 0), right = ctx.toClient(300, 0);
    EXPECT_GE(left.x, 0);
    EXPECT_LE(right.x, View()->viewport()->width());
}

TEST_F(ViewCasesAppTest, WithoutAnOutputFolderThePageCasesFailAndPutThePageBack) {
    // The page is given a value by the test itself, so the comparison below asks for this page
    // back and not just for some valid one.
    Drawing()->m_pageSetup.margins[0] = 17;
    const PrintSettings before = Drawing()->m_pageSetup;
    for (const char* key : {"pagepdf", "pagepng"}) {
        // Both cases share one context, so the first one's failure must not be left for the second
        // to show. The empty picture path is what leaves the case without a folder.
        ctx.ok = true;
        ctx.failure.clear();
        ctx.picture.clear();
        Run(key);
        EXPECT_FALSE(ctx.ok) << key;
        EXPECT_NE(ctx.failure.find("no output folder"), std::string::npos) << key << ": " << ctx.failure;
        EXPECT_TRUE(Drawing()->m_pageSetup == before) << key << ": " << Drawing()->m_pageSetup.Describe();
    }
}

TEST_F(ViewCasesAppTest, AFailedExportIsReportedWithItsText) {
    ctx.picture = folder.File("no/such/folder/pagepng.png");
    Run("pagepng");
    EXPECT_NE(ctx.failure.find("no PNG: The image could not be written.; "), std::string::npos) << ctx.failure;
    ctx.failure.clear();
    ctx.picture = folder.File("no/such/folder/pagepdf.png");
    Run("pagepdf");
    EXPECT_EQ(ctx.failure.rfind("no PDF: ", 0), 0u) << ctx.failure;
}
} // namespace
