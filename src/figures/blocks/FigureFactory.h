#pragma once
// The figure factory: figures made from their type code. The native file, the
// undo spill file, library files and block records store each figure as an
// int32 type code followed by the figure's own record (the record writers and
// readers of the figure classes neither write nor read the code).
//
// Codes 0 to 10 are the native ones, each tied to one class name (the table
// below). Each figure class registers its code with a reader (bytes and device
// context -> new figure) and a record writer in RegisterFigureTypes, the one
// explicit registration list that start-up and the test main call; nothing
// relies on static initialisation. A code whose class is not registered fails
// the read with "unknown figure type N", the same words wherever the factory
// is asked; nothing stands in for a missing class.
//
// The registrations are process-wide, used on the user-interface thread only.

#include <memory>
#include <string>
#include <string_view>

class ByteReader;
class ByteWriter;
class CDC;
class CFigure;

// The native type codes.
enum FigureCode : int {
    kFigureLine = 0,
    kFigureRectangle = 1,
    kFigureQLine = 2,
    kFigureBezier = 3,
    kFigureCercle = 4,
    kFigureBlock = 5,
    kFigureText = 6,
    kFigureImage = 7,
    kFigureDim = 8,
    kFigureDimA = 9,
    kFigureDimL = 10,
};
inline constexpr int kNativeFigureCodeCount = 11;

// The class name of a native code ("CLine" ... "CDimL"); empty for any other code.
std::string_view NativeFigureClassName(int code);
// The native code of a class name, by exact comparison; -1 for any other name.
int NativeFigureCode(std::string_view className);
// The native code of the figure's class name (GetClassName); -1 for null or
// a name that is not one of the eleven.
int FigureTypeCode(const CFigure* figure);

// Builds a figure from its record at the reader's position. On a damaged
// record the reader carries the error (ByteReader::Fail); the factory then
// drops whatever the reader returned.
using FigureReader = std::unique_ptr<CFigure> (*)(ByteReader& file, CDC* dc);
// Writes the figure's record (not its code). A figure that cannot be written
// fails the writer (ByteWriter::Fail) and writes nothing.
using FigureRecordWriter = void (*)(CFigure& figure, ByteWriter& file, CDC* dc);

// Registers (or replaces) the class of a code. A native code takes only its
// own class name; the answer is false, with nothing registered, for another
// name, a negative code, an empty name or a missing function.
bool RegisterFigureType(int code, std::string className, FigureReader reader, FigureRecordWriter writer);
// Forgets the class of a code (tests register classes of their own for a while).
void UnregisterFigureType(int code);
bool IsFigureTypeRegistered(int code);
// The registered code of a class name, by exact comparison; -1 when none.
int RegisteredFigureCode(std::string_view className);

// A new figure of the code read from the record at the reader's position. An
// unregistered code fails the reader with "unknown figure type N" (N the
// code); a failed read returns null, never a half-read figure. A reader that
// has already failed reads nothing.
std::unique_ptr<CFigure> ReadFigureOfType(int code, ByteReader& file, CDC* dc);
// The record of the figure (not its code) through the registered writer of the
// code; false, writing nothing, for an unregistered code.
bool WriteFigureRecord(int code, CFigure& figure, ByteWriter& file, CDC* dc);
// The figure's registered code (by its class name) followed by its record.
// False, with the writer failed and nothing written, for a class without a
// registered code or a figure whose record writer refuses it.
bool WriteFigureWithCode(CFigure& figure, ByteWriter& file, CDC* dc);
// The same with the code already found (a registered one, the figure's own):
// a writer of many figures looks each code up once.
bool WriteFigureWithCode(int code, CFigure& figure, ByteWriter& file, CDC* dc);

// The message of an unregistered code.
std::string UnknownFigureTypeMessage(int code);

// The one registration list: every figure class that has a type code.
void RegisterFigureTypes();
// Forgets every registration and runs RegisterFigureTypes again (tests).
void ResetFigureFactory();
