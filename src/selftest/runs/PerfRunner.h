#pragma once
// The performance run's runner: it drives the real view with synthetic
// mouse, wheel and command input, measures repaints from the drawing-pass
// lines of the performance log and with its own clock, grabs what the view
// presents, and keeps the result rows and the scale report. One runner per
// run, on the user-interface thread.

#include "geometry/CVector.h"
#include "selftest/StartSequence.h"
#include "selftest/runs/PerfReport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDC;
class CDraw;
class CFigure;

// Milliseconds of the steady clock.
double NowMs();
// The world rectangle the view shows now.
Box VisibleWorldRect(CCadView* view);
// Appends a line to the folder's "perf_progress.log" (opened and closed for
// every line, so the log is whole up to a crash); nothing when it cannot.
void AppendPerfLog(const std::string& folder, const std::string& line);

class Runner {
public:
    Runner(const SelfTestRun& run, std::string folder);

    SelfTestRun run;
    std::string folder;
    Box visible;
    std::string renderer; // "d2d" with the antialiased renderer, else "gdi"
    std::string texturePath;
    std::vector<ResultRow> results;
    std::string perfLogPath;
    double lastScreenMedian = -1.0;
    double lastRelease = -1.0;
    int dragPictureCount = 0;
    bool heapCheck = false;
    int perfPictureCount = 0;
    double scaleBudget = 60000.0;
    // The private memory (MB) at which the scale series stops building and
    // skips its larger sizes: half the RAM.
    double memoryLimitMB = 0.5 * TotalRamMB();
    std::string scaleReport;
    // The first report file that could not be written; the run then ends
    // with status 1.
    std::string writeFailure;

    // The drawing the view shows (an open may replace it).
    CDraw* drawing() const;
    CCadView* view() const { return run.view; }
    void log(const std::string& line) const { AppendPerfLog(folder, line); }
    std::string file(const std::string& name) const;

    // ---- Driving the view ----------------------------------------------------
    void pump(int ms);
    void redrawNow();
    // Paints what is due now (the view's pending update), as UpdateWindow.
    void updateNow();
    void selectTool();
    void command(unsigned id);
    void clear();
    CFigure* lastFigure() const;
    static bool midVertex(CFigure* figure, CVector& point);
    bool onDirect2D(CFigure* figure) const;
    CPoint client(double x, double y) const;
    CPoint clientCentre() const;
    int clientWidth() const;
    int clientHeight() const;
    // Mouse messages at client points; held and button are MK_ flags.
    void move(CPoint p, unsigned held);
    void press(CPoint p, unsigned button);
    void release(CPoint p, unsigned button);

    // ---- Measuring -------------------------------------------------------------
    std::int64_t perfLogSize() const;
    std::vector<double> readDisplayTimes(std::int64_t offset) const;
    double measureRedraw(double& wallMs);
    double measureRedraws(int n);
    double timeUntilDrawn(const std::function<void()>& action, double budgetMs);
    double timeStep(const std::function<void()>& action);
    double waitForDrawingPass();
    // Until the deferred text layout is done (at most 600000 ms) and 100 ms
    // more; the time it took.
    double waitForTextLayout();
    double wheel(int notches);
    double dragSelected(double x, double y, std::string& note, CFigure* fallback);
    void saveDragPicture();
    void savePerfPicture();
    void addResult(ResultRow row);
    // Writes the Markdown and CSV files; false (noted in writeFailure) when
    // one cannot be written.
    bool writeReports();
    bool writeFile(const std::string& text, const std::string& path);

    // ---- The performance series (PerfSeries.cpp) ---------------------------------
    void emptySeries();
    void splineSeries();
    void toolSeries();
    void circleSeries(int kind);
    void manyObjectsSeries();
    void nativeFileSeries();
    void closedSplineSeries(int kind);
    std::vector<CVector> testPoints(int n, double amplitude, bool closed) const;
    static const char* fillName(int kind);
    void styleFigure(CFigure* figure, int kind);
    std::string dumpFigures();
    // A spline through the points with its box and outline made.
    CFigure* makeSpline(const std::vector<CVector>& points, CDC* dc);
    // Saves the drawing as a native file; false with the cause.
    bool saveNative(const std::string& path, std::string& error);
    // Reads a native file into the (empty) drawing; false with the cause.
    bool loadNative(const std::string& path, std::string& error);

    // ---- The scale series (ScaleSeries.cpp) --------------------------------------
    void scaleSeries();
    // Gives the number of figures made: fewer than count when the private
    // memory reached memoryLimitMB on the way.
    int buildMixed(int count, int kind);
    void memoryByKind();
    PixelPicture grabClient() const;
    bool saveBmp(const PixelPicture& picture, const std::string& path);
    bool writeScaleReport();

private:
    void scaleSize(int n, bool& over);
    void scaleTimings(int n, std::string& cells, std::string& note);
    void moveAllTest(int n, const std::string& label);
    void memoryOnlyRow(int n, int kind, double m0, double mBuilt);
    void circleDiagnostics(int n);
};
