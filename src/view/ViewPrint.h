#pragma once
// The view's printing: Print, Print Preview and Print Setup of the File menu
// for the drawing the view shows, through the platform's print
// service. Each page is drawn by PrintDrawing on a printer device context
// prepared with the view's mapping, and that page's picture goes to the
// printer.

#include "platform/screen_types.h"

#include <functional>

class CCadView;
class CDraw;
class CommandRegistry;

class ViewPrint {
public:
    // markModified tells the document that the drawing changed.
    ViewPrint(CCadView* view, std::function<void()> markModified);

    // The three commands at the view level, enabled while the view shows a drawing.
    void Register(CommandRegistry& registry, const void* owner);

    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();

    // Stores the view's client rectangle in logical units as the current
    // view of the print (SetPrintArea).
    void StoreCurrentView();
    // The pages the stored printer takes (1 without a printer); 0 when the
    // user declined a job cut to 50 x 50 pages.
    int CountPages(CDraw* drawing, bool askAboutCap);

private:
    // Before the print dialog or the preview: the current view, the
    // printer's orientation, the page count (asking about a cut job). The
    // drawing, or null when there is none or the user declined.
    CDraw* PreparePrinting();
    // The job's pages drawn one by one; false when the printer cannot be used.
    bool RunJob(bool preview, int first, int last, const struct PrinterDefaults& printer);

    CCadView* m_view;
    std::function<void()> m_markModified;
    int m_pageCount = 1;
};
