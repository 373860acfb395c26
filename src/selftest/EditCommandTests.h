#pragma once
// The node commands (Insert Node, Delete Node, Break, Close) on six kinds of
// object, checked in the drawing and in pictures: once through the drawing's
// own edit operations, drawn with GDI and with the renderer (after the render
// tests), and once as a user gives them, through the right-click menu and
// clicks in the view (in the UI run). Both are slots of SelfTestRunners().

class CCadView;
class QString;

// The drawing's own edit operations; "edit_progress.log", "edit_report.md"
// and ".csv", two pictures per case. Returns the results that are not "PASS".
int RunEditCommandTests(CCadView* view, const QString& folder, int& passes, int& total);
// Through the window with the renderer in use; "ui_edit_progress.log",
// "ui_edit_<d2d|gdi>.md" and ".csv", one picture per case.
int RunUIEditCommandTests(CCadView* view, const QString& folder, int& passes, int& total);
