// Surfaces made from the selected profiles by the surface commands, and the
// commands on selected surfaces: caps, smoothing and volumes.

#include "drawing/CDraw.h"

#include "figures/curves/CBezier.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "figures/surfaces/SurfaceSmoothing.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
using Profiles = std::vector<std::unique_ptr<CBezier>>;

// The profile a selected figure gives, or null: lines and rectangles as
// degree-1 curves through their outline, curves and circles as copies;
// surfaces, figures of other kinds and curves without usable control data
// give none.
std::unique_ptr<CBezier> ProfileOf(const CFigure& figure) {
    const std::string& name = figure.GetClassNameRef();
    std::unique_ptr<CBezier> profile;
    if (name == "CLine" || name == "CRectangle") {
        profile = CBezier::FromFigure(figure);
        // Without an outline it gives a default curve, which is no profile.
        if (profile->uDegree != 1) return nullptr;
    } else if (name == "CBezier" || name == "CCercle") {
        profile = std::make_unique<CBezier>();
        profile->CopyFrom(figure);
        if (profile->IsSurface() || profile->isVolume) return nullptr;
    } else {
        return nullptr;
    }
    // This runs last, on the private copy, so the selected figure keeps its own control data. A
    // curve that fails it counts as no profile.
    if (!profile->ToHighestIndexReading()) return nullptr;
    return profile;
}

std::unique_ptr<CBezier> CopyOf(const CBezier& profile) {
    auto copy = std::make_unique<CBezier>();
    copy->CopyFrom(profile);
    // The result can go unchecked: MakeSurface copies only profiles that already passed this step
    // in ProfileOf.
    copy->ToHighestIndexReading();
    return copy;
}

// How many profiles a kind reads at least, and at most (0: no limit).
struct ProfileRange {
    int least = 0;
    int most = 0;
};
// An unknown kind returns false and leaves the range untouched. "revol" is unknown here too;
// MakeSurface renames it before asking.
bool RangeOf(const std::string& kind, ProfileRange& range) {
    if (kind == "coon") range = {4, 0};
    else if (kind == "simplerevol" || kind == "extrus2" || kind == "loft") range = {2, 0};
    else if (kind == "gextrusion") range = {1, 3};
    else if (kind == "extrus") range = {1, 0};
    else return false;
    return true;
}
} // namespace

// Builds one or more surfaces from copies of the selected profiles and adds them to the drawing.
// An empty string means at least one was added; otherwise the text says why none was. Selected
// figures that give no profile are passed over, so four lines and a text count as four profiles.
std::string CDraw::MakeSurface(const std::string& requested, float thickness, bool top, bool bottom,
                               CDC* dc, int length) {
    const std::string kind = requested == "revol" ? "simplerevol" : requested;
    ProfileRange range;
    if (!RangeOf(kind, range)) return "Unknown surface kind \"" + requested + "\": no surface made.";

    Profiles profiles;
    for (CFigure* figure : m_selection)
        if (figure != nullptr)
            if (auto profile = ProfileOf(*figure)) profiles.push_back(std::move(profile));
    const int count = static_cast<int>(profiles.size());
    if (count < range.least)
        return "This surface needs at least " + std::to_string(range.least) +
               " selected profiles (lines, rectangles, curves or circles); " + std::to_string(count) + " selected.";
    if (range.most > 0 && count > range.most)
        return "This surface takes at most " + std::to_string(range.most) + " profiles; " + std::to_string(count) +
               " selected.";
    // A NaN or infinite thickness is replaced before it can reach the geometry.
    if (!std::isfinite(thickness)) thickness = 0.0f;

    // The profile lists of the surfaces to build, as the kind passes them.
    std::vector<Profiles> jobs;
    if (kind == "simplerevol") {
        // The first profile is shared by the others: A, B, C give the jobs {A, B} and {A, C}. It
        // is copied because each job owns its profiles, while the rest are used once and can be
        // moved.
        for (int k = 1; k < count; ++k) {
            Profiles job;
            job.push_back(CopyOf(*profiles[0]));
            job.push_back(std::move(profiles[static_cast<std::size_t>(k)]));
            jobs.push_back(std::move(job));
        }
    } else if (kind == "extrus2") {
        // Here the last profile is the shared one: A, B, C give {A, C} and {B, C}. The loop ends
        // before the last index, so profiles.back() is never moved from while copies of it are
        // still needed.
        for (int k = 0; k + 1 < count; ++k) {
            Profiles job;
            job.push_back(std::move(profiles[static_cast<std::size_t>(k)]));
            job.push_back(CopyOf(*profiles.back()));
            jobs.push_back(std::move(job));
        }
    } else if (kind == "extrus") {
        for (auto& profile : profiles) {
            Profiles job;
            job.push_back(std::move(profile));
            jobs.push_back(std::move(job));
        }
    } else {
        // The remaining kinds read all their profiles together, in selection order, for a single
        // surface.
        jobs.push_back(std::move(profiles));
    }

    int added = 0;
    for (Profiles& job : jobs) {
        // These are borrowed pointers; the job keeps ownership and outlives the build.
        std::vector<CBezier*> list;
        for (auto& profile : job)
            list.push_back(profile.get());
        // BuildSurface is given no depth, so the length must be set before the call. The other
        // kinds do not use it.
        if (kind == "extrus") SetExtrusionDepth(static_cast<float>(length));
        auto surface = std::make_unique<CBezier>();
        // A job that fails is dropped and the next one still runs, so some profiles may give
        // surfaces while others give none.
        if (!surface->BuildSurface(kind, list, static_cast<int>(list.size()), thickness)) continue;
        surface->Tessellate(dc);
        if (!surface->IsSurface()) continue;
        // The first flag closes the last ring, the second the first.
        surface->BuildCaps(top, bottom);
        if (!AddFigure(surface.get())) continue;
        // Ownership is let go only after AddFigure has accepted the surface; a refused one is
        // deleted by the unique_ptr.
        surface.release();
        ++added;
    }
    // Three surfaces pass 2, the number beyond the first; a single surface needs no tag.
    if (added > 1) TagLastCreate(added - 1);
    if (added == 0) return "The selected profiles make no surface.";
    m_dirty = true;
    return {};
}

namespace {
// A selected surface the cap and smoothing commands change: a curve figure
// holding a surface on a layer that is shown.
CBezier* SelectedSurface(CFigure* figure, bool circlesToo) {
    if (figure == nullptr || figure->GetLayerRef().hidden) return nullptr;
    const std::string& name = figure->GetClassNameRef();
    if (name != "CBezier" && !(circlesToo && name == "CCercle")) return nullptr;
    auto* curve = dynamic_cast<CBezier*>(figure);
    return curve != nullptr && curve->IsSurface() ? curve : nullptr;
}
} // namespace

int CDraw::CapSelectedSurfaces(bool bottom, bool top, bool gridMethod) {
    // With neither end asked for, it returns before any undo entry is made.
    if (!bottom && !top) return 0;
    int capped = 0;
    // The loop walks a copy, so a change to m_selection on the way cannot invalidate it.
    const std::vector<CFigure*> selected = m_selection;
    for (CFigure* figure : selected) {
        CBezier* surface = SelectedSurface(figure, true);
        if (surface == nullptr) continue;
        // The snapshot must come before the caps, or undo would bring back the capped mesh.
        PushMemento(surface);
        if (gridMethod)
            surface->BuildCaps(bottom, top);
        else
            surface->BuildPolygonCaps(bottom, top);
        surface->GetMesh().QueueForSoftwareRender();
        ++capped;
    }
    EndMementoRecording();
    TagLastEntry(capped - 1);
    if (capped > 0) m_dirty = true;
    return capped;
}

// Works in two passes so that it changes all or nothing when the counts are wrong: each selected
// surface is tested first, and one misfit returns -1 with no surface touched and no undo entry
// pushed. Otherwise it returns how many were smoothed.
int CDraw::SmoothSelectedSurfaces(int u, int v, int w) {
    std::vector<CBezier*> surfaces;
    for (CFigure* figure : m_selection)
        if (CBezier* surface = SelectedSurface(figure, false)) {
            if (!SmoothingCountsFit(*surface, u, v, w)) return -1;
            surfaces.push_back(surface);
        }
    int smoothed = 0;
    for (CBezier* surface : surfaces) {
        PushMemento(surface);
        if (SmoothSurface(surface, u, v, w)) ++smoothed;
    }
    EndMementoRecording();
    // The tag follows the entries pushed, not the successes: with three surfaces of which two
    // could be smoothed it passes 2 and the method returns 2, because the third pushed an entry as
    // well.
    TagLastEntry(static_cast<int>(surfaces.size()) - 1);
    if (smoothed > 0) m_dirty = true;
    return smoothed;
}

// Takes the highlighted curves and circles of the whole drawing, not m_selection, and they need
// not be surfaces.
int CDraw::AttachDeformer(const std::string& kind) {
    std::vector<CBezier*> curves;
    for (CFigure* figure : m_figures) {
        if (figure == nullptr || !figure->IsHighlighted()) continue;
        const std::string& name = figure->GetClassNameRef();
        if (name != "CBezier" && name != "CCercle") continue;
        if (auto* curve = dynamic_cast<CBezier*>(figure)) curves.push_back(curve);
    }
    // Leaving here keeps the redo stack and a move in progress as they are.
    if (curves.empty()) return 0;
    // One undo step takes every lattice back: attaching replaces the curve's
    // deformer, its outline and its samples.
    EndMove();
    ClearRedo();
    int attached = 0;
    for (CBezier* curve : curves) {
        PushMemento(curve);
        curve->AttachDeformer(kind);
        // Counts the curves that hold a deformer after the call.
        if (curve->deformer) ++attached;
    }
    EndMementoRecording();
    TagLastEntry(static_cast<int>(curves.size()) - 1);
    m_dirty = true;
    return attached;
}

// Each volume is made from a copy, so the selected surface stays in the drawing beside it. Circles
// are left out.
int CDraw::MakeVolume(CDC* dc) {
    std::vector<CBezier*> surfaces;
    // Collected first, so adding figures below cannot disturb the walk over the selection.
    for (CFigure* figure : m_selection)
        if (CBezier* surface = SelectedSurface(figure, false)) surfaces.push_back(surface);
    int added = 0;
    for (CBezier* surface : surfaces) {
        auto volume = std::make_unique<CBezier>();
        volume->CopyFrom(*surface);
        MakeVolumeFromSurface(volume.get(), dc);
        // A copy that did not become a volume, or has no triangles to show, is discarded here.
        if (!volume->isVolume || volume->GetMesh().GetTriangleCount() == 0) continue;
        if (!AddFigure(volume.get())) continue;
        volume.release();
        ++added;
    }
    if (added > 1) TagLastCreate(added - 1);
    if (added > 0) m_dirty = true;
    return added;
}
