#pragma once
// Parts for the block tests: a plain figure with a polyline outline, a part
// that counts the outline hit tests it is asked, and a part class stored under
// a test type code with a record of its own (as images have).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/bytes.h"

// A figure whose mesh is the polyline (a closed one when the last point
// repeats the first), refreshed.
template <class Figure = CFigure>
std::unique_ptr<Figure> PolylinePart(std::vector<CVector> points) {
    auto part = std::make_unique<Figure>();
    part->SetMeshFromPolylines({std::move(points)});
    return part;
}

// The axis-aligned square of side s with its lower-left corner at (x, y).
template <class Figure = CFigure>
std::unique_ptr<Figure> SquarePart(double x, double y, double s) {
    return PolylinePart<Figure>({CVector(x, y, 0), CVector(x + s, y, 0), CVector(x + s, y + s, 0),
                                 CVector(x, y + s, 0), CVector(x, y, 0)});
}

// Counts every outline hit test of it and of its clones in one shared count.
struct CountingPart : CFigure {
    std::shared_ptr<int> asked = std::make_shared<int>(0);
    bool HitTestOutline(CVector point) override {
        ++*asked;
        return CFigure::HitTestOutline(point);
    }
    std::unique_ptr<CFigure> Clone() const override {
        auto copy = std::make_unique<CountingPart>();
        copy->CopyFrom(*this);
        copy->asked = asked;
        return copy;
    }
    int GetSelectState() const { return m_selectState; }
};

// A part answering a fixed distance.
struct DistancePart : CFigure {
    float distance = 0;
    float DistanceTo(CVector) override { return distance; }
    std::unique_ptr<CFigure> Clone() const override {
        auto copy = std::make_unique<DistancePart>();
        copy->CopyFrom(*this);
        copy->distance = distance;
        return copy;
    }
};

// Stored under kTaggedCode: its tag, then the figure record.
struct TaggedPart : CFigure {
    static constexpr int kTaggedCode = 40;
    static constexpr char kName[] = "CTaggedPart";
    TaggedPart() { m_className = kName; }
    std::int32_t tag = 0;
    std::unique_ptr<CFigure> Clone() const override {
        auto copy = std::make_unique<TaggedPart>();
        copy->CopyFrom(*this);
        copy->tag = tag;
        return copy;
    }
    static std::unique_ptr<CFigure> Read(ByteReader& file, CDC*) {
        auto part = std::make_unique<TaggedPart>();
        part->tag = file.ReadI32();
        part->Open(file);
        part->m_className = kName;
        return part;
    }
    static void Write(CFigure& figure, ByteWriter& file, CDC*) {
        file.WriteI32(static_cast<TaggedPart&>(figure).tag);
        figure.Save(file);
    }
    // Registered until the next test (the reset between tests forgets it).
    static void Register() { RegisterFigureType(kTaggedCode, kName, &Read, &Write); }
};

inline std::unique_ptr<TaggedPart> TaggedSquare(std::int32_t tag, double x, double y, double s) {
    auto part = SquarePart<TaggedPart>(x, y, s);
    part->tag = tag;
    return part;
}

// A one-child block holding the figure, read back through the figure
// factory; null when writing or reading failed or left bytes over.
inline std::unique_ptr<CFigure> ThroughABlock(const CFigure& figure) {
    CLibS block("parts");
    block.AddChild(&figure);
    ByteWriter w;
    if (!WriteFigureWithCode(block, w, nullptr)) return nullptr;
    ByteReader r(w.Data());
    const int code = r.ReadI32();
    std::unique_ptr<CFigure> back = ReadFigureOfType(code, r, nullptr);
    if (!back || !r.AtEnd() || back->ChildCount() != 1) return nullptr;
    return back;
}
