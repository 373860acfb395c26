#pragma once
// The tagged sections of the native drawing file that follow the layer list,
// as functions over a figure list (the file's figure order) and a layer list:
// "1SNC" constraints, "1LRF" fill rules, "1SDH" line heads, "1LCL" layer
// colours, "1LYB" by-layer flags, "1YMC" CMYK colours, "1LHO" hidden and
// locked, "1KTS" strokes. ("1SGP", the page settings, is PrintSettings' own.)
//
// The readers are tolerant, as the format has always been: a section is
// looked for only when at least 8 bytes remain; every field is preset before
// it is read, so a record cut short by the end of the file is dropped; records
// naming a figure outside the list are skipped. A reader that runs into the
// end of the file leaves the ByteReader failed; the drawing's reader takes
// that as the end of the sections.
//
// The spill file keeps the same attributes after each figure record
// (WriteFigureAttributes), since the record alone drops them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/attributes/FigureAttributes.h"

class ByteReader;
class ByteWriter;
class CConstraint;
class CFigure;

// The section tags.
inline constexpr char kConstraintsTag[4] = {'1', 'S', 'N', 'C'};
inline constexpr char kFillRuleTag[4] = {'1', 'L', 'R', 'F'};
inline constexpr char kHeadsTag[4] = {'1', 'S', 'D', 'H'};
inline constexpr char kLayerColoursTag[4] = {'1', 'L', 'C', 'L'};
inline constexpr char kByLayerTag[4] = {'1', 'L', 'Y', 'B'};
inline constexpr char kCmykTag[4] = {'1', 'Y', 'M', 'C'};
inline constexpr char kHideLockTag[4] = {'1', 'L', 'H', 'O'};

// One constraint record: owner, A and B indices, kind, serial, the four floats,
// seven vectors (x, y, z) and the name.
void WriteConstraintRecord(ByteWriter& file, const CConstraint& constraint, int owner, int indexA, int indexB);
// Reads one record whole. A new constraint between the figures, which raises
// the process-wide serial counter to its serial; null when an index is outside
// the list or the record is cut short (the reader then fails). owner gets the
// stored owner index (-1 when the record is cut short). Names longer than 4096
// bytes keep their first 4096; the rest is skipped. A kind outside 0 to 12 is
// kept as read.
std::unique_ptr<CConstraint> ReadConstraintRecord(ByteReader& file, const std::vector<CFigure*>& figures,
                                                  int& owner);

// "1SNC": every constraint of every figure whose A and B are both in the list,
// once per list that holds it; a figure listed twice is named by its last
// index, found through one map built per write.
void WriteConstraintSection(ByteWriter& file, const std::vector<CFigure*>& figures);
// Appends each constraint read to its owner's list and sets the connector mark
// of B for a connector. A tag that does not match stays consumed.
void ReadConstraintSection(ByteReader& file, const std::vector<CFigure*>& figures);

// "1LRF", "1SDH": the figures whose fill rule is 1; those with a head kind.
void WriteFillRuleSection(ByteWriter& file, const std::vector<CFigure*>& figures);
void WriteHeadSection(ByteWriter& file, const std::vector<CFigure*>& figures);
// A tag that does not match stays consumed.
void ReadFillRuleSection(ByteReader& file, const std::vector<CFigure*>& figures);
void ReadHeadSection(ByteReader& file, const std::vector<CFigure*>& figures);

// "1LCL": one colour per layer.
void WriteLayerColourSection(ByteWriter& file, const std::vector<LayerRecord>& layers);
// "1LYB", "1YMC", "1LHO": by-layer flags, CMYK colours, hidden and locked.
void WriteByLayerSection(ByteWriter& file, const std::vector<CFigure*>& figures);
void WriteCmykSection(ByteWriter& file, const std::vector<CFigure*>& figures);
void WriteHideLockSection(ByteWriter& file, const std::vector<CFigure*>& figures);

// Steps 12 to 14 of the reader: each layer's colour from its colour number,
// then "1LCL" and, behind it, "1LYB". A foreign "1LCL" tag is given back and
// "1LYB" is not looked for. The by-layer flags are the section's alone: the
// reader clears them as it reads each figure.
void ReadLayerColourSections(ByteReader& file, std::vector<LayerRecord>& layers,
                             const std::vector<CFigure*>& figures);
// "1YMC"; a foreign tag is given back. As with "1LYB", the reader clears
// the CMYK flags as it reads each figure.
void ReadCmykSection(ByteReader& file, const std::vector<CFigure*>& figures);
// "1LHO"; a foreign tag is given back.
void ReadHideLockSection(ByteReader& file, const std::vector<CFigure*>& figures);

// Which per-figure sections may hold a record, noted figure by figure while
// the figure records are written (each figure is then at hand): a section
// none may hold is written from an empty list, its tag and a zero count,
// without another walk over the figures. A flag may be set for a section
// that ends up with no record; the section's own walk decides.
struct FigureSectionUse {
    bool constraints = false;
    bool fillRule = false;
    bool heads = false;
    bool byLayer = false;
    bool cmyk = false;
    bool hideLock = false;
    bool strokes = false;
    void Note(const CFigure& figure);
};

// "1KTS" from the figures' stroke recipes, and back (a recipe read is trusted).
void WriteFigureStrokeSection(ByteWriter& file, const std::vector<CFigure*>& figures);
void ReadFigureStrokeSection(ByteReader& file, const std::vector<CFigure*>& figures);

// The section attributes and the stroke recipe of one figure, as the spill
// file keeps them after the figure's record.
void WriteFigureAttributes(ByteWriter& file, const CFigure& figure);
// False, with the reader failed, for a damaged block.
bool ReadFigureAttributes(ByteReader& file, CFigure& figure);

// Gives each figure among the first count whose layer name equals the
// layer's (exactly) its own layer record with the layer's active and locked
// flags.
void ApplyLayerToNamedFigures(const std::vector<CFigure*>& figures, int count, const LayerRecord& layer);
