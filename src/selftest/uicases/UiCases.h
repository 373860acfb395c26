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
void PanelCases(std::vector<Case>& cases);
