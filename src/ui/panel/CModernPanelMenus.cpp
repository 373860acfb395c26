// The side panel's value menus: the pop-up menus of the choice rows (layer,
// line heads, page set-up, text format) and what each entry changes.

#include "ui/panel/CModernPanel.h"

#include "drawing/CDraw.h"
#include "drawing/page/PagePresets.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/control_ids.h"
#include "platform/font_dialog.h"
#include "platform/font_faces.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/rich_text.h"
#include "ui/UiText.h"
#include "ui/panel/PanelTexts.h"
#include "view/CCadView.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <cmath>
#include <memory>
#include <strings.h>

namespace {

using MenuItem = CModernPanel::PanelMenuItem;

// The faces of the "Font" menu; drawings store these names.
const char* const kMenuFaces[15] = {"Segoe UI",  "Arial",        "Calibri",     "Cambria",       "Georgia",
                                    "Times New Roman", "Verdana", "Tahoma",     "Trebuchet MS",  "Courier New",
                                    "Consolas",  "Impact",       "Comic Sans MS", "Segoe Script", "Gabriola"};
// Point sizes in menu order; an entry's id is its index plus one. The length 20 is written out
// again in the loop that fills the menu and in the check of the chosen id, so a new size means
// changing all three. The same holds for the 15 faces and the 11 scales.
const int kMenuSizes[20] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 60, 72, 96, 120, 144};
// Pairs of paper units to drawing units: {1, 50} shows as "1 : 50" and sets scalePaper to 1 and
// scaleDrawing to 50, while {5, 1} enlarges.
const double kMenuScales[11][2] = {{1, 1},  {1, 2},   {1, 5},   {1, 10}, {1, 20}, {1, 50},
                                   {1, 100}, {1, 200}, {1, 500}, {2, 1},  {5, 1}};

// Ids of entries that can be chosen start at 1, because RunPanelMenu returns 0 for a menu closed
// without a choice. The text is taken by value and moved into the item.
MenuItem Entry(int id, std::string text, bool checked = false) {
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    item.checked = checked;
    return item;
}

// FillMenu tells a separator by its id 0 together with an empty text, which is what a default item
// holds here.
MenuItem Separator() { return MenuItem{}; }

// Qt reads "&" as a mnemonic mark: a layer called "A&B" shows as typed.
QString MenuText(const std::string& text) {
    // Doubling every ampersand makes Qt draw one and underline no letter: "A&B" goes in as "A&&B"
    // and shows as "A&B".
    QString shown = UiQt(text);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

// Builds the Qt menu from the item tree, calling itself for submenus. Only leaf entries get an
// action with data, so only they can give RunPanelMenu an id.
void FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        // Children are tested first: a group entry has id 0 as well, and its own id, tick and grey
        // state are not used.
        if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(MenuText(item.text));
            FillMenu(sub, item.children);
            continue;
        }
        if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuText(item.text));
        // The id travels in the action's data; RunPanelMenu reads it back from the action that was
        // chosen.
        action->setData(item.id);
        // Only ticked entries are made checkable. The tick shows the present state; the change
        // itself is made by the caller from the returned id.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setEnabled(!item.grayed);
        // An entry with a face is drawn in that face, as a sample. InstalledFontFace supplies the
        // family for the sample only; the text receives the name from kMenuFaces.
        if (!item.face.empty()) {
            QFont font = menu->font();
            font.setFamily(UiQt(InstalledFontFace(item.face)));
            action->setFont(font);
        }
    }
}

CPoint BottomLeft(const CRect& r) { return CPoint{r.left, r.bottom}; }

} // namespace

// Shows the menu at a point in panel coordinates and blocks until it closes. Events are still
// handled during the wait, so selection, rows and drawing can change; callers keep copies of what
// they need and check again afterwards. The result is the chosen id, or 0 when the menu was
// dismissed.
int CModernPanel::RunPanelMenu(const std::vector<PanelMenuItem>& items, CPoint at) {
    QMenu menu(this);
    FillMenu(&menu, items);
    QPointer<QAction> chosen = menu.exec(mapToGlobal(QPoint(at.x, at.y)));
    return chosen ? chosen->data().toInt() : 0;
}

// ---- Layer -----------------------------------------------------------------------------

void CModernPanel::OpenLayerMenu(int row) {
    CDraw* drawing = ActiveDocument();
    if (!drawing || row < 0 || row >= int(m_rows.size()))
        return;
    // A copy, not a reference: m_rows may be rebuilt while the menu is open.
    const PanelRow r = m_rows[std::size_t(row)];
    std::vector<std::string> names;
    std::vector<PanelMenuItem> items;
    // The names are stored next to the entries, so the id still leads to the name that was shown
    // even if the layer list changes during the wait. Id 3 is names[2].
    for (const LayerRecord& layer : drawing->GetLayers()) {
        names.push_back(layer.name);
        items.push_back(Entry(int(names.size()), layer.name, layer.name == r.value));
    }
    const int chosen = RunPanelMenu(items, BottomLeft(r.boxRect));
    // The menu waited: the drawing may have gone meanwhile.
    if (chosen < 1 || chosen > int(names.size()) || ActiveDocument() != drawing)
        return;
    // The repaint is done only when the drawing reports that the move changed something.
    if (drawing->MoveSelectionToLayer(names[std::size_t(chosen - 1)])) {
        RedrawView();
        m_repaintKey.clear();
    }
}

// ---- Line heads ------------------------------------------------------------------------

void CModernPanel::OpenLineHeadMenu(int row) {
    CDraw* drawing = ActiveDocument();
    if (!drawing || row < 0 || row >= int(m_rows.size()))
        return;
    const PanelRow r = m_rows[std::size_t(row)];
    std::vector<PanelMenuItem> items;
    // Head kinds run from 0 to 6 and ids from 1 to 7, so that kind 0 is not mistaken for a
    // dismissed menu. The tick comes from comparing the row's text with the same LineHeadNames.
    for (int kind = 0; kind < 7; ++kind)
        items.push_back(Entry(kind + 1, LineHeadNames[kind], r.value == LineHeadNames[kind]));
    const int chosen = RunPanelMenu(items, BottomLeft(r.boxRect));
    if (chosen < 1 || chosen > 7 || ActiveDocument() != drawing)
        return;
    // One menu serves both ends: the flag is true for the EndHead row and false for the other one.
    // Id 1 gives kind 0.
    drawing->SetConnectorHead(r.field == PanelField::EndHead, chosen - 1);
    drawing->m_modified = true;
    RedrawView();
    m_repaintKey.clear();
}

// ---- Page set-up -------------------------------------------------------------------------

namespace {

// The menus of the four page rows for the settings as they are; the row's
// value text ticks the paper.
std::vector<MenuItem> PageMenuItems(int field, const PrintSettings& page, const std::string& value) {
    // An unknown field leaves this list empty, and OpenPageMenu then changes nothing.
    std::vector<MenuItem> items;
    switch (field) {
    case PanelField::PageShown:
        items = {Entry(1, "Shown", page.showPage), Entry(2, "Hidden", !page.showPage)};
        break;
    case PanelField::Paper: {
        int count = 0;
        const PageSizePreset* presets = PageSizePresets(&count);
        for (int i = 0; i < count; ++i) {
            const std::string label = presets[i].label;
            // A label has the form "group|name": "Screen|X" becomes entry X in the submenu Screen.
            // A label without a bar goes under "Other" with its full text.
            const std::size_t bar = label.find('|');
            const std::string group = bar == std::string::npos ? "Other" : label.substr(0, bar);
            const std::string name = bar == std::string::npos ? label : label.substr(bar + 1);
            // The group is searched afresh for each preset, because adding a group can move the
            // items and leave an older pointer dangling. Groups appear in the order of their first
            // preset.
            MenuItem* sub = nullptr;
            for (MenuItem& item : items)
                if (item.text == group)
                    sub = &item;
            if (!sub) {
                items.push_back(Entry(0, group));
                sub = &items.back();
            }
            // The id is the preset's index over the whole table, not within its group, so
            // OpenPageMenu can index PageSizePresets directly.
            sub->children.push_back(Entry(i + 1, name, name == value));
        }
        break;
    }
    case PanelField::Orientation:
        // Any orientation other than landscape counts as portrait, so exactly one of the two is
        // ticked.
        items = {Entry(1, "Portrait", page.orientation != PrintSettings::kLandscape),
                 Entry(2, "Landscape", page.orientation == PrintSettings::kLandscape)};
        break;
    case PanelField::Scale:
        // Both numbers of the pair must match, not just their ratio: a page set to 2 : 2 ticks
        // nothing, although it equals 1 : 1.
        for (int i = 0; i < 11; ++i)
            items.push_back(Entry(i + 1, Format("%g : %g", kMenuScales[i][0], kMenuScales[i][1]),
                                  std::fabs(kMenuScales[i][0] - page.scalePaper) <= 1e-9 &&
                                      std::fabs(kMenuScales[i][1] - page.scaleDrawing) <= 1e-9));
        break;
    default: break;
    }
    return items;
}

// A preset's paper: stored short side first, turned by its orientation;
// social-media and screen sizes have no margins, paper keeps the margins it
// has or gets 10 mm.
void ApplyPaperPreset(PrintSettings& page, const PageSizePreset& preset) {
    page.paperCode = preset.paperCode;
    // A preset of 297 by 210 is stored as width 210, height 297 and landscape. Writing width and
    // height as they come would turn the sheet twice.
    page.paperWidth = std::min(preset.width, preset.height);
    page.paperHeight = std::max(preset.width, preset.height);
    // A square preset, or one wider by no more than the tolerance, counts as portrait.
    page.orientation = preset.width - preset.height > 1e-9 ? PrintSettings::kLandscape : PrintSettings::kPortrait;
    page.showPage = true;
    const std::string label = preset.label;
    const std::size_t bar = label.find('|');
    const std::string group = bar == std::string::npos ? std::string() : label.substr(0, bar);
    // Each margin is judged by itself: with 5, 0, 5, 0 on a paper size the result is 5, 10, 5, 10.
    // The negated test also catches a margin that is not a number.
    for (double& margin : page.margins) {
        if (group == "Social media" || group == "Screen")
            margin = 0;
        else if (!(margin > 0))
            margin = 10;
    }
}

} // namespace

// Serves the four page rows. PageMenuItems gives the ids their meaning and the switch below reads
// them back, so the two must be changed together.
void CModernPanel::OpenPageMenu(int row) {
    CDraw* drawing = ActiveDocument();
    if (!drawing || row < 0 || row >= int(m_rows.size()))
        return;
    const PanelRow r = m_rows[std::size_t(row)];
    const int chosen = RunPanelMenu(PageMenuItems(r.field, drawing->m_pageSetup, r.value), BottomLeft(r.boxRect));
    if (chosen <= 0 || ActiveDocument() != drawing)
        return;
    // Taken only after the wait, once the drawing is known to be the active one still.
    PrintSettings& page = drawing->m_pageSetup;
    switch (r.field) {
    case PanelField::PageShown:
        if (chosen > 2)
            return;
        // Choosing the entry that is already ticked runs through as well and marks the drawing
        // modified.
        page.showPage = chosen == 1;
        break;
    case PanelField::Paper: {
        int count = 0;
        const PageSizePreset* presets = PageSizePresets(&count);
        if (chosen > count)
            return;
        ApplyPaperPreset(page, presets[chosen - 1]);
        break;
    }
    case PanelField::Orientation:
        if (chosen > 2)
            return;
        page.orientation = chosen == 1 ? PrintSettings::kPortrait : PrintSettings::kLandscape;
        page.showPage = true;
        break;
    case PanelField::Scale:
        if (chosen > 11)
            return;
        // A fixed scale and fitting to the page exclude each other, so fitToPage is switched off
        // with it. The page is also shown, as it is after choosing a paper or an orientation.
        page.scalePaper = kMenuScales[chosen - 1][0];
        page.scaleDrawing = kMenuScales[chosen - 1][1];
        page.fitToPage = false;
        page.showPage = true;
        break;
    default: return;
    }
    drawing->m_modified = true;
    RedrawView();
    m_repaintKey.clear();
}

// ---- Text format ---------------------------------------------------------------------------

void CModernPanel::OpenTextFormatMenu(int row) {
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view || row < 0 || row >= int(m_rows.size()))
        return;
    const PanelRow r = m_rows[std::size_t(row)];
    // Only the first selected figure is formatted, and only if it is a text; otherwise no menu
    // opens.
    auto* text = dynamic_cast<CTextCad*>(drawing->GetFirstSelected());
    if (!text)
        return;
    // The present format serves twice: it ticks the entries, and later decides whether a style is
    // switched on or off.
    std::string face;
    int height = 0, effects = 0, alignment = 1;
    text->QueryFormat(face, &height, &effects, &alignment);

    std::vector<PanelMenuItem> items;
    switch (r.field) {
    case PanelField::Font:
        for (int i = 0; i < 15; ++i) {
            // Face names are compared without regard to case, so a text stored as "arial" still
            // ticks "Arial".
            MenuItem item = Entry(i + 1, kMenuFaces[i], strcasecmp(kMenuFaces[i], face.c_str()) == 0);
            item.face = kMenuFaces[i];
            items.push_back(std::move(item));
        }
        items.push_back(Separator());
        items.push_back(Entry(kPanelMoreFonts, "More fonts..."));
        break;
    case PanelField::FontSize:
        // Heights are in twips, 20 to the point: a text of height 240 ticks "12 pt". A height of
        // 260 matches no entry and leaves the menu without a tick.
        for (int i = 0; i < 20; ++i)
            items.push_back(Entry(i + 1, Format("%d pt", kMenuSizes[i]), kMenuSizes[i] * 20 == height));
        break;
    case PanelField::FontStyle:
        // The part after the tab is shown by Qt as a shortcut column; it is text only and binds no
        // key.
        items = {Entry(1, "Bold\tCtrl+B", (effects & CFE_BOLD) != 0),
                 Entry(2, "Italic\tCtrl+I", (effects & CFE_ITALIC) != 0),
                 Entry(3, "Underline\tCtrl+U", (effects & CFE_UNDERLINE) != 0), Separator(), Entry(4, "Regular")};
        break;
    case PanelField::Align:
        items = {Entry(1, "Left", alignment == PFA_LEFT), Entry(2, "Centre", alignment == PFA_CENTER),
                 Entry(3, "Right", alignment == PFA_RIGHT), Entry(4, "Justify", alignment == PFA_JUSTIFY)};
        break;
    default: return;
    }
    const int chosen = RunPanelMenu(items, BottomLeft(r.boxRect));
    if (chosen <= 0)
        return;
    // The menu waited: the text must still be the selected one.
    if (ActiveDocument() != drawing || ActiveView() != view || !FigureInDrawing(text) ||
        drawing->GetFirstSelected() != text)
        return;

    // Each case below fills either format or align. An align of 0 means that the character format
    // is to be applied.
    CharFormat format;
    int align = 0;
    switch (r.field) {
    case PanelField::Font:
        if (chosen == kPanelMoreFonts) {
            // The dialog starts from the text's present face and changes the local copy; if it is
            // cancelled, nothing has been touched.
            std::string picked = face;
            if (!ShowFontFaceDialog(picked))
                return;
            // The dialog waited too.
            if (!FigureInDrawing(text) || drawing->GetFirstSelected() != text)
                return;
            format.SetFace(picked);
        } else if (chosen >= 1 && chosen <= 15) {
            format.SetFace(kMenuFaces[chosen - 1]);
        } else {
            return;
        }
        format.dwMask = CFM_FACE;
        break;
    case PanelField::FontSize:
        if (chosen > 20)
            return;
        format.dwMask = CFM_SIZE;
        // Point size to twips: the entry "12 pt" has id 5, kMenuSizes[4] is 12 and the height
        // becomes 240.
        format.yHeight = kMenuSizes[chosen - 1] * 20;
        break;
    case PanelField::FontStyle: {
        static const std::uint32_t kBits[3] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE};
        if (chosen >= 1 && chosen <= 3) {
            // The mask bits and the effect bits of bold, italic and underline have the same
            // values, so one bit serves as mask, as test and as new value. With bold and italic
            // set, choosing Bold sends the mask for bold with effect 0 and leaves italic alone.
            const std::uint32_t bit = kBits[chosen - 1];
            format.dwMask = bit;
            format.dwEffects = (std::uint32_t(effects) & bit) ? 0 : bit;
        } else if (chosen == 4) {
            // "Regular" names all three styles in the mask and sets none, which clears them in one
            // step.
            format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
            format.dwEffects = 0;
        } else {
            return;
        }
        break;
    }
    case PanelField::Align: {
        static const int kAlignments[4] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_JUSTIFY};
        if (chosen > 4)
            return;
        align = kAlignments[chosen - 1];
        break;
    }
    default: return;
    }
    {
        // Outside the in-place editor the change is one undo step.
        const bool snapshot = !text->IsEditing();
        // The state is recorded before the change and the recording closed after it; both calls
        // hang on the same flag, read once, so they stay paired.
        if (snapshot)
            drawing->PushMemento(text);
        std::unique_ptr<CDC> dc = view->GetPreparedDC();
        if (align != 0)
            text->SetParagraphAlignment(dc.get(), align);
        else
            text->ApplyCharFormat(dc.get(), format);
        if (snapshot)
            drawing->EndMementoRecording();
    }
    drawing->m_modified = true;
    RedrawView();
    m_repaintKey.clear();
}
