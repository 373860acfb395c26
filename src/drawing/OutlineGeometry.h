#pragma once
// What the selection, connector, boolean and stroke commands ask of a
// figure's outline (the point lists of CFigure::GetOutlinePolylines, x and y
// only): inside tests, shape and port picks, the ends of a connector, the
// clipper's integer paths, stroke paths and stroke outlines. None of them
// reports an error: an empty or too short outline gives false, null or an
// empty list. "Topmost first" walks a figure list from its last entry.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "figures/outlines/FigureOutlines.h"
#include "geometry/CVector.h"
#include "geometry/strokes/OutlineToolkit.h"
#include "platform/render_types.h"

class CDraw;
class CFigure;
class CLine;
struct StrokeRecipeData;

using FigureSet = std::unordered_set<const CFigure*>;

// The even-odd rule over all polylines of more than three points together
// (so holes and islands come out right); polylines of three points or fewer
// are left out.
bool PointInOutline(const OutlinePolylines& outline, const CVector& point);
// The same over the figure's outline; false for null.
bool PointInFigureOutline(CFigure* figure, const CVector& point);

// Every closed polyline of the outline as one grid path (x 1000, rounded half
// up, without its repeated last point), simplified by the clipper under the
// figure's fill rule (1 non-zero, else even-odd). Open polylines and those
// with points the grid cannot hold are left out; empty for null.
GridPaths FigureToClipperPaths(CFigure* figure);

// The topmost of the first count figures, not on a hidden layer, with a
// connector port within the tolerance of the point (parameter: the port's),
// or that is a connector line passing within the tolerance (parameter: the
// fraction of its first polyline's length there). Null when none.
CFigure* FindPortFigure(const std::vector<CFigure*>& figures, int count, const CVector& point,
                        double tolerance, float* parameter);
// The topmost of the first count figures, neither on a hidden layer nor a
// connector line, whose outline passes within the tolerance of the point or,
// when its first polyline is closed, holds it (even-odd). A figure whose box
// is not empty is passed over when the point lies outside the box grown by
// the tolerance. Null when none.
CFigure* FindShapeAt(const std::vector<CFigure*>& figures, int count, const CVector& point, double tolerance);

// The figures and port parameters at the connector's two ends (null and -1
// where none), from the connector constraints whose line it is, and its
// routing style (1 elbow, 0 straight): the constraints' when one tells it,
// else 1 for a first polyline of more than two points. Style -1 for null.
void FindConnectorEnds(CDraw* drawing, CFigure* connector, CFigure* ends[2], float parameters[2], int* style);

// The path along which a stroke of the figure is made, as cubic Bezier
// control points: a curve that is a Bezier chain gives its control points;
// any other curve's first polyline is fitted, any other figure's first
// polyline taken segment by segment. Empty without two points.
std::vector<PointD> StrokePathPoints(CFigure* figure);

// A new filled outline figure from the recipe's outline (loops of more than
// three points), styled after the source when there is one; its stroke record
// holds a copy of the recipe and its outline points. Null when no loop stays.
// Colour -1 without a source: the colours follow the layer and the name flag
// is set.
std::unique_ptr<CLine> BuildStrokeOutline(const StrokeRecipeData& recipe, CFigure* source,
                                          std::uint32_t colour);

// False for blocks, texts and dimensions (and null).
bool CanCarryStroke(CFigure* figure);
// The x-y diagonal of the refreshed figure's box; 0 for null or an empty box.
double FigureDiagonal(CFigure* figure);

// The process-wide flag that marks figures as picked by a command (the slide
// command sets it).
bool& PickedMarksFlag();
// While the flag is set: each of the first count figures not in the set
// loses its picked mark; then the flag is cleared.
void ClearPickedMarks(const std::vector<CFigure*>& figures, int count, const FigureSet& keep);
// The figure, when not in the set, loses its selected flag.
void ClearSelectedUnlessIn(CFigure* figure, const FigureSet& keep);
