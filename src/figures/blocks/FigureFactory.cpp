/*
 * Keeps one process-wide table from integer type code to class name, reader function and writer
 * function, and sends the reading and writing of figures through it. RegisterFigureTypes has to
 * fill the table first, since lookups find nothing before that. On reading, the caller supplies
 * the code and the registered reader consumes the record; on writing, the code is found by class
 * name, written, and followed by the record. Failures inside a reader or writer function travel in
 * the stream object, which is tested after the call. The native name table is constant and
 * separate, so it answers even for classes that are not registered.
 */
#include "figures/blocks/FigureFactory.h"

#include <array>
#include <map>
#include <type_traits>
#include <utility>

#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/CDimA.h"
#include "figures/text/dimensions/CDimL.h"
#include "platform/bytes.h"
#include "platform/format.h"

namespace {

// The index is the type code, so the order must match FigureCode: "CDimA" at index 9 pairs with
// kFigureDimA = 9. Moving an entry would change what stored codes mean.
constexpr std::array<std::string_view, kNativeFigureCodeCount> kNativeNames = {
    "CLine", "CRectangle", "CQLine", "CBezier", "CCercle", "CLibS", "CTextCad", "CImage", "CDim", "CDimA", "CDimL",
};

// RegisterFigureType is the only place that fills an entry and it refuses null functions, so the
// dispatching code calls both pointers without a check.
struct Registration {
    std::string className;
    FigureReader reader = nullptr;
    FigureRecordWriter writer = nullptr;
};

// Never destroyed: figures read or written during exit still find it.
std::map<int, Registration>& Registry() {
    static auto* registry = new std::map<int, Registration>();
    return *registry;
}

// The classes whose record is read by Open into a default figure and written
// by Save. A plain line mostly holds its mesh as the record's chain of
// points: it is made without the mesh object, which its read makes if needed.
template <class Figure>
std::unique_ptr<CFigure> ReadByOpen(ByteReader& file, CDC*) {
    std::unique_ptr<Figure> figure;
    if constexpr (std::is_same_v<Figure, CLine>)
        figure = std::make_unique<Figure>(CFigure::WithoutMeshObject{});
    else
        figure = std::make_unique<Figure>();
    // A failed read is left in the reader's state; ReadFigureOfType tests it and drops the figure.
    figure->Open(file);
    return figure;
}

void WriteBySave(CFigure& figure, ByteWriter& file, CDC*) {
    figure.Save(file);
}

// CBezier and CCercle build their own figure from the stream; these wrappers only fit them to the
// FigureReader signature.
std::unique_ptr<CFigure> ReadCurve(ByteReader& file, CDC*) {
    return CBezier::FromStream(file);
}

std::unique_ptr<CFigure> ReadCircle(ByteReader& file, CDC*) {
    return CCercle::FromStream(file);
}

} // namespace

std::string_view NativeFigureClassName(int code) {
    // The range test must come before the cast: a negative code would become a huge index.
    if (code < 0 || code >= kNativeFigureCodeCount) return {};
    return kNativeNames[static_cast<std::size_t>(code)];
}

int NativeFigureCode(std::string_view className) {
    for (std::size_t i = 0; i < kNativeNames.size(); ++i)
        if (kNativeNames[i] == className) return static_cast<int>(i);
    return -1;
}

int FigureTypeCode(const CFigure* figure) {
    return figure != nullptr ? NativeFigureCode(figure->GetClassNameRef()) : -1;
}

bool RegisterFigureType(int code, std::string className, FigureReader reader, FigureRecordWriter writer) {
    if (code < 0 || className.empty() || reader == nullptr || writer == nullptr) return false;
    // A native code stands for its own class only, so that files agree.
    if (code < kNativeFigureCodeCount && NativeFigureClassName(code) != className) return false;
    // One code per class name: the writer picks the code by name.
    for (const auto& [other, entry] : Registry())
        if (other != code && entry.className == className) return false;
    // Reached only when no other code holds the name, so an existing entry of this code is simply
    // replaced. The name is moved here, after its last comparison.
    Registry()[code] = Registration{std::move(className), reader, writer};
    return true;
}

void UnregisterFigureType(int code) {
    Registry().erase(code);
}

bool IsFigureTypeRegistered(int code) {
    return Registry().count(code) != 0;
}

int RegisteredFigureCode(std::string_view className) {
    // Names are unique in the table, so the first match is the only one.
    for (const auto& [code, entry] : Registry())
        if (entry.className == className) return code;
    return -1;
}

std::string UnknownFigureTypeMessage(int code) {
    return Format("unknown figure type %d", code);
}

std::unique_ptr<CFigure> ReadFigureOfType(int code, ByteReader& file, CDC* dc) {
    if (file.Failed()) return nullptr;
    const auto found = Registry().find(code);
    if (found == Registry().end()) {
        file.Fail(UnknownFigureTypeMessage(code));
        return nullptr;
    }
    std::unique_ptr<CFigure> figure = found->second.reader(file, dc);
    if (file.Failed()) return nullptr;
    return figure;
}

bool WriteFigureRecord(int code, CFigure& figure, ByteWriter& file, CDC* dc) {
    const auto found = Registry().find(code);
    if (found == Registry().end()) return false;
    found->second.writer(figure, file, dc);
    // Writer functions return nothing, so the stream's state is the only sign of a refusal.
    return file.Ok();
}

bool WriteFigureWithCode(CFigure& figure, ByteWriter& file, CDC* dc) {
    const int code = RegisteredFigureCode(figure.GetClassNameRef());
    if (code < 0) {
        file.Fail(Format("A figure of the class %s cannot be stored: the class has no type code.",
                         figure.GetClassName().c_str()));
        return false;
    }
    return WriteFigureWithCode(code, figure, file, dc);
}

bool WriteFigureWithCode(int code, CFigure& figure, ByteWriter& file, CDC* dc) {
    const std::size_t start = file.Position();
    // Truncation is only possible at the end. Starting at 100 of 100 bytes, a refused record is
    // cut back to 100; starting at 40 of 100, the cut would also drop the bytes after it.
    const bool atEnd = start == file.Size();
    file.WriteI32(code);
    if (WriteFigureRecord(code, figure, file, dc)) return true;
    // The code alone would leave a record that cannot be read back.
    if (atEnd) file.Truncate(start);
    return false;
}

// Results are ignored, so a name that differs from kNativeNames leaves its code unregistered
// without notice. Running the list twice just replaces each entry.
void RegisterFigureTypes() {
    RegisterFigureType(kFigureLine, "CLine", &ReadByOpen<CLine>, &WriteBySave);
    RegisterFigureType(kFigureRectangle, "CRectangle", &ReadByOpen<CRectangle>, &WriteBySave);
    RegisterFigureType(kFigureQLine, "CQLine", &ReadByOpen<CQLine>, &WriteBySave);
    RegisterFigureType(kFigureBezier, "CBezier", &ReadCurve, &WriteBySave);
    RegisterFigureType(kFigureCercle, "CCercle", &ReadCircle, &WriteBySave);
    RegisterFigureType(kFigureBlock, "CLibS", &CLibS::ReadFigure, &CLibS::WriteFigure);
    RegisterFigureType(kFigureText, "CTextCad", &CTextCad::ReadFigure, &CTextCad::WriteFigure);
    RegisterFigureType(kFigureImage, "CImage", &CImage::ReadFigure, &CImage::WriteFigure);
    RegisterFigureType(kFigureDimA, "CDimA", &CDimA::ReadFigure, &CLibS::WriteFigure);
    RegisterFigureType(kFigureDim, "CDim", &CDim::FromStream, &CLibS::WriteFigure);
    RegisterFigureType(kFigureDimL, "CDimL", &CDimL::FromStream, &CLibS::WriteFigure);
}

void ResetFigureFactory() {
    // Clearing first also removes codes from 11 up, which the list alone would not touch.
    Registry().clear();
    RegisterFigureTypes();
}
