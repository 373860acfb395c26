#pragma once
// The byte-level parts of the PDF files the program writes: numbers, literal
// strings, the standard fonts, resource names, and the object list with its
// cross-reference table and trailer. Independent of the process locale.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class ByteSink;

// The number rule of the SVG files (SvgNumber): "100", "0.5", "595.2756";
// never "-0".
std::string PdfNumber(double value);
void AppendPdfNumber(std::string& out, double value);
// A literal string with its parentheses: "(", ")" and "\" escaped, bytes
// below 32 as a space, all others (Windows-1252) as they are.
std::string PdfString(std::string_view text);
// Appends "x1 y1 m x2 y2 l S\n": one stroked segment in page points.
void PdfSegment(std::string& content, double x1, double y1, double x2, double y2);
// The standard Type 1 font for a face: Times, Courier or Helvetica, with
// "-Bold", "-Italic"/"-Oblique", "-BoldItalic"/"-BoldOblique" or "-Roman".
std::string PdfBaseFont(std::string_view face, bool bold, bool italic);

// The font and opacity resources of one export, each named in order of first
// use ("F1", "GS1", ...) and kept in byte order of their keys.
struct PdfResources {
    std::map<std::string, std::string> fonts;     // base font name -> resource name
    std::map<std::string, std::string> opacities; // PdfNumber of the opacity -> resource name

    std::string FontName(const std::string& baseFont);
    std::string OpacityState(double opacity);
};

// Whether AddStream and SetStream deflate their data (/Filter /FlateDecode);
// on unless turned off, for tests that read the content streams as text.
void SetPdfStreamCompression(bool on);
bool PdfStreamCompression();

// The objects of a file in object-number order.
class PdfObjectList {
public:
    // Appends the object's text (its dictionary, or dictionary and stream) and
    // returns its number, from 1.
    int Add(std::string text);
    void Set(int number, std::string text);
    // A stream object, as Add and Set of PdfStreamObject(data, entries) give
    // (its data deflated while PdfStreamCompression is on), the data kept
    // until Build copies it into the file once.
    int AddStream(std::string data, const std::string& entries = {});
    void SetStream(int number, std::string data, const std::string& entries = {});
    int Count() const { return static_cast<int>(m_objects.size()); }
    // The whole file: header, binary comment, the objects, the
    // cross-reference table and the trailer with object 1 as the root.
    std::string Build() const;
    // The same bytes into the sink: the large streams' data as it is, the
    // rest gathered into pieces, so that a large drawing's content is copied
    // once, into the file. False at the sink's first failure.
    bool Write(ByteSink& sink) const;

private:
    // An object's text, or a stream object's dictionary and "stream" line
    // with its data and whether it is a stream.
    struct Object {
        std::string text;
        std::string data;
        bool stream = false;
    };
    std::vector<Object> m_objects;
};

// "<< /Length n >>\nstream\n" + data + "endstream" (extra entries go before /Length).
std::string PdfStreamObject(const std::string& data, const std::string& entries = {});
