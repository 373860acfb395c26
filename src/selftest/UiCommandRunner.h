#pragma once
// The UI command tests: each case starts from an empty drawing, acts through
// the program's window (menu commands, clicks, drags, keys, answered
// dialogs) and judges the drawing afterwards. The case groups add their
// cases with Add; the runner selects them by the ORVOCAD_UI_CMD_ variables,
// runs each with a fresh context and writes a progress log and Markdown and
// CSV reports rewritten after every case.

#include <functional>
#include <string>
#include <vector>

class CCadView;
class CFigure;
class QString;
struct Ctx;

// A test object: made by the case body itself, clicked at its pick points.
struct Shape {
    const char* key = "";
    const char* label = "";
    std::function<CFigure*(Ctx&)> make;
    double pickX = 0, pickY = 0;
    double secondX = 0, secondY = 0;
};
// The seven test objects, built anew on each call.
std::vector<Shape> Shapes();

struct Case {
    std::string menu;
    std::string command;
    std::string object;
    std::string expected;
    std::function<void(Ctx&)> run;
    std::string key;
};
using CaseBody = std::function<void(Ctx&, const Shape&)>;
// One case; with a shape its key gets "_" and the shape's key and the body
// gets a copy of the shape (an empty one without).
void Add(std::vector<Case>& cases, const char* menu, const char* command, const Shape* shape,
         const char* expected, CaseBody body, const char* key);

// The case list in its run order: the groups, the text object's cases and
// "arcaftertext" behind the others, the AI command cases last.
std::vector<Case> AllCases();
// The groups' cases in that order, followed by the AI command cases.
std::vector<Case> OrderCases(std::vector<Case> groups, std::vector<Case> aiCases);
bool KeepInFront(const Case& c);

// The selections of ORVOCAD_UI_CMD_FILTER (a menu, any letter case),
// ORVOCAD_UI_CMD_OBJECTS (shape keys) and ORVOCAD_UI_CMD_KEYS (case keys, in
// their order), applied in this order; empty values select nothing out.
std::vector<Case> SelectCases(std::vector<Case> cases, const std::string& filter, const std::string& objects,
                              const std::string& keys);

// The report rows of a case (failure empty when it passed), CR LF ended.
std::string MarkdownRow(const Case& c, const std::string& failure, bool passed);
std::string CsvRow(const Case& c, const std::string& failure, bool passed);

// Runs the selected cases into folder; sets passes and total and returns the
// number of failed cases.
int RunUICommandTests(CCadView* view, const QString& folder, int& passes, int& total);
// The same run over the given cases.
int RunUICommandCases(CCadView* view, const QString& folder, const std::vector<Case>& cases, int& passes,
                      int& total);
