#pragma once
// The names of the counted timing steps (ProfileScopeBegin / ProfileScopeEnd).
// A counter is keyed by the address of its name, so every user of a step
// passes the same constant from here rather than a text of its own.

namespace perf_names {

// The display loop.
inline constexpr char kDisplayGeometry[] = "display.geometry";
inline constexpr char kDisplayCull[] = "display.cull";
inline constexpr char kDisplayTextLayout[] = "display.textlayout";
inline constexpr char kDisplayTextLayoutCheck[] = "display.textlayout.check";
inline constexpr char kDisplayTextFill[] = "display.textfill";
inline constexpr char kDisplayD2d[] = "display.d2d";
inline constexpr char kDisplayD2dCircle[] = "display.d2d.circle";
inline constexpr char kDisplayD2dCurve[] = "display.d2d.curve";
inline constexpr char kDisplayD2dText[] = "display.d2d.text";
inline constexpr char kDisplayD2dOther[] = "display.d2d.other";
inline constexpr char kDisplayFlush[] = "display.flush";
inline constexpr char kDisplayGdi[] = "display.gdi";
inline constexpr char kDisplayGdiText[] = "display.gdi.text";

// A figure's antialiased rendering.
inline constexpr char kRenderTopo[] = "render.topo";
inline constexpr char kRenderChain[] = "render.chain";
inline constexpr char kRenderKey[] = "render.key";
inline constexpr char kRenderProject[] = "render.project";
inline constexpr char kRenderSolidFill[] = "render.solidfill";
inline constexpr char kRenderTexPixels[] = "render.texpixels";
inline constexpr char kRenderTexFill[] = "render.texfill";

// Records of the native file.
inline constexpr char kFigureOpen[] = "figure.open";
inline constexpr char kFigureSave[] = "figure.save";
inline constexpr char kLineOpen[] = "line.open";
inline constexpr char kLineSave[] = "line.save";
inline constexpr char kBezierOpen[] = "bezier.open";
inline constexpr char kBezierSave[] = "bezier.save";
inline constexpr char kCircleOpen[] = "circle.open";
inline constexpr char kCircleSave[] = "circle.save";
inline constexpr char kBlockOpen[] = "block.open";
inline constexpr char kBlockSave[] = "block.save";
inline constexpr char kTextOpen[] = "text.open";
inline constexpr char kTextSave[] = "text.save";
inline constexpr char kMeshOpen[] = "mesh.open";
inline constexpr char kMeshSave[] = "mesh.save";

// Building curves and their meshes.
inline constexpr char kMeshFree[] = "mesh.free";
inline constexpr char kMeshVertices[] = "mesh.vertices";
inline constexpr char kMeshEdges[] = "mesh.edges";
inline constexpr char kCurveBuild[] = "curve.build";
inline constexpr char kCircleBuild[] = "circle.build";
inline constexpr char kCircleBuildNurbs[] = "circle.build.nurbs";
inline constexpr char kCircleBuildAddToVec[] = "circle.build.addtovec";
inline constexpr char kCircleBuildCore[] = "circle.build.core";

// Text rendering.
inline constexpr char kTextCanRender[] = "text.canrender";
inline constexpr char kTextKey[] = "text.key";
inline constexpr char kTextBuild[] = "text.build";
inline constexpr char kTextDrawGlyphs[] = "text.drawglyphs";

} // namespace perf_names
