// The arrange, grouping and deletion commands of the selection, its line
// width, dash and colours, the transform handles and the selection-info
// event. Each command reads its own notion of "selected": the selection
// vector, or the figures' highlight state in list order.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "geometry/perf_log.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;

// Index of each of the first count figures of the list.
std::unordered_map<const CFigure*, int> IndexFigures(const FigureList& figures, int count) {
    std::unordered_map<const CFigure*, int> index;
    index.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i)
        index.emplace(figures[static_cast<std::size_t>(i)], i);
    return index;
}
// The figures of the selection that stand among the first count of the
// list, each once, in selection order, with their indices.
std::vector<std::pair<CFigure*, int>> ListedOnce(const std::vector<CFigure*>& selected,
                                                 const FigureList& figures, int count) {
    const auto index = IndexFigures(figures, count);
    std::vector<char> taken(static_cast<std::size_t>(count), 0);
    std::vector<std::pair<CFigure*, int>> listed;
    for (CFigure* figure : selected) {
        const auto found = index.find(figure);
        if (figure == nullptr || found == index.end() || taken[static_cast<std::size_t>(found->second)])
            continue;
        taken[static_cast<std::size_t>(found->second)] = 1;
        listed.emplace_back(figure, found->second);
    }
    return listed;
}

// The indices, last first, so deleting one keeps the others valid.
std::vector<int> IndicesLastFirst(const std::vector<std::pair<CFigure*, int>>& listed) {
    std::vector<int> indices;
    indices.reserve(listed.size());
    for (const auto& entry : listed)
        indices.push_back(entry.second);
    std::sort(indices.begin(), indices.end(), std::greater<>());
    return indices;
}
} // namespace

void CDraw::UpdateSelectionInfo(CVector point) {
    PerfScope scope("draw.getBinfo");
    float length = -1.0f;
    float angle = -1.0f;
    float area = -1.0f;
    std::string text;
    float x = static_cast<float>(point.x);
    float y = static_cast<float>(point.y);
    float z = static_cast<float>(point.z);
    CFigure* figure = GetFirstSelected();
    if (figure == nullptr) return;
    figure->MeasureAngleAt(point);
    const FigureNameSet measured = figure->GetNameRecord();
    length = static_cast<float>(measured.length);
    angle = static_cast<float>(measured.angle * 360.0 / kTwoPi);
    area = static_cast<float>(measured.area);
    const CVector centre = figure->GetBoundingBox().Center();
    x = static_cast<float>(centre.x);
    y = static_cast<float>(centre.y);
    z = static_cast<float>(centre.z);
    SelectionInfoRecord record{&length, &angle, &area, &text, &x, &y, &z};
    NotifyObservers("selectinfo", &record);
}

// The figures a style command changes: the highlighted ones and those
// selected without a highlight (Select All, agents and scripts select so).
bool CDraw::TakesSelectionStyle(const CFigure* figure) const {
    return figure->IsHighlighted() || figure->IsSelected();
}

// With those, the selection as the selection bar shows it: hover picks and the
// first paint clear the marks of figures the user has selected.
std::vector<CFigure*> CDraw::SelectionStyleFigures() const {
    const std::unordered_set<const CFigure*> selected(m_selection.begin(), m_selection.end());
    std::vector<CFigure*> figures;
    for (CFigure* figure : m_figures)
        if (selected.count(figure) || TakesSelectionStyle(figure)) figures.push_back(figure);
    return figures;
}

// Each one undo step, as the colours of the selection are.
void CDraw::SetSelectionWidth(double width) {
    const std::vector<CFigure*> figures = BeginSelectionEdit(SelectionStyleFigures());
    if (figures.empty()) return;
    for (CFigure* figure : figures)
        figure->SetPenWidth(static_cast<double>(static_cast<long long>(width)));
    EndSelectionEdit();
}

void CDraw::SetSelectionDash(int dash) {
    const std::vector<CFigure*> figures = BeginSelectionEdit(SelectionStyleFigures());
    if (figures.empty()) return;
    for (CFigure* figure : figures)
        figure->SetDashStyle(dash);
    EndSelectionEdit();
}

void CDraw::SetSelectionStrokeAndFill(CDC* dc, COLORREF stroke, COLORREF fill) {
    // One undo step, as every colour change of the selection, so closing
    // never drops it without asking. A text gives the stroke colour to its
    // characters.
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return;
    for (CFigure* figure : figures)
        figure->SetColors(dc, stroke, fill);
    m_dirty = true;
    EndSelectionEdit();
}

void CDraw::ChangeOrder(const std::string& mode) {
    // The first figure in drawing order that is highlighted or selected (a
    // highlight lasts one paint unless the figure shares a frame).
    const std::unordered_set<const CFigure*> selected(m_selection.begin(), m_selection.end());
    int index = -1;
    for (int i = 0; i < m_figureCount; ++i)
        if (m_figures[static_cast<std::size_t>(i)]->IsHighlighted() ||
            selected.count(m_figures[static_cast<std::size_t>(i)])) {
            index = i;
            break;
        }
    if (index < 0) return;
    CFigure* figure = m_figures[static_cast<std::size_t>(index)];
    if (mode == "front")
        MoveFigureToIndex(figure, m_figureCount - 1);
    else if (mode == "back")
        MoveFigureToIndex(figure, 0);
    else if (mode == "front1" && index + 1 < m_figureCount)
        MoveFigureToIndex(figure, index + 1);
    else if (mode == "back1" && index > 0)
        MoveFigureToIndex(figure, index - 1);
}

void CDraw::GroupSelection(CDC* /*dc*/) {
    if (GetSelectedCount() < 2) return;
    const std::vector<CFigure*> selected = m_selection;
    m_selection.clear();
    std::vector<CFigure*> children;
    for (const auto& [figure, at] : ListedOnce(selected, m_figures, m_figureCount))
        children.push_back(figure);
    GroupIntoBlock(children, std::make_unique<CLibS>());
    m_dirty = true;
    m_selection.clear();
    m_gripFigureCount = 0;
}

void CDraw::UngroupSelection(CDC* /*dc*/) {
    CLibS* block = nullptr;
    for (CFigure* figure : m_selection)
        if (figure != nullptr && figure->GetClassName() == "CLibS") {
            block = static_cast<CLibS*>(figure);
            break;
        }
    const int at = block ? m_figures.IndexOf(block) : -1;
    if (at < 0 || at >= m_figureCount) {
        m_selection.clear();
        return;
    }
    EndMove();
    std::vector<std::unique_ptr<CFigure>> children = block->CopyChildrenOut();
    PushDeleteEntry(block);
    ClearRedo();
    DestroyFigureAt(at);
    for (auto& child : children)
        AddOwnedFigure(std::move(child));
    if (!children.empty()) TagLastCreate(static_cast<int>(children.size()));
    m_selection.clear();
}

void CDraw::DeleteSelection(CDC* /*dc*/) {
    EndMove();
    const std::vector<CFigure*> selected = m_selection;
    m_selection.clear();
    const auto listed = ListedOnce(selected, m_figures, m_figureCount);
    for (const auto& [figure, at] : listed) {
        PushDeleteEntry(figure);
        m_figureNames.push_back(figure->GetId());
        ++m_createdCount;
    }
    if (!listed.empty()) {
        TagLastEntry(static_cast<int>(listed.size()) - 1); // one Undo brings them all back
        ClearRedo();
    }
    for (int at : IndicesLastFirst(listed))
        DestroyFigureAt(at);
    m_dirty = true;
}

void CDraw::SetTransformHandles(bool on) {
    if (!on) EndMove();
    const CVector origin(0, 0, 1, 1);
    const auto set = [&](CFigure* figure) {
        figure->SetTransformHandles(on ? 1 : 0);
        figure->TrackTransformHandles(nullptr, 0, origin, origin, 0);
    };
    // The highlighted figures and the selected ones: a figure's highlight
    // lasts one paint unless it shares a frame, and a Rotate or Scale of a
    // figure selected by a click must not wait for one.
    const std::unordered_set<const CFigure*> selected(m_selection.begin(), m_selection.end());
    for (CFigure* figure : m_figures)
        if (figure->IsHighlighted() || selected.count(figure)) set(figure);
}
