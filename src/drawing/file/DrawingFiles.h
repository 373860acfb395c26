#pragma once
// Drawing files on disk. Saves (the document's, the autosave's, a library's)
// write the whole file in memory and hand it to the platform's atomic writer:
// the old file stays whole until the new one is complete. Opening reads the
// whole file into memory and parses it into a fresh drawing, which the
// document swaps in; a file that fails changes nothing.
//
// Each holds a NativeFileScope for its whole write or read.

#include <memory>
#include <string>
#include <vector>

class CDC;
class CDraw;
class CFigure;

// False, with a sentence naming the cause, when the drawing cannot be
// written or the file cannot be replaced.
bool SaveDrawingFile(CDraw& drawing, CDC* dc, const std::string& path, std::string& error);
// A library file: a drawing whose figures are exactly the given ones.
bool SaveLibraryFile(CDraw& drawing, const std::vector<CFigure*>& figures, CDC* dc, const std::string& path,
                     std::string& error);
// The drawing of the file; null, with the process-wide state as before and a
// sentence such as "\"plan.ovd\" is not an OrvoCAD drawing.", when it fails.
std::unique_ptr<CDraw> OpenDrawingFile(const std::string& path, CDC* dc, std::string& error);
