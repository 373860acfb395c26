/*
 * Keeps the automation objects alive, gives them paths and frees them when nobody needs them. Made
 * objects are numbered, stored by number and queued in m_fresh; client references and collection
 * holds are counted on the object itself. FreeUnheld settles the queue by those counts alone,
 * while Sweep follows the collections from the clients' objects and so also removes collections
 * that hold each other. The objects held by the table have number 0, and the counting functions
 * pass them by.
 */
#include "app/automation/AutoObjects.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/automation/CCadAutoCanvas.h"
#include "app/automation/CCadAutoCollection.h"
#include "app/automation/CCadAutoDrawing.h"
#include "app/automation/CCadAutoDrawingCollection.h"
#include "app/automation/CCadAutoEdit.h"
#include "app/automation/CCadAutoUtils.h"
#include "app/automation/CCadAutoWnd.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace {
constexpr std::string_view kMadePrefix = "/Objects/";
} // namespace

// A made kind that has no number yet falls to the default and gives "/", which Find treats as no
// object.
std::string CCadAutoObject::Path() const {
    if (m_number != 0) return std::string(kMadePrefix) + std::to_string(m_number);
    switch (m_kind) {
    case AutoKind::Window:
        return "/Window";
    case AutoKind::Canvas:
        return "/Canvas";
    case AutoKind::Utils:
        return "/Utils";
    case AutoKind::Drawing:
        return "/Canvas/Drawing";
    case AutoKind::Edit:
        return "/Canvas/Edit";
    case AutoKind::DrawingCollection:
        return "/Canvas/Drawing/DrawingCollection";
    default:
        return "/";
    }
}

// ---- The table ----------------------------------------------------------------

AutoObjects::AutoObjects(CMainFrame* frame) : m_frame(frame) {
    // As the document builds them: canvas (with its drawing and edit
    // objects), window, utilities.
    m_canvas = std::make_unique<CCadAutoCanvas>(*this);
    m_window = std::make_unique<CCadAutoWnd>(*this);
    m_utils = std::make_unique<CCadAutoUtils>(*this);
}

// Members are destroyed in reverse order of declaration, so the made objects go before the
// utilities, window and canvas.
AutoObjects::~AutoObjects() = default;

CCadDoc* AutoObjects::Document() const {
    return m_frame != nullptr ? m_frame->Document() : nullptr;
}

CCadView* AutoObjects::View() const {
    return m_frame != nullptr ? m_frame->View() : nullptr;
}

CDraw* AutoObjects::Drawing() const {
    CCadDoc* doc = Document();
    return doc != nullptr ? doc->Drawing() : nullptr;
}

// Numbers only count up, so a freed object's path is not given to a later one. Until a client or
// collection takes hold, the entry in m_fresh marks the object for the next FreeUnheld.
void AutoObjects::Adopt(std::unique_ptr<CCadAutoObject> object) {
    object->m_number = m_nextNumber++;
    m_fresh.push_back(object->m_number);
    m_made.emplace(object->m_number, std::move(object));
}

bool AutoObjects::Find(std::string_view path, CCadAutoObject*& object) const {
    object = nullptr;
    if (path == "/") return true;
    if (path == "/Window")
        object = m_window.get();
    else if (path == "/Canvas")
        object = m_canvas.get();
    else if (path == "/Utils")
        object = m_utils.get();
    else if (path == "/Canvas/Drawing")
        object = &m_canvas->Drawing();
    else if (path == "/Canvas/Edit")
        object = &m_canvas->Edit();
    else if (path == "/Canvas/Drawing/DrawingCollection")
        object = &m_canvas->Drawing().DrawingCollection();
    else if (path.substr(0, kMadePrefix.size()) == kMadePrefix) {
        std::string_view digits = path.substr(kMadePrefix.size());
        std::uint64_t number = 0;
        // A leading zero is refused so that each object has one path: 7 is accepted, 07 is not.
        if (digits.empty() || digits[0] == '0') return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Catches overflow through ec and trailing characters through end: for 12x, parsing stops
        // at the x.
        if (ec != std::errc() || end != digits.data() + digits.size()) return false;
        auto found = m_made.find(number);
        if (found != m_made.end()) object = found->second.get();
    }
    return object != nullptr;
}

std::vector<std::string> AutoObjects::MadePaths() const {
    std::vector<std::uint64_t> numbers;
    numbers.reserve(m_made.size());
    for (const auto& [number, object] : m_made)
        numbers.push_back(number);
    // Sorting numbers rather than texts puts 2 before 10.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> paths;
    paths.reserve(numbers.size());
    for (std::uint64_t number : numbers)
        paths.push_back(std::string(kMadePrefix) + std::to_string(number));
    return paths;
}

void AutoObjects::AddClientRef(CCadAutoObject* object, const std::string& client) {
    if (object != nullptr && object->m_number != 0) ++object->m_clientRefs[client];
}

// References are counted per client, so two adds need two releases. The last one may free the
// object, and the caller must not use the pointer afterwards.
bool AutoObjects::ReleaseClientRef(CCadAutoObject* object, const std::string& client) {
    if (object == nullptr || object->m_number == 0) return true; // the held objects stay
    auto found = object->m_clientRefs.find(client);
    if (found == object->m_clientRefs.end()) return false;
    if (--found->second == 0) object->m_clientRefs.erase(found);
    if (object->m_clientRefs.empty()) {
        if (object->m_heldBy == 0) {
            m_fresh.push_back(object->m_number);
            FreeUnheld();
        } else {
            Sweep(); // held only by collections, which may be garbage themselves
        }
    }
    return true;
}

void AutoObjects::DropClient(const std::string& client) {
    bool dropped = false;
    // The erase stands before the || so that it runs for every object; the other way round, it
    // would be skipped after the first hit.
    for (auto& [number, object] : m_made)
        dropped = object->m_clientRefs.erase(client) > 0 || dropped;
    if (dropped) Sweep();
}

bool AutoObjects::HoldsAny(const std::string& client) const {
    for (const auto& [number, object] : m_made)
        if (object->m_clientRefs.count(client) != 0) return true;
    return false;
}

void AutoObjects::AddHold(CCadAutoObject* object) {
    if (object != nullptr && object->m_number != 0) ++object->m_heldBy;
}

// Only queues the object; freeing waits for FreeUnheld, so the pointer stays valid on return.
void AutoObjects::DropHold(CCadAutoObject* object) {
    if (object == nullptr || object->m_number == 0) return;
    if (object->m_heldBy > 0) --object->m_heldBy;
    if (object->m_heldBy == 0 && object->m_clientRefs.empty()) m_fresh.push_back(object->m_number);
}

void AutoObjects::Free(std::uint64_t number) {
    auto found = m_made.find(number);
    if (found == m_made.end()) return;
    std::unique_ptr<CCadAutoObject> object = std::move(found->second);
    m_made.erase(found);
    // What a freed collection held may now be free too.
    if (auto* collection = AutoCast<CCadAutoCollection>(object.get())) collection->Clear();
}

void AutoObjects::FreeUnheld() {
    while (!m_fresh.empty()) {
        // Copied and popped first, because Free can lead to new entries in m_fresh. Numbers queued
        // twice or already freed are skipped below.
        const std::uint64_t number = m_fresh.back();
        m_fresh.pop_back();
        auto found = m_made.find(number);
        if (found == m_made.end()) continue;
        const CCadAutoObject& object = *found->second;
        if (object.m_clientRefs.empty() && object.m_heldBy == 0) Free(number);
    }
}

// If collections 5 and 6 hold only each other, both have m_heldBy 1 and FreeUnheld would keep
// them; no client reaches them, so they go here. A new object goes too unless it is reached, so a
// client's reference must be added before a sweep can run.
void AutoObjects::Sweep() {
    // Marks what the clients hold and everything their collections reach.
    std::unordered_set<const CCadAutoObject*> reached;
    std::vector<const CCadAutoObject*> work;
    for (const auto& [number, object] : m_made)
        if (!object->m_clientRefs.empty() && reached.insert(object.get()).second)
            work.push_back(object.get());
    // Each object enters the work list once, when first inserted into reached, so cycles come to
    // an end.
    while (!work.empty()) {
        const CCadAutoObject* object = work.back();
        work.pop_back();
        if (object->Kind() != AutoKind::Collection) continue;
        for (const CCadAutoObject* element : static_cast<const CCadAutoCollection*>(object)->Elements())
            if (element != nullptr && element->m_number != 0 && reached.insert(element).second)
                work.push_back(element);
    }
    std::vector<std::uint64_t> unreached;
    for (const auto& [number, object] : m_made)
        if (reached.count(object.get()) == 0) unreached.push_back(number);
    // Their holds on what stays go first, then they all go together.
    for (std::uint64_t number : unreached)
        if (auto* collection = AutoCast<CCadAutoCollection>(m_made[number].get()))
            for (CCadAutoObject* element : collection->Elements())
                if (element != nullptr && element->m_number != 0 && element->m_heldBy > 0)
                    --element->m_heldBy;
    // Erasing waits until all holds are dropped, since the loop above still follows pointers to
    // objects in this list.
    for (std::uint64_t number : unreached)
        m_made.erase(number);
    // Everything left is reached from a client, so nothing queued still needs a look.
    m_fresh.clear();
}
