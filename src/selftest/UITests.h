#pragma once
// The UI run: with ORVOCAD_RUN_UI_TESTS naming a folder, 1500 ms after the
// view's first update the render tests' figures take their eight fills the
// way a user gives them (a click selects, a right click on a colour chip, a
// click on a texture chip, the Format > Texture commands, the Transparency
// dialog answered by a timer), and the pixels are read back from the window.
// "ui_<renderer>.md" and ".csv" and one picture per case go into the folder;
// the UI command runs follow (not with ORVOCAD_UI_TESTS_ONLY "textures"; with
// "commands" only the command cases run), then the program closes.

#include "geometry/CVector.h"

#include <string>
#include <vector>

class QWidget;
struct RenderTestObject;
struct SelfTestRun;

// Where a click on the figure's outline lands, drawing millimetres.
CVector OutlineClickPoint(const RenderTestObject& object);

// A Transparency dialog shown now: the slider to 50 through the dialog's
// own handler and OK pressed (posted). False when none is shown.
bool AnswerTransparencyDialog();

// The whole run into the folder over the objects, ending with the close.
void RunUITests(const SelfTestRun& run, const std::string& folder,
                const std::vector<RenderTestObject>& objects);
