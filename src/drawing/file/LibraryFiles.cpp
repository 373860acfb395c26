/*
 * These functions list a folder's drawing titles, build figures from records, look figures up by
 * name, delete lists of them and lend a list to a drawing. Failures come back as plain results: a
 * null figure, a name list left as it was or an index of -1. Name and extension tests go through
 * EqualNoCase, so letter case does not matter to them.
 */
#include "drawing/file/LibraryFiles.h"

#include <filesystem>
#include <system_error>

#include "drawing/CDraw.h"
#include "drawing/NameCompare.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/bytes.h"

std::unique_ptr<CFigure> LoadFigureOfType(CDC* dc, ByteReader& file, int code) {
    if (code < 0 || code >= kNativeFigureCodeCount) {
        // A reader that has already failed keeps its first message.
        if (file.Ok()) file.Fail(UnknownFigureTypeMessage(code));
        return nullptr;
    }
    return ReadFigureOfType(code, file, dc);
}

void ListDrawingsInFolder(std::vector<std::string>& names, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        // A separate error code keeps one unreadable entry from ending the walk; that entry is
        // just skipped.
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const fs::path& path = it->path();
        if (!EqualNoCase(path.extension().string(), ".ovd")) continue;
        const std::string title = path.stem().string();
        bool known = false;
        for (const std::string& name : names)
            known = known || EqualNoCase(name, title);
        if (!known) names.push_back(title);
    }
}

void DeleteFigures(std::vector<CFigure*>& figures) {
    std::vector<CFigure*> doomed;
    // The caller's list is emptied first, so no destructor can meet a half-deleted list through
    // it.
    doomed.swap(figures);
    for (CFigure* figure : doomed)
        delete figure;
}

int FindFigureByName(const std::vector<CFigure*>* figures, const std::string& name) {
    if (figures == nullptr) return -1;
    for (std::size_t i = 0; i < figures->size(); ++i) {
        const CFigure* figure = (*figures)[i];
        if (figure != nullptr && EqualNoCase(figure->GetName(), name)) return static_cast<int>(i);
    }
    return -1;
}

FigureListSwap::FigureListSwap(CDraw* drawing, const std::vector<CFigure*>& items)
    : m_drawing(drawing), m_items(items) {
    if (m_drawing == nullptr) return;
    m_savedCount = m_drawing->m_figureCount;
    m_drawing->m_figures.SwapItems(m_items);
    m_drawing->m_figureCount = static_cast<std::int32_t>(m_drawing->m_figures.size());
}

FigureListSwap::~FigureListSwap() {
    if (m_drawing == nullptr) return;
    // The second swap undoes the first, since m_items has held the drawing's own figures
    // meanwhile.
    m_drawing->m_figures.SwapItems(m_items);
    m_drawing->m_figureCount = m_savedCount;
}
