#pragma once
// The mesh's edges drawn with the figure's pen and a solid brush of its fill
// colour, both deselected afterwards.

class CDC;
class CFigure;

void DrawMeshStroked(const CFigure& figure, CDC* dc);
