/*
 * Writes and reads the parts of a drawing that lie outside the figure records: constraints, fill
 * rules, heads, colours, hidden and locked states and stroke recipes. Most records name their
 * figure by its index in the list passed in, so a reader needs the figures already loaded, in the
 * order they were written. A section is a tag, a count and its records, and sections have to be
 * read in the order they were written, because readers only move forward. Records with an unusable
 * index are read and dropped. Attributes travel through FigureSectionAttributes, which is fetched,
 * changed and set back, so that one section keeps what another has set. The last functions store
 * the same attributes for a single figure, without tag or index.
 */
#include "drawing/file/DrawingSections.h"

#include <algorithm>
#include <unordered_map>

#include "drawing/snap/constraints/ConstraintVectorIO.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "geometry/attributes/AciColor.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/strokes/StrokeSection.h"
#include "platform/bytes.h"

namespace {

// Characters of a constraint's name that are kept on reading; the rest is stepped over.
constexpr std::size_t kLongestConstraintName = 4096;
// The largest constraint serial a file may set: half the int range, leaving
// a billion numbers for the constraints made after it.
constexpr std::int32_t kLargestFileSerial = 1 << 30;
// Given to layers whose colour index is zero or negative; positive indices go through AciToRgb.
constexpr std::uint32_t kDefaultColour = 0x0F0F0F;

// Signed, so that it compares directly with the signed indices read from a file.
int Count(const std::vector<CFigure*>& figures) {
    return static_cast<int>(figures.size());
}

// Guards each lookup by an index from a file. In a list of three, 0 to 2 pass unless the slot is
// null; a negative index is refused before the cast to an unsigned type could make it huge.
bool ValidIndex(std::int32_t index, const std::vector<CFigure*>& figures) {
    return index >= 0 && index < Count(figures) && figures[static_cast<std::size_t>(index)] != nullptr;
}

// A section is looked for only when at least 8 bytes remain.
bool SectionMayFollow(const ByteReader& file) {
    // Eight bytes are the four of the tag and the four of the count, the least a section can have.
    return file.Ok() && file.Remaining() >= 8;
}

// The tag of a section whose foreign tag stays consumed.
bool ConsumeTag(ByteReader& file, const char tag[4]) {
    // After a mismatch the four bytes are passed over and the next section is looked for behind
    // them. Readers that call MatchTag directly leave out this skip.
    if (file.MatchTag(tag)) return true;
    file.Skip(4);
    return false;
}

// Writes the tag and a count that is patched once the records are written.
template <typename Records>
void WriteCounted(ByteWriter& file, const char tag[4], Records records) {
    // The callback writes the records and returns how many it wrote, so a writer can leave figures
    // out without counting them beforehand. With the tag at 100, the count is at 104 and the
    // records start at 108; two records of 4 bytes end at 116, the 2 is written at 104, and the
    // position returns to 116.
    file.WriteTag(tag);
    const std::size_t countAt = file.Position();
    file.WriteI32(0);
    const std::int32_t count = records();
    const std::size_t end = file.Position();
    file.Seek(countAt);
    file.WriteI32(count);
    // Without this, the next section would be written over the records.
    file.Seek(end);
}

// Each figure's index in the list, the last one for a figure listed twice.
std::unordered_map<const CFigure*, int> IndexFigures(const std::vector<CFigure*>& figures) {
    std::unordered_map<const CFigure*, int> indices;
    indices.reserve(figures.size());
    for (int i = 0; i < Count(figures); ++i)
        if (const CFigure* figure = figures[static_cast<std::size_t>(i)]) indices[figure] = i;
    return indices;
}

// Reads the count of a tolerant section; negative counts give no records.
std::int32_t ReadCount(ByteReader& file) {
    return std::max<std::int32_t>(0, file.ReadI32());
}

} // namespace

// The fixed part of a constraint record, before the name.
constexpr std::size_t kConstraintRecordBytes = 204;

// The figures are stored as indices that the caller has already resolved. The order and width of
// the fields must stay in step with ReadConstraintRecord.
void WriteConstraintRecord(ByteWriter& file, const CConstraint& c, int owner, int indexA, int indexB) {
    // The 204 bytes are five int32 (20), four floats (16) and seven vectors of 24 bytes each
    // (168). A field added here changes the constant and the reader too.
    ByteSpanWriter record{file.Extend(kConstraintRecordBytes)};
    record.I32(owner);
    record.I32(indexA);
    record.I32(indexB);
    record.I32(c.m_kind);
    record.I32(c.m_serial);
    record.F32(c.m_paramA);
    record.F32(c.m_paramB);
    record.F32(c.m_value);
    record.F32(c.m_angle);
    // The reader assigns its vectors 0 to 6 in this same order.
    for (const CVector* v : {&c.m_offset, &c.m_lastA, &c.m_lastB, &c.m_lastStartA, &c.m_lastEndA, &c.m_lastStartB,
                             &c.m_lastEndB})
        WriteVectorXYZ(record, *v);
    file.WriteString(c.m_name);
}

// Null has two meanings: the reader has failed, or the record was read whole but names a figure
// that cannot be used. The caller tells them apart by file.Ok(). The owner index is only fit for
// use when a constraint is returned.
std::unique_ptr<CConstraint> ReadConstraintRecord(ByteReader& file, const std::vector<CFigure*>& figures,
                                                  int& owner) {
    owner = -1;
    const std::uint8_t* bytes = file.TakeSpan(kConstraintRecordBytes);
    if (bytes == nullptr) return nullptr; // cut short: the reader has failed
    ByteSpanReader record{bytes};
    owner = record.I32();
    const std::int32_t indexA = record.I32();
    const std::int32_t indexB = record.I32();
    const std::int32_t kind = record.I32();
    const std::int32_t serial = record.I32();
    const float paramA = record.F32();
    const float paramB = record.F32();
    const float value = record.F32();
    const float angle = record.F32();
    CVector vectors[7] = {CVector(0, 0, 0, 1), CVector(0, 0, 0, 1), CVector(0, 0, 0, 1), CVector(0, 0, 0, 1),
                          CVector(0, 0, 0, 1), CVector(0, 0, 0, 1), CVector(0, 0, 0, 1)};
    for (CVector& v : vectors)
        ReadVectorXYZ(record, v);
    const std::int32_t length = file.ReadI32();
    std::string name;
    if (length > 0) {
        // A length of 5000 keeps 4096 characters and steps over 904. Zero or a negative length
        // leaves the name empty.
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length), kLongestConstraintName);
        if (const std::uint8_t* chars = file.TakeSpan(kept)) name.assign(reinterpret_cast<const char*>(chars), kept);
        // The rest of a longer name is stepped over, so the next record stays aligned.
        if (file.Ok() && !file.Skip(static_cast<std::size_t>(length) - kept)) file.Fail("constraint name cut short");
    }
    if (file.Failed()) return nullptr;
    // Tested only after the name has been consumed, so that a dropped record still leaves the
    // reader at the start of the next one.
    if (!ValidIndex(owner, figures) || !ValidIndex(indexA, figures) || !ValidIndex(indexB, figures)) return nullptr;

    auto c = std::make_unique<CConstraint>(figures[static_cast<std::size_t>(indexA)],
                                           figures[static_cast<std::size_t>(indexB)]);
    c->m_kind = kind;
    // A serial past kLargestFileSerial keeps the number the constraint just
    // drew: raising the process-wide counter that far would overflow it at
    // the next constraint.
    if (serial <= kLargestFileSerial) {
        c->m_serial = serial;
        int& counter = ConstraintSerialCounter();
        // The counter is only ever raised, so that new constraints number on from the loaded ones.
        // With the counter at 13, a serial of 40 moves it to 40, while a serial of 7 leaves it at
        // 13.
        if (counter < serial) counter = serial;
    }
    c->m_paramA = paramA;
    c->m_paramB = paramB;
    c->m_value = value;
    c->m_angle = angle;
    c->m_offset = vectors[0];
    c->m_lastA = vectors[1];
    c->m_lastB = vectors[2];
    c->m_lastStartA = vectors[3];
    c->m_lastEndA = vectors[4];
    c->m_lastStartB = vectors[5];
    c->m_lastEndB = vectors[6];
    c->m_name = std::move(name);
    return c;
}

// Constraints whose two figures are not both in the list are left out, since an index could not
// name them. The count therefore comes from the records kept, not from the sizes of the constraint
// lists.
void WriteConstraintSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kConstraintsTag, [&] {
        const std::unordered_map<const CFigure*, int> indices = IndexFigures(figures);
        std::size_t records = 0;
        for (const CFigure* figure : figures)
            if (figure) records += figure->GetConstraints().size();
        // An upper estimate that saves repeated growth: the fixed part and four bytes for the
        // name's length, without the name's characters.
        file.Reserve(records * (kConstraintRecordBytes + 4));
        // Gives -1 for a figure outside the list, and also for null, because IndexFigures skips
        // empty slots.
        auto indexOf = [&indices](const CFigure* figure) {
            auto it = indices.find(figure);
            return it != indices.end() ? it->second : -1;
        };
        std::int32_t kept = 0;
        for (int owner = 0; owner < Count(figures); ++owner) {
            const CFigure* figure = figures[static_cast<std::size_t>(owner)];
            if (!figure) continue;
            for (const CConstraint* c : figure->GetConstraints()) {
                if (!c) continue;
                const int a = indexOf(c->m_figureA);
                const int b = indexOf(c->m_figureB);
                if (a < 0 || b < 0) continue;
                WriteConstraintRecord(file, *c, owner, a, b);
                ++kept;
            }
        }
        return kept;
    });
}

void ReadConstraintSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    if (!SectionMayFollow(file) || !ConsumeTag(file, kConstraintsTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t i = 0; i < count && file.Ok(); ++i) {
        int owner = -1;
        std::unique_ptr<CConstraint> c = ReadConstraintRecord(file, figures, owner);
        // A record with a bad index is passed over and the next one is read; after a failed read,
        // the loop condition ends the loop.
        if (!c) continue;
        CFigure* holder = figures[static_cast<std::size_t>(owner)];
        // The holder takes over the constraint here; the plain pointer is kept to look at its kind
        // and second figure.
        CConstraint* added = c.release();
        holder->AppendConstraint(added);
        // The connector mark has no field in this section. It is derived again from the
        // constraint's kind and set on the second figure.
        if (added->m_kind == kConnector) {
            FigureSectionAttributes b = added->m_figureB->GetSectionAttributes();
            b.connector = 1;
            added->m_figureB->SetSectionAttributes(b);
        }
    }
}

// Only figures whose rule is 1 are listed, so the index alone is the whole record. If figures 1
// and 3 of five have it, the section holds the count 2 and then 1 and 3.
void WriteFillRuleSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kFillRuleTag, [&] {
        std::int32_t n = 0;
        for (int i = 0; i < Count(figures); ++i)
            if (figures[static_cast<std::size_t>(i)] && figures[static_cast<std::size_t>(i)]->GetSectionAttributes().fillRule == 1) {
                file.WriteI32(i);
                ++n;
            }
        return n;
    });
}

void WriteHeadSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kHeadsTag, [&] {
        std::int32_t n = 0;
        for (int i = 0; i < Count(figures); ++i) {
            if (!figures[static_cast<std::size_t>(i)]) continue;
            const FigureSectionAttributes a = figures[static_cast<std::size_t>(i)]->GetSectionAttributes();
            // One head is enough for a record, and both values are then written, which keeps every
            // record at 12 bytes.
            if (a.startHead == 0 && a.endHead == 0) continue;
            file.WriteI32(i);
            file.WriteI32(a.startHead);
            file.WriteI32(a.endHead);
            ++n;
        }
        return n;
    });
}

// Sets the rule on the listed figures and leaves the others as they are.
void ReadFillRuleSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    if (!SectionMayFollow(file) || !ConsumeTag(file, kFillRuleTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t i = 0; i < count && file.Ok(); ++i) {
        const std::int32_t index = file.ReadI32();
        if (file.Failed() || !ValidIndex(index, figures)) continue;
        CFigure* figure = figures[static_cast<std::size_t>(index)];
        FigureSectionAttributes a = figure->GetSectionAttributes();
        a.fillRule = 1;
        figure->SetSectionAttributes(a);
    }
}

void ReadHeadSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    if (!SectionMayFollow(file) || !ConsumeTag(file, kHeadsTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t i = 0; i < count && file.Ok(); ++i) {
        const std::int32_t index = file.ReadI32();
        const std::int32_t start = file.ReadI32();
        const std::int32_t end = file.ReadI32();
        // All three numbers are read before the index is judged, so a dropped record does not
        // shift those behind it.
        if (file.Failed() || !ValidIndex(index, figures)) continue;
        CFigure* figure = figures[static_cast<std::size_t>(index)];
        FigureSectionAttributes a = figure->GetSectionAttributes();
        a.startHead = start;
        a.endHead = end;
        figure->SetSectionAttributes(a);
    }
}

// Colours go out for all layers in list order, without an index, so the count is known beforehand
// and needs no patching.
void WriteLayerColourSection(ByteWriter& file, const std::vector<LayerRecord>& layers) {
    file.WriteTag(kLayerColoursTag);
    file.WriteI32(static_cast<std::int32_t>(layers.size()));
    for (const LayerRecord& layer : layers)
        file.WriteU32(layer.colour);
}

void WriteByLayerSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kByLayerTag, [&] {
        std::int32_t n = 0;
        for (int i = 0; i < Count(figures); ++i) {
            if (!figures[static_cast<std::size_t>(i)]) continue;
            const std::uint32_t flags = figures[static_cast<std::size_t>(i)]->GetSectionAttributes().byLayerFlags;
            if (flags == 0) continue;
            file.WriteI32(i);
            file.WriteI32(static_cast<std::int32_t>(flags));
            ++n;
        }
        return n;
    });
}

// Both colours are written even if only one flag bit is set, so each record is 16 bytes.
void WriteCmykSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kCmykTag, [&] {
        std::int32_t n = 0;
        for (int i = 0; i < Count(figures); ++i) {
            if (!figures[static_cast<std::size_t>(i)]) continue;
            const FigureSectionAttributes a = figures[static_cast<std::size_t>(i)]->GetSectionAttributes();
            if (a.cmykFlags == 0) continue;
            file.WriteI32(i);
            file.WriteI32(static_cast<std::int32_t>(a.cmykFlags));
            file.WriteU32(a.strokeCmyk);
            file.WriteU32(a.fillCmyk);
            ++n;
        }
        return n;
    });
}

void WriteHideLockSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    WriteCounted(file, kHideLockTag, [&] {
        std::int32_t n = 0;
        for (int i = 0; i < Count(figures); ++i) {
            if (!figures[static_cast<std::size_t>(i)]) continue;
            const FigureSectionAttributes a = figures[static_cast<std::size_t>(i)]->GetSectionAttributes();
            if (!a.hidden && !a.locked) continue;
            file.WriteI32(i);
            // Bit 0 is hidden and bit 1 is locked: a figure that is both gets 3, one that is only
            // locked gets 2.
            file.WriteI32((a.hidden ? 1 : 0) | (a.locked ? 2 : 0));
            ++n;
        }
        return n;
    });
}

// Reads two sections in a row, the layer colours and the by-layer flags. If the first is absent,
// the second is not looked for.
void ReadLayerColourSections(ByteReader& file, std::vector<LayerRecord>& layers,
                             const std::vector<CFigure*>& figures) {
    // Done before the section is looked for, so that layers have a colour from their index even
    // when the file stores none.
    for (LayerRecord& layer : layers)
        layer.colour = layer.colourIndex <= 0 ? kDefaultColour : AciToRgb(layer.colourIndex);
    if (!SectionMayFollow(file) || !file.MatchTag(kLayerColoursTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t n = 0; n < count; ++n) {
        // A count larger than the data ends the loop here without putting the reader into its
        // failed state.
        if (file.Remaining() < 4) break;
        const std::uint32_t colour = file.ReadU32();
        // Surplus colours are read but dropped: with five stored and three layers, the last two
        // only move the position on. The mask clears the top byte.
        if (n < static_cast<std::int32_t>(layers.size())) layers[static_cast<std::size_t>(n)].colour = colour & 0x00FFFFFF;
    }
    if (!SectionMayFollow(file) || !ConsumeTag(file, kByLayerTag)) return;
    const std::int32_t records = ReadCount(file);
    for (std::int32_t i = 0; i < records && file.Ok(); ++i) {
        const std::int32_t index = file.ReadI32();
        const std::int32_t flags = file.ReadI32();
        if (file.Failed() || !ValidIndex(index, figures)) continue;
        // Only the two low bits are taken over, whatever else the file has set.
        figures[static_cast<std::size_t>(index)]->SetColorByLayer(static_cast<std::uint32_t>(flags) & 3u);
    }
}

void ReadCmykSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    // MatchTag is used alone here, so another section's tag is not skipped and a later reader can
    // still match it.
    if (!SectionMayFollow(file) || !file.MatchTag(kCmykTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t i = 0; i < count && file.Ok(); ++i) {
        const std::int32_t index = file.ReadI32();
        const std::int32_t flags = file.ReadI32();
        const std::uint32_t stroke = file.ReadU32();
        const std::uint32_t fill = file.ReadU32();
        if (file.Failed() || !ValidIndex(index, figures)) continue;
        CFigure* figure = figures[static_cast<std::size_t>(index)];
        FigureSectionAttributes a = figure->GetSectionAttributes();
        a.cmykFlags = static_cast<std::uint32_t>(flags) & 3u;
        a.strokeCmyk = stroke;
        a.fillCmyk = fill;
        figure->SetSectionAttributes(a);
    }
}

void ReadHideLockSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    if (!SectionMayFollow(file) || !file.MatchTag(kHideLockTag)) return;
    const std::int32_t count = ReadCount(file);
    for (std::int32_t i = 0; i < count; ++i) {
        // A record is two int32, 8 bytes. When fewer remain, reading stops with the earlier
        // records applied and the reader not failed.
        if (file.Remaining() < 8) break;
        const std::int32_t index = file.ReadI32();
        const std::int32_t flags = file.ReadI32();
        if (!ValidIndex(index, figures)) continue;
        CFigure* figure = figures[static_cast<std::size_t>(index)];
        FigureSectionAttributes a = figure->GetSectionAttributes();
        // Both states are assigned from the bits, so a cleared bit also resets the figure's state.
        a.hidden = (flags & 1) ? 1 : 0;
        a.locked = (flags & 2) ? 1 : 0;
        figure->SetSectionAttributes(a);
    }
}

// Called for one figure after another, it gathers which sections have something to store; a flag
// once true stays true. The tests mirror the conditions under which the section writers emit a
// record, so a change to one belongs in the other.
void FigureSectionUse::Note(const CFigure& figure) {
    const FigureSectionAttributes a = figure.GetSectionAttributes();
    constraints = constraints || !figure.GetConstraints().empty();
    fillRule = fillRule || a.fillRule == 1;
    heads = heads || a.startHead != 0 || a.endHead != 0;
    byLayer = byLayer || a.byLayerFlags != 0;
    cmyk = cmyk || a.cmykFlags != 0;
    hideLock = hideLock || a.hidden || a.locked;
    strokes = strokes || figure.GetStrokeRecipe().recipe != nullptr;
}

// The figures are not const in effect: asking for the stroke path can drop a recipe that no longer
// belongs, which is why the recipe is tested again after HasStrokePath.
void WriteFigureStrokeSection(ByteWriter& file, const std::vector<CFigure*>& figures) {
    std::vector<StrokeSectionItem> items;
    for (int i = 0; i < Count(figures); ++i) {
        CFigure* figure = figures[static_cast<std::size_t>(i)];
        if (!figure || !figure->GetStrokeRecipe().recipe) continue;
        // A moved stroke takes its recipe along; an edited one loses it here.
        const bool fits = figure->HasStrokePath();
        if (!figure->GetStrokeRecipe().recipe) continue;
        StrokeSectionItem item;
        item.figureIndex = i;
        // The flag: a path kept to be stroked again (Edit Stroke Path).
        item.editingPath = figure->GetStrokeRecipe().trusted;
        // Borrowed from the figure, so the recipes must stay in place until WriteStrokeSection has
        // returned.
        item.recipe = figure->GetStrokeRecipe().recipe.get();
        item.fitsOutline = fits;
        items.push_back(item);
    }
    WriteStrokeSection(file, items);
}

void ReadFigureStrokeSection(ByteReader& file, const std::vector<CFigure*>& figures) {
    if (!file.Ok()) return;
    for (StrokeSectionEntry& entry : ReadStrokeSection(file, Count(figures))) {
        // The figure count was passed to ReadStrokeSection, but a slot within that range can still
        // be null.
        if (!ValidIndex(entry.figureIndex, figures)) continue;
        StrokeRecipe recipe;
        recipe.recipe = std::make_unique<StrokeRecipeData>(std::move(entry.recipe));
        CFigure* figure = figures[static_cast<std::size_t>(entry.figureIndex)];
        // Without the flag the recipe holds while the outline read is the
        // one it made: it is anchored to the outline's points.
        recipe.trusted = entry.editingPath;
        // A trusted recipe is left without an anchor; otherwise the anchor is taken from the
        // outline as loaded, so the figure must be complete by now.
        if (!recipe.trusted) recipe.anchor = OutlinePoints2D(*figure);
        figure->SetStrokeRecipe(recipe);
    }
}

// Stores one figure's attributes in a fixed order that ReadFigureAttributes repeats field by
// field. A figure without a stroke recipe takes 32 bytes, the last being the zero that says no
// recipe follows.
void WriteFigureAttributes(ByteWriter& file, const CFigure& figure) {
    const FigureSectionAttributes a = figure.GetSectionAttributes();
    file.WriteU32(a.fillRule);
    file.WriteI32(a.startHead);
    file.WriteI32(a.endHead);
    file.WriteU8(a.connector);
    file.WriteU32(a.byLayerFlags);
    file.WriteU32(a.cmykFlags);
    file.WriteU32(a.strokeCmyk);
    file.WriteU32(a.fillCmyk);
    file.WriteU8(a.hidden);
    file.WriteU8(a.locked);
    const StrokeRecipe& stroke = figure.GetStrokeRecipe();
    file.WriteU8(stroke.recipe ? 1 : 0);
    if (!stroke.recipe) return;
    file.WriteU8(stroke.trusted ? 1 : 0);
    const std::vector<double> values = stroke.recipe->ToDoubles();
    file.WriteI32(static_cast<std::int32_t>(values.size()));
    for (double v : values)
        file.WriteF64(v);
    // The anchor is stored here point by point, whereas ReadFigureStrokeSection computes it again
    // from the outline.
    file.WriteI32(static_cast<std::int32_t>(stroke.anchor.size()));
    for (const PointD& p : stroke.anchor) {
        file.WriteF64(p.x);
        file.WriteF64(p.y);
    }
}

// Everything is read into locals first, and the figure is changed only once the whole block has
// been read. On false it keeps its former attributes and recipe, and the reader is in its failed
// state.
bool ReadFigureAttributes(ByteReader& file, CFigure& figure) {
    FigureSectionAttributes a;
    a.fillRule = file.ReadU32();
    a.startHead = file.ReadI32();
    a.endHead = file.ReadI32();
    a.connector = file.ReadU8();
    a.byLayerFlags = file.ReadU32();
    a.cmykFlags = file.ReadU32();
    a.strokeCmyk = file.ReadU32();
    a.fillCmyk = file.ReadU32();
    a.hidden = file.ReadU8();
    a.locked = file.ReadU8();
    StrokeRecipe stroke;
    if (file.ReadU8() != 0) {
        stroke.trusted = file.ReadU8() != 0;
        const std::int32_t n = file.ReadI32();
        // Checked before the vector is sized, so a count the remaining data cannot hold does not
        // lead to an allocation. Each value takes 8 bytes.
        if (!file.CanHold(n, 8)) {
            file.Fail("stroke recipe cut short");
            return false;
        }
        std::vector<double> values(static_cast<std::size_t>(n));
        for (double& v : values)
            v = file.ReadF64();
        auto data = std::make_unique<StrokeRecipeData>();
        // A recipe that does not convert only marks the reader as failed; the function returns
        // false at the common check further down.
        if (file.Ok() && !data->FromDoubles(values)) file.Fail("damaged stroke recipe");
        stroke.recipe = std::move(data);
        const std::int32_t points = file.ReadI32();
        // A point is two doubles, 16 bytes, so ten points need 160 bytes still to come.
        if (!file.CanHold(points, 16)) {
            file.Fail("stroke anchor cut short");
            return false;
        }
        stroke.anchor.resize(static_cast<std::size_t>(points));
        for (PointD& p : stroke.anchor) {
            p.x = file.ReadF64();
            p.y = file.ReadF64();
        }
    }
    if (file.Failed()) return false;
    figure.SetSectionAttributes(a);
    figure.SetStrokeRecipe(stroke);
    return true;
}

// Carries a layer's active and locked states to the figures that hold a layer record of the same
// name. Only the first count figures are considered, and a count beyond the list is cut to its
// size.
void ApplyLayerToNamedFigures(const std::vector<CFigure*>& figures, int count, const LayerRecord& layer) {
    const int end = std::min(count, Count(figures));
    for (int i = 0; i < end; ++i) {
        CFigure* figure = figures[static_cast<std::size_t>(i)];
        if (!figure) continue;
        // Works on a copy of the figure's own record, so its other fields, such as the colour,
        // stay as they are when it is set back.
        LayerRecord own = figure->GetLayerRecord();
        if (own.name != layer.name) continue;
        own.active = layer.active;
        own.locked = layer.locked;
        figure->SetLayer(own);
    }
}
