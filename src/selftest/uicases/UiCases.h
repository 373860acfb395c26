#pragma once
// The builders of the UI command case groups, each appending its group's
// cases in their order.

#include <vector>

struct Case;

void EditCases(std::vector<Case>& cases);
void TransformCases(std::vector<Case>& cases);
void NodeCurveCases(std::vector<Case>& cases);
void ModifyCases(std::vector<Case>& cases);
void ArrangeCases(std::vector<Case>& cases);
void SnapCases(std::vector<Case>& cases);
void SnapToolbarCases(std::vector<Case>& cases);
void NamesCases(std::vector<Case>& cases);
void SaveCases(std::vector<Case>& cases);
void ClipCases(std::vector<Case>& cases);
void ShapeCases(std::vector<Case>& cases);
void StrokeCases(std::vector<Case>& cases);
void AiCommandCases(std::vector<Case>& cases);
void PanelCases(std::vector<Case>& cases);
