// One drawing, one picture: texts come out at the size the drawing gives
// them in the view at any zoom, in the SVG export as rsvg-convert renders it
// and in the PDF export as pdftoppm renders it, measured on their pixels.

#include "app/running_app.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/gdi/gdi_types.h"
#include "support/outside_tools.h"
#include "platform/print_service.h"
#include "view/ImageExport.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Dark(QRgb c) {
    return (255 - qRed(c)) + (255 - qGreen(c)) + (255 - qBlue(c)) > 120;
}

// A picture's ink (a mask) and the box around it.
struct Picture {
    std::string name;
    std::vector<char> ink;
    std::vector<QPoint> points; // the ink pixels
    int width = 0, height = 0;
    QRect box;

    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[std::size_t(y) * width + x] != 0;
    }
};

// Ink: dark pixels, or, with a background picture, pixels that differ from it.
Picture InkOf(const std::string& name, const QImage& image, const QImage* background = nullptr) {
    Picture p;
    p.name = name;
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    const QImage b = background ? background->convertToFormat(QImage::Format_RGB32) : QImage();
    p.width = a.width();
    p.height = a.height();
    p.ink.assign(std::size_t(p.width) * p.height, 0);
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* under = background ? reinterpret_cast<const QRgb*>(b.constScanLine(y)) : nullptr;
        for (int x = 0; x < p.width; ++x) {
            const QRgb c = line[x];
            bool ink = Dark(c);
            if (under) {
                const QRgb d = under[x];
                ink = std::abs(qRed(c) - qRed(d)) + std::abs(qGreen(c) - qGreen(d)) +
                          std::abs(qBlue(c) - qBlue(d)) >
                      120;
            }
            if (!ink) continue;
            p.ink[std::size_t(y) * p.width + x] = 1;
            p.points.emplace_back(x, y);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0) p.box = QRect(QPoint(x0, y0), QPoint(x1, y1));
    return p;
}


// Ink of a picture as the list of its pixels and a mask dilated by a reach,
// so that "ink of one picture with no ink of the other within r pixels" is
// a lookup per pixel.
struct Spread {
    int width = 0, height = 0, reach = 0;
    std::vector<char> near; // ink within the reach (a square of side 2r + 1)
    bool Near(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && near[std::size_t(y) * width + x] != 0;
    }
};

Spread SpreadOf(const Picture& p, int r) {
    Spread s;
    s.width = p.width;
    s.height = p.height;
    s.reach = r;
    std::vector<char> rows(p.ink.size(), 0);
    for (int y = 0; y < p.height; ++y) {
        int last = -1000000; // the last ink column seen from the left
        for (int x = 0; x < p.width + r; ++x) {
            if (x < p.width && p.At(x, y)) last = x;
            const int at = x - r;
            if (at >= 0 && at < p.width && x - last <= 2 * r) rows[std::size_t(y) * p.width + at] = 1;
        }
    }
    s.near.assign(p.ink.size(), 0);
    for (int x = 0; x < p.width; ++x) {
        int last = -1000000;
        for (int y = 0; y < p.height + r; ++y) {
            if (y < p.height && rows[std::size_t(y) * p.width + x]) last = y;
            const int at = y - r;
            if (at >= 0 && at < p.height && y - last <= 2 * r) s.near[std::size_t(at) * p.width + x] = 1;
        }
    }
    return s;
}

// The share of a's ink with no ink of b near it, b's pixel (x + dx, y + dy)
// lying on a's (x, y).
double Stray(const Picture& a, const Spread& b, int dx, int dy) {
    long long stray = 0;
    for (const QPoint& q : a.points)
        if (!b.Near(q.x() + dx, q.y() + dy)) ++stray;
    return a.points.empty() ? 1.0 : double(stray) / double(a.points.size());
}

// Two pictures of one scale laid on each other: the shift that matches
// their ink boxes, the best within two pixels of it, and each one's stray
// ink there.
struct Agreement {
    double strayA = 1, strayB = 1;
    int dx = 0, dy = 0;
};

Agreement Compare(const Picture& a, const Picture& b, int reach) {
    Agreement best;
    if (a.box.isEmpty() || b.box.isEmpty()) return best;
    const Spread sa = SpreadOf(a, reach), sb = SpreadOf(b, reach);
    const int cx = int(std::lround((b.box.left() + b.box.right() - a.box.left() - a.box.right()) / 2.0));
    const int cy = int(std::lround((b.box.top() + b.box.bottom() - a.box.top() - a.box.bottom()) / 2.0));
    for (int dy = cy - 2; dy <= cy + 2; ++dy)
        for (int dx = cx - 2; dx <= cx + 2; ++dx) {
            Agreement g;
            g.dx = dx;
            g.dy = dy;
            g.strayA = Stray(a, sb, dx, dy);
            g.strayB = Stray(b, sa, -dx, -dy);
            if (std::max(g.strayA, g.strayB) < std::max(best.strayA, best.strayB)) best = g;
        }
    return best;
}

class CCadAppOnePictureTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }

    // What the figures add to the frame.
    Picture ViewInk() {
        const QImage with = Frame(), without = FrameWithoutFigures();
        return InkOf("view", with, &without);
    }
    // The view fitted to the drawing.
    Picture ViewPicture() {
        EXPECT_TRUE(Commands().Run(kIdViewZoomToFit));
        return ViewInk();
    }
    // The view centred on the figures with their ink as wide as widthInk
    // pixels (the window made large enough for it).
    Picture ViewPicture(int widthInk) {
        app.MainFrame()->resize(2000 + 265, 1900);
        QApplication::processEvents();
        EXPECT_TRUE(Commands().Run(kIdViewZoomToFit));
        CAABB box;
        for (int i = 0; i < Count(); ++i)
            if (!Figure(i)->IsHidden()) box.Merge(Figure(i)->CalcBoundingBox());
        Picture p = ViewInk();
        for (int pass = 0; pass < 3 && p.box.width() > 0 && p.box.width() != widthInk; ++pass) {
            // The camera's zoom factor is the window's size: smaller shows larger.
            Drawing()->SetViewScale(Drawing()->GetViewScale() * p.box.width() / double(widthInk));
            Drawing()->m_camera.CenterOn(&box);
            p = ViewInk();
        }
        return p;
    }
    Picture PngPicture() {
        const std::string path = folder.File("plan.png");
        std::string error;
        EXPECT_TRUE(ExportImage(Drawing(), path, false, 1.0, error, View())) << error;
        return InkOf("png", QImage(QString::fromStdString(path)));
    }
    // The SVG rendered with its ink as wide as widthInk pixels.
    Picture SvgPicture(int widthInk) {
        const std::string path = folder.File("plan.svg");
        std::string error;
        EXPECT_TRUE(ExportSvg(*Drawing(), path, error)) << error;
        Picture p;
        int width = 1000;
        for (int pass = 0; pass < 2; ++pass) {
            const std::string png = path + ".png";
            const ToolRun run =
                RunTool("rsvg-convert", {"-b", "white", "-w", QString::number(width), "-o",
                                         QString::fromStdString(png), QString::fromStdString(path)});
            EXPECT_TRUE(run.ran && run.status == 0) << run.output;
            p = InkOf("svg", QImage(QString::fromStdString(png)));
            if (p.box.width() <= 0) break;
            width = int(std::lround(width * double(widthInk) / p.box.width()));
        }
        return p;
    }
    Picture PdfPicture(int widthInk) {
        const std::string path = folder.File("plan.pdf");
        std::string error;
        EXPECT_TRUE(ExportPdf(*Drawing(), path, error)) << error;
        const ToolRun check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
        EXPECT_TRUE(check.ran && check.status == 0) << check.output;
        Picture p;
        double dpi = 72;
        for (int pass = 0; pass < 2; ++pass) {
            const QString prefix = QString::fromStdString(folder.File("page"));
            const ToolRun run = RunTool("pdftoppm", {"-r", QString::number(dpi, 'f', 3), "-singlefile",
                                                     "-png", QString::fromStdString(path), prefix});
            EXPECT_TRUE(run.ran && run.status == 0) << run.output;
            p = InkOf("pdf", QImage(prefix + ".png"));
            if (p.box.width() <= 0) break;
            dpi *= double(widthInk) / p.box.width();
        }
        return p;
    }

    // Two filled squares beyond the figures' box and their strokes and line
    // heads, at its lower left and upper right: they are every picture's
    // ink box, so that the box's width gives every picture's scale whatever
    // the figures' own ink.
    void AddCornerMarks() {
        CAABB box;
        double pen = 0;
        bool heads = false;
        for (int i = 0; i < Count(); ++i) {
            CFigure* f = Figure(i);
            if (f->IsHidden()) continue;
            box.Merge(f->CalcBoundingBox());
            pen = std::max(pen, double(f->GetPenWidth()));
            heads = heads || f->GetStartHead() != 0 || f->GetEndHead() != 0;
        }
        const CVector lo = box.Corner(0), hi = box.Corner(3);
        const double size = std::max(hi.x - lo.x, hi.y - lo.y);
        const double m = 0.1 * size + 2 * pen + (heads ? 60 : 0), side = 0.02 * size;
        for (const auto& [a, b] : {std::pair{CVector(lo.x - m - side, lo.y - m - side, 0), CVector(lo.x - m, lo.y - m, 0)},
                                   std::pair{CVector(hi.x + m, hi.y + m, 0), CVector(hi.x + m + side, hi.y + m + side, 0)}}) {
            auto* mark = new CRectangle(a, b);
            mark->SetOutlineOn(false);
            mark->SetFilled(1);
            mark->SetFillColor(nullptr, RGB(0, 0, 0));
            Drawing()->AddFigure(mark);
            mark->Refresh();
        }
    }

    // The PNG, the view, the SVG and the PDF of the drawing at the PNG's
    // scale.
    std::vector<Picture> PicturesAtOneScale() {
        std::vector<Picture> all;
        all.push_back(PngPicture());
        const int w = all[0].box.width();
        all.push_back(ViewPicture(w));
        if (ToolAvailable("rsvg-convert")) all.push_back(SvgPicture(w));
        if (ToolAvailable("pdftoppm") && ToolAvailable("qpdf")) all.push_back(PdfPicture(w));
        return all;
    }

    // Every pair of the pictures at one scale agrees. The SVG and PDF exports
    // leave surfaces out: the view and the PNG show them alike, and agree
    // with the exports with the surfaces hidden.
    void ExpectPicturesAgree(const std::string& name) {
        AddCornerMarks();
        std::vector<CFigure*> surfaces;
        for (int i = 0; i < Count(); ++i)
            if (auto* curve = dynamic_cast<CBezier*>(Figure(i)); curve != nullptr && curve->IsSurface() && !curve->IsHidden())
                surfaces.push_back(curve);
        if (!surfaces.empty()) {
            std::vector<Picture> shown;
            shown.push_back(PngPicture());
            shown.push_back(ViewPicture(shown[0].box.width()));
            ExpectAgree(name + " with its surfaces", shown);
            for (CFigure* surface : surfaces)
                Drawing()->SetFigureHidden(surface, true);
        }
        ExpectAgree(name, PicturesAtOneScale());
        for (CFigure* surface : surfaces)
            Drawing()->SetFigureHidden(surface, false);
    }
    void ExpectAgree(const std::string& name, const std::vector<Picture>& all) {
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Agreement g = Compare(all[i], all[j], 3);
                EXPECT_LE(g.strayA, 0.05) << name << ": " << all[i].name << " ink away from the " << all[j].name
                                          << "'s";
                EXPECT_LE(g.strayB, 0.05) << name << ": " << all[j].name << " ink away from the " << all[i].name
                                          << "'s";
                if (std::max(g.strayA, g.strayB) > 0.05) SaveMasks(name, all);
            }
    }
    // The pictures' ink, for a look at a failure, into the folder that
    // ORVOCAD_PICTURE_FOLDER names (nothing without it).
    void SaveMasks(const std::string& name, const std::vector<Picture>& all) {
        const char* kept = std::getenv("ORVOCAD_PICTURE_FOLDER");
        if (kept == nullptr) return;
        for (const Picture& p : all) {
            QImage mask(p.width, p.height, QImage::Format_Grayscale8);
            mask.fill(255);
            for (const QPoint& q : p.points)
                mask.scanLine(q.y())[q.x()] = 0;
            std::string file = name + "." + p.name + ".png";
            for (char& c : file)
                if (c == ' ' || c == ',') c = '_';
            mask.save(QString::fromStdString(std::string(kept) + "/" + file));
        }
    }

    // Every picture of the drawing, the view's first.
    std::vector<Picture> Pictures() {
        std::vector<Picture> all;
        all.push_back(ViewPicture());
        all.push_back(PngPicture());
        // The exports at the finest of the program's own pictures.
        const int w = std::max(all[0].box.width(), all[1].box.width());
        if (ToolAvailable("rsvg-convert")) all.push_back(SvgPicture(w));
        if (ToolAvailable("pdftoppm") && ToolAvailable("qpdf")) all.push_back(PdfPicture(w));
        return all;
    }

    CFigure* AddLine(CVector a, CVector b, int width) {
        auto* line = new CLine(a, b);
        line->SetPenStyle(PS_GEOMETRIC);
        line->SetPenWidth(width);
        Drawing()->AddFigure(line);
        line->Refresh();
        return line;
    }
};

// Texts of several sizes above a 140-unit line, made while the view was
// zoomed in: in every picture, and in the view at two zooms, each text's
// capitals are as high for the line's length.
TEST_F(CCadAppOnePictureTest, TextsKeepTheirSizeInEveryPictureAndAtEveryZoom) {
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    AddLine(CVector(-100, -30, 0), CVector(40, -30, 0), 0);
    struct Case {
        double x, height;
    };
    const Case cases[] = {{-90, 8}, {-60, 16}, {-20, 32}};
    {
        const auto dc = View()->GetPreparedDC();
        for (const Case& c : cases)
            ASSERT_NE(
                Drawing()->CreateText(dc.get(), CVector(c.x, -20, 0), "H", float(c.height), "Arial", 0, 7),
                nullptr);
    }
    Frame();
    // The whole drawing: the PNG of a shown page is its printable part,
    // which cuts the line that gives each picture's scale.
    Drawing()->m_pageSetup.showPage = false;
    // Capital height over the height, in each picture.
    const auto measure = [&](const Picture& p, const Case& c) {
        const double perUnit = p.box.width() / 140.0;
        const int left = int(p.box.left() + (c.x + 100) * perUnit) - 2;
        const int right = int(p.box.left() + (c.x + 100 + c.height) * perUnit) + 2;
        // The line's top, where no text is above it (x = 30).
        const int free = int(p.box.left() + 130 * perUnit);
        int line = p.box.bottom();
        while (line > p.box.top() && p.At(free, line - 1))
            --line;
        int top = p.height, bottom = -1;
        for (int y = p.box.top(); y < line - 1; ++y)
            for (int x = left; x <= right; ++x)
                if (p.At(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom < top ? 0.0 : (bottom - top + 1) / perUnit / c.height;
    };
    std::vector<Picture> all = Pictures();
    ASSERT_TRUE(Commands().Run(kIdViewZoomOut));
    const QImage with = Frame(), without = FrameWithoutFigures();
    all.push_back(InkOf("view zoomed out", with, &without));
    for (const Case& c : cases) {
        // Liberation Sans's capitals are 0.688 of its size.
        for (const Picture& p : all)
            EXPECT_NEAR(measure(p, c), 0.688, 0.688 * 0.02 + 1.0 / (p.box.width() / 140.0) / c.height)
                << "size " << c.height << " in the " << p.name << " box " << p.box.left() << ","
                << p.box.top() << " " << p.box.width() << "x" << p.box.height();
    }
}

// Every pair of pictures of each review drawing, the whole drawing at the
// PNG's scale: ink of one with no ink of the other within 3 pixels is at
// most 5 % of its ink, either way.
TEST_F(CCadAppOnePictureTest, EveryPictureOfEachReviewDrawingHasTheSameInk) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    for (const char* name : {"figures.ovd", "curves.ovd", "heads.ovd", "texts.ovd", "gestures.ovd", "surfaces.ovd"}) {
        ASSERT_TRUE(app.Document()->OnOpenDocument(data + "/drawings/" + name)) << name;
        // The whole drawing: the page frame's printable part is a picture of
        // its own.
        Drawing()->m_pageSetup.showPage = false;
        ExpectPicturesAgree(name);
    }
}

// The preview's page as the user sees it: the ink inside the white page of
// the preview's picture.
Picture PreviewPage(const QImage& grabbed) {
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    QRect page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250) page |= QRect(x, y, 1, 1);
        }
    QImage inside(image.size(), QImage::Format_RGB32);
    inside.fill(Qt::white);
    const QRect kept = page.adjusted(3, 3, -3, -3);
    for (int y = kept.top(); y <= kept.bottom(); ++y)
        for (int x = kept.left(); x <= kept.right(); ++x)
            inside.setPixel(x, y, image.pixel(x, y));
    return InkOf("preview", inside);
}

// The picture shrunk until its ink box is width pixels wide, a pixel inked
// where any of its pixels was: no line is lost.
Picture Shrunk(const Picture& p, int width) {
    Picture s;
    s.name = p.name + " shrunk";
    const double f = double(width) / std::max(1, p.box.width());
    s.width = int(std::ceil(p.width * f)) + 1;
    s.height = int(std::ceil(p.height * f)) + 1;
    s.ink.assign(std::size_t(s.width) * s.height, 0);
    for (const QPoint& q : p.points) {
        const int x = int(q.x() * f), y = int(q.y() * f);
        char& at = s.ink[std::size_t(y) * s.width + x];
        if (at) continue;
        at = 1;
        s.points.emplace_back(x, y);
        s.box |= QRect(x, y, 1, 1);
    }
    return s;
}

// Print Preview of each review drawing fitted to its page: every line the
// PNG has shows on the previewed page at the preview's zoom, the hairlines
// too, and the preview has nothing the PNG has not.
TEST_F(CCadAppOnePictureTest, PrintPreviewShowsEveryOutlineOfThePng) {
    PrinterDefaults printer;
    ASSERT_TRUE(GetPrinterDeviceDefaults(printer));
    printer.printerName.clear();
    printer.dpi = 150;
    SelectPrinter(printer);
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    for (const char* name : {"figures.ovd", "curves.ovd", "heads.ovd", "texts.ovd", "gestures.ovd", "surfaces.ovd"}) {
        ASSERT_TRUE(app.Document()->OnOpenDocument(data + "/drawings/" + name)) << name;
        PrintSettings& page = Drawing()->m_pageSetup;
        page.showPage = false;
        page.fitToPage = true;
        page.severalPages = false;
        AddCornerMarks();
        const Picture png = PngPicture();
        Picture shown;
        double zoom = 0;
        QTimer::singleShot(300, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top)) {
                    for (int i = 0; i < 20; ++i)
                        QApplication::processEvents();
                    auto* widget = preview->findChild<QPrintPreviewWidget*>();
                    auto* pages = preview->findChild<QGraphicsView*>();
                    if (widget != nullptr) zoom = widget->zoomFactor();
                    if (pages != nullptr) shown = PreviewPage(pages->viewport()->grab().toImage());
                    preview->reject();
                }
        });
        ASSERT_TRUE(Commands().Run(kIdFilePrintPreview));
        ASSERT_FALSE(shown.box.isEmpty()) << name;
        EXPECT_LT(zoom, 0.9) << name << ": the page shown smaller than at 100 %";
        const Picture small = Shrunk(png, shown.box.width());
        const Agreement g = Compare(small, shown, 2);
        EXPECT_LE(g.strayA, 0.05) << name << ": PNG ink with no preview ink near it, zoom " << zoom;
        EXPECT_LE(g.strayB, 0.05) << name << ": preview ink with no PNG ink near it, zoom " << zoom;
        if (std::max(g.strayA, g.strayB) > 0.05) SaveMasks(std::string(name) + ".preview", {small, shown});
    }
}

// The review drawing's arcs, read back from the file without their kind
// tags, are written as arcs, its whole circles as circles.
TEST_F(CCadAppOnePictureTest, ArcsReadBackFromAFileExportAsArcs) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    ASSERT_TRUE(app.Document()->OnOpenDocument(std::string(named != nullptr ? named : "data") + "/drawings/curves.ovd"));
    const std::string path = folder.File("curves.svg");
    std::string error;
    ASSERT_TRUE(ExportSvg(*Drawing(), path, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
    const std::string text(bytes.begin(), bytes.end());
    const auto count = [&text](const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<circle "), 3) << "the three whole circles only";
    // (An arc whose samples fail the circle test goes out as its polyline.)
    EXPECT_GE(count(" A"), 3) << "the arcs";
}

} // namespace
